#pragma once
// Headless export of the kitten's artwork and the application icon set.
#include "sprites/AssetExporter.h"

#include <QString>

namespace zumbly::AssetExporter {

// Writes kitten.png, kitten-sleep.png, AppIcon.iconset/ (ten icons) and
// icon-1024.png into `dir`, creating it when missing. Throws on the first
// failure (what() is the message); files already written stay.
void exportTo(const QString& dir);

} // namespace zumbly::AssetExporter

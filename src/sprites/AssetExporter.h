#pragma once
// The application icon, drawn in code. (The headless export of the icon set
// lives in modes/AssetExporter.h and extends this namespace.)
#include <QImage>

namespace zumbly::AssetExporter {

// A size x size icon: a rounded tile with a warm vertical gradient and the
// kitten (the unscaled sprite image) standing on a soft shadow.
QImage renderIcon(int size, const QImage& kitten);

} // namespace zumbly::AssetExporter

#pragma once
// The built-in kitten: its character maps, palette and pet definition.
#include "sprites/PixelImage.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace zumbly {

class PetDefinition;

namespace KittenArt {

const QHash<QString, RGBA>& palette();
// Eyes open, 19 rows of 20 characters, top row first; "." is transparent.
const QStringList& open();
// `open` with the eyes shut as two dark lines.
QStringList closed();

// The open-eyed kitten with some palette entries replaced by 0xRRGGBB colours
// (opaque); characters the palette lacks are added.
PixelImage recolored(const QHash<QString, quint32>& overrides);

// A new definition of the built-in pet on every call.
std::shared_ptr<PetDefinition> makePet();

} // namespace KittenArt
} // namespace zumbly

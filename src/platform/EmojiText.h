#pragma once
// Colour emoji in our own text drawing. Qt picks the first font that has a
// glyph, and the text fonts carry black-and-white glyphs for many emoji
// (⚡, 🔌): an emoji that asks to be shown as one must come from the colour
// emoji font instead, whatever font the text itself uses.
#include <QList>
#include <QString>
#include <QTextLayout>

namespace zumbly::EmojiText {

// The colour emoji font.
QString colourFamily();

// True when the user-perceived character `cluster` is shown as a colour
// emoji: it carries the emoji presentation selector (U+FE0F), or it starts
// with a character shown as emoji by default, or joins one (U+200D) to what
// comes before, and does not ask for text presentation (U+FE0E).
bool isColourEmoji(const QString& cluster);

// `text` without the emoji selector (U+FE0F) right before a joiner
// (U+200D), as emoji pickers write joined emoji ("❤️‍🔥"): the colour font
// joins only the sequence without it, and shows the parts side by side
// otherwise. The selector adds nothing there: a joined emoji is shown in
// colour anyway.
QString joinable(const QString& text);

// Formats for QTextLayout::setFormats that draw every colour emoji of `text`
// (runs of them together) in the colour font; the rest keeps the layout's
// font.
QList<QTextLayout::FormatRange> colourRuns(const QString& text);

} // namespace zumbly::EmojiText

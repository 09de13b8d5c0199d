#pragma once
// Text as users see it: counted in user-perceived characters (extended
// grapheme clusters), so an emoji, a flag or a letter with combining marks
// is one character, and compared canonically, so a precomposed letter equals
// the same letter built from a base and a combining mark.
#include <QString>
#include <QStringList>

namespace zumbly::UserText {

qsizetype length(const QString& text);
// The first `count` user-perceived characters (all of the text when it has
// no more than that).
QString left(const QString& text, qsizetype count);
// The text cut into its user-perceived characters, in order.
QStringList characters(const QString& text);
bool canonicallyEqual(const QString& a, const QString& b);

// The text without blanks at either end: tabs and every kind of space
// (no-break and ideographic ones too); line breaks stay.
QString trimBlanks(const QString& text);

} // namespace zumbly::UserText

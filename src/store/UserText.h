#pragma once
// Text as users see it: counted in user-perceived characters (extended
// grapheme clusters), so an emoji, a flag or a letter with combining marks
// is one character, and compared canonically, so a precomposed letter equals
// the same letter built from a base and a combining mark.
#include <QString>

namespace zumbly::UserText {

qsizetype length(const QString& text);
// The first `count` user-perceived characters (all of the text when it has
// no more than that).
QString left(const QString& text, qsizetype count);
bool canonicallyEqual(const QString& a, const QString& b);

} // namespace zumbly::UserText

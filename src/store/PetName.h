#pragma once
// How a pet's name is shown. Names come from disk and from users, so they
// may hold right-to-left overrides or run to thousands of characters.
#include <QString>

namespace zumbly::PetName {

// The name with each control character (a tab, a line break) as a space: a
// tab would open a menu's shortcut column or jump to a tab stop. Joined
// emoji are written so that the colour font joins them.
QString printable(const QString& name);

// The name as shown: printable, and an isolated run of bidirectional text
// (first-strong isolate ... pop isolate), so its direction marks cannot
// reorder the text around it. Isolates the name opens are closed and ones it
// closes without opening are dropped, so the name cannot end the run early or
// leave it open.
QString isolated(const QString& name);

// At most `maxCharacters` user-perceived characters: a longer name keeps its
// first maxCharacters - 1 and ends in "…".
QString elided(const QString& name, int maxCharacters);

// Longest name a menu shows whole: wider menus push the rest off the screen.
inline constexpr int kMenuCharacters = 40;

// The name as a menu item shows it: elided, then isolated.
QString forMenu(const QString& name);

// The name as typed, without blanks at either end (tabs and spaces of any
// kind, as the my-pets search trims; line breaks stay), as it is stored.
QString trimmed(const QString& name);

} // namespace zumbly::PetName

#pragma once
// The two fonts of the look: a rounded sans for all text the app draws (the
// main window and the pets' speech bubbles) and the icon font whose glyphs
// stand in for the symbols. Both come from Debian font packages (see
// scripts/setup) and are loaded into the application once.
#include <QFont>
#include <QString>

namespace zumbly::Fonts {

// Registers both fonts with the application; later calls do nothing. Needs
// the GUI application. Missing files leave the system's fallback in place.
void load();

// The rounded sans at a size in points (Qt's device-independent pixels).
// The family has no heavier face than bold: semibold and above (heavy,
// black) draw in it.
QFont rounded(qreal points, QFont::Weight weight = QFont::Normal);

// The icon font at a size in points.
QFont symbols(qreal points);

} // namespace zumbly::Fonts

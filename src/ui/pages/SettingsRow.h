#pragma once
// The rows of the settings page's cards: a title over a subtitle on the
// left and the row's control on the right. The message and sound rows share
// the event rows' frame.
#include "store/PetEvent.h"

#include <QString>

class QHBoxLayout;
class QLabel;
class QWidget;

namespace zumbly::SettingsRow {

// Title (13 bold) over subtitle (11, muted), shown verbatim.
QWidget* titleColumn(const QString& title, const QString& subtitle, QWidget* parent);
// The secondary text of the page: 11 regular, muted.
QLabel* caption(const QString& text, QWidget* parent);

// A row of a settings card: the title column, a gap of at least 16, then
// `trailing`, inset 16 across and 12 down.
QWidget* row(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* parent = nullptr);

// Lays `row` out as an event's row (the event's title column, 170 wide,
// inset 16 across and 10 down) and returns the layout; the caller adds its
// controls with addControl.
QHBoxLayout* eventRow(QWidget* row, PetEvent event);
// Adds a control to an event row, 10 from the one before it.
void addControl(QHBoxLayout* eventRow, QWidget* control, int stretch = 0);

// The room a control keeps at its right and bottom for its hard shadow.
// Rows keep their spacings and insets between faces, not widget rectangles,
// so a button's face ends where a switch's track does.
int shadowRoom(const QWidget* control);

// Off: the widget takes no input and is drawn at half opacity.
void setActive(QWidget* widget, bool active);

} // namespace zumbly::SettingsRow

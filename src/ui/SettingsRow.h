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
// inset 16 across and 10 down, spacing 10) and returns the layout, to which
// the caller adds its controls.
QHBoxLayout* eventRow(QWidget* row, PetEvent event);

// Off: the widget takes no input and is drawn at half opacity.
void setActive(QWidget* widget, bool active);

} // namespace zumbly::SettingsRow

/*
 * Builds the rows of the settings page: a title column, then controls whose gaps and right inset
 * are measured between the controls' visible faces. Each spacing and inset is reduced by the
 * shadow room of the control beside it. eventRow makes the frame, and each addControl appends a
 * gap and a control and then resets the right inset for the newest control, so controls go in left
 * to right, one addControl call each.
 */
#include "ui/pages/SettingsRow.h"

#include "ui/look/ChunkyButton.h"
#include "ui/look/ChunkyPicker.h"
#include "ui/look/Look.h"
#include "ui/look/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zumbly::SettingsRow {

namespace {
constexpr int kInsetX = 16;
constexpr int kControlGap = 10;
} // namespace

// A button reports its style's shadow, a picker a fixed amount, and any other widget, including
// null, none.
int shadowRoom(const QWidget* control)
{
    if (const auto* button = qobject_cast<const ChunkyButton*>(control))
        return button->buttonStyle().shadow();
    if (qobject_cast<const ChunkyPicker*>(control))
        return ChunkyPicker::kShadow;
    return 0;
}

QWidget* titleColumn(const QString& title, const QString& subtitle, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addWidget(Look::label(title, 13, QFont::Bold, Theme::ink(), column));
    auto* sub = caption(subtitle, column);
    sub->setObjectName(QStringLiteral("subtitle"));
    stack->addWidget(sub);
    return column;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = Look::label(text, 11, QFont::Normal, Theme::muted(), parent);
    label->setWordWrap(true);
    return label;
}

QWidget* row(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    // The right inset shrinks by the trailing control's shadow: a button with a shadow of 2 gets
    // 16 − 2 = 14.
    line->setContentsMargins(kInsetX, 12, kInsetX - shadowRoom(trailing), 12);
    line->addWidget(titleColumn(title, subtitle, row), 1);
    line->addSpacing(16);
    line->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

QHBoxLayout* eventRow(QWidget* row, PetEvent event)
{
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(kInsetX, 10, kInsetX, 10);
    line->setSpacing(0); // addControl spaces the faces
    QWidget* title = titleColumn(event.title(), event.subtitle(), row);
    title->setFixedWidth(170);
    line->addWidget(title);
    return line;
}

void addControl(QHBoxLayout* eventRow, QWidget* control, int stretch)
{
    // The gap follows the previous item's face: right after eventRow the last item is the title
    // column with no shadow, so the gap is a full 10.
    const QLayoutItem* last = eventRow->count() > 0 ? eventRow->itemAt(eventRow->count() - 1) : nullptr;
    eventRow->addSpacing(kControlGap - (last ? shadowRoom(last->widget()) : 0));
    eventRow->addWidget(control, stretch);
    QMargins margins = eventRow->contentsMargins();
    // Reset on every call, so the inset always fits the control added last.
    margins.setRight(kInsetX - shadowRoom(control));
    eventRow->setContentsMargins(margins);
}

void setActive(QWidget* widget, bool active)
{
    widget->setEnabled(active);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    // Created once and kept; later calls only switch it on or off.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(0.5);
        widget->setGraphicsEffect(effect);
    }
    // Drawn through the effect only while dimmed.
    effect->setEnabled(!active);
}

} // namespace zumbly::SettingsRow

/*
 * Builds the settings cards' rows around one shared title column of a bold title over a wrapped,
 * muted subtitle. row() places a caller's control to the right of that column, and eventRow()
 * leaves its layout open for the caller to fill. setActive() disables a widget and dims it through
 * an opacity effect that is attached on first use.
 */
#include "ui/SettingsRow.h"

#include "ui/Look.h"
#include "ui/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zumbly::SettingsRow {

QWidget* titleColumn(const QString& title, const QString& subtitle, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addWidget(Look::label(title, 13, QFont::Bold, Theme::ink(), column));
    // The subtitle goes through caption() so it wraps like the page's other secondary text. Its
    // object name lets callers find it with findChild.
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
    line->setContentsMargins(16, 12, 16, 12);
    // Stretch 1 gives the title column all spare width, so the trailing control keeps its size
    // hint at the right edge.
    line->addWidget(titleColumn(title, subtitle, row), 1);
    line->addSpacing(16);
    line->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

QHBoxLayout* eventRow(QWidget* row, PetEvent event)
{
    // The layout is installed on `row` itself, so `row` must not already have a layout.
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(10);
    QWidget* title = titleColumn(event.title(), event.subtitle(), row);
    title->setFixedWidth(170);
    line->addWidget(title);
    return line;
}

void setActive(QWidget* widget, bool active)
{
    widget->setEnabled(active);
    // An existing opacity effect is reused, so repeated calls never stack effects. A graphics
    // effect of any other kind is replaced by the new one.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(0.5);
        widget->setGraphicsEffect(effect);
    }
    // Drawn through the effect only while dimmed.
    effect->setEnabled(!active);
}

} // namespace zumbly::SettingsRow

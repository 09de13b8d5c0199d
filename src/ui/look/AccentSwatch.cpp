/*
 * A colour button that paints its colour as a rounded square, an ink border one point thicker
 * while focused, and a check mark when selected. Selection changes only through setSelected(),
 * which its owner calls; a click does not toggle it.
 */
#include "ui/look/AccentSwatch.h"

#include "ui/look/Shape.h"
#include "ui/look/Symbols.h"
#include "ui/look/Theme.h"

#include <QPainter>

namespace zumbly {

AccentSwatch::AccentSwatch(qint64 value, QWidget* parent) : QAbstractButton(parent), value_(value)
{
    setFixedSize(kSize, kSize);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // The accessible name is the colour's low 24 bits in upper-case hex, padded to six digits:
    // 0x3a7bd5 reads "#3A7BD5".
    setAccessibleName(QStringLiteral("#%1").arg(value & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
}

void AccentSwatch::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void AccentSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r = rect();
    Shape::paintFill(p, r, kRadius, Accent::fromValue(value_));
    Shape::paintBorder(p, r, kRadius, Theme::ink(), hasFocus() ? kBorder + 1 : kBorder);
    if (selected_)
        Symbols::draw(p, r, QStringLiteral("checkmark"), 11, Theme::ink());
}

} // namespace zumbly

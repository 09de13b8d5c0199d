/*
 * Paints text on a capsule: the fill, then the text centred in the palette's WindowText colour,
 * then a 1.5-point ink border on top. The size comes from the text's advance plus padding, so
 * setText() requests new geometry as well as a repaint. Chip fixes the style to a white fill,
 * 11-point bold text and padding of 9 by 3.
 */
#include "ui/look/Chip.h"

#include "ui/look/Look.h"
#include "ui/look/Shape.h"
#include "ui/look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zumbly {

namespace {
constexpr qreal kPillBorder = 1.5;
} // namespace

Pill::Pill(const QString& text, const Style& style, QWidget* parent)
    : QWidget(parent), text_(text), style_(style)
{
    setFont(Look::font(style_.points, style_.weight));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Pill::setText(const QString& text)
{
    text_ = text;
    updateGeometry();
    update();
}

QSize Pill::sizeHint() const
{
    const QFontMetricsF fm(font());
    return QSize(static_cast<int>(std::ceil(fm.horizontalAdvance(text_))) + 2 * style_.paddingX,
                 static_cast<int>(std::ceil(fm.height())) + 2 * style_.paddingY);
}

void Pill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r = rect();
    // A radius of half the height gives round ends at any size.
    Shape::paintFill(p, r, r.height() / 2, style_.fill);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, Qt::AlignCenter, text_);
    Shape::paintBorder(p, r, r.height() / 2, Theme::ink(), kPillBorder);
}

Chip::Chip(const QString& text, QWidget* parent)
    : Pill(text, {Qt::white, 11, QFont::Bold, 9, 3}, parent)
{
}

} // namespace zumbly

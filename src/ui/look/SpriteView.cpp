/*
 * Draws a pixmap scaled to fit the widget, without smoothing. The static fitted does the geometry
 * and needs no widget to call. The view ignores the mouse, so clicks reach whatever lies beneath
 * it.
 */
#include "ui/look/SpriteView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zumbly {

SpriteView::SpriteView(const QPixmap& image, QWidget* parent)
    : QWidget(parent), image_(image)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SpriteView::setImage(const QPixmap& image)
{
    image_ = image;
    update();
}

QRectF SpriteView::fitted(const QSizeF& image, const QRectF& bounds, qreal dpr)
{
    if (image.isEmpty() || bounds.isEmpty())
        return {};
    // The smaller of the two ratios, so both sides fit: a 32x16 image in a 100x100 box scales by
    // 3.125 to 100x50, centred at y 25.
    const qreal scale = std::min(bounds.width() / image.width(), bounds.height() / image.height());
    const QSizeF size = image * scale;
    const QPointF origin(bounds.x() + (bounds.width() - size.width()) / 2,
                         bounds.y() + (bounds.height() - size.height()) / 2);
    // Edges on device pixels, so no sprite pixel is smeared across two.
    const auto snap = [dpr](qreal v) { return std::round(v * dpr) / dpr; };
    // Each edge is snapped on its own rather than the size, so the right and bottom edges also
    // land on device pixels; the drawn size can vary by one pixel.
    const QPointF topLeft(snap(origin.x()), snap(origin.y()));
    const QPointF bottomRight(snap(origin.x() + size.width()), snap(origin.y() + size.height()));
    return QRectF(topLeft, bottomRight);
}

void SpriteView::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The fit uses the logical size, while the source rectangle covers the pixmap's full size in
    // device pixels, so a high-ratio pixmap is drawn whole.
    const QSizeF source = image_.deviceIndependentSize();
    p.drawPixmap(fitted(source, rect(), devicePixelRatioF()), image_, QRectF(QPointF(), image_.size()));
}

} // namespace zumbly

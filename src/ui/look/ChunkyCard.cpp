/*
 * Draws a rounded card with a hard ink shadow and an ink border in two ways that share the same
 * Shape calls. ChunkyCard is a graphics effect: it widens the widget's painted area by the shadow,
 * takes the widget and its children as a pixmap, and paints shadow, fill, the content masked to
 * the card, then the border. chunky attaches one to an existing widget. ChunkyPanel paints the
 * same layers in its own paintEvent, taking the shadow out of its own rectangle, and its children
 * draw on top.
 */
#include "ui/look/ChunkyCard.h"

#include "ui/look/Shape.h"

#include <QPainter>
#include <QWidget>

namespace zumbly {

ChunkyCard::ChunkyCard(Fill fill, qreal radius, qreal shadow, QWidget* widget)
    : QGraphicsEffect(widget), fill_(fill), radius_(radius), shadow_(shadow), widget_(widget)
{
}

QRectF ChunkyCard::boundingRectFor(const QRectF& rect) const
{
    // Only the right and bottom grow. A negative shadow is held at 0, so the bounds never shrink.
    // For example, a 100×40 rect with shadow 3 becomes 103×43.
    return rect.adjusted(0, 0, std::max(0.0, shadow_), std::max(0.0, shadow_));
}

void ChunkyCard::draw(QPainter* painter)
{
    QPoint offset;
    // The content as drawn, children included, in the widget's points.
    const QPixmap content = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF card = sourceBoundingRect(Qt::LogicalCoordinates);

    painter->save();
    // The shadow is painted first so the fill covers its part under the card. The border comes
    // last, over the content's edge.
    Shape::paintShadow(*painter, card, radius_, Theme::ink(), shadow_);
    Shape::paintFill(*painter, card, radius_, fill_.resolve(widget_));
    // Cut the content at the card's edge with an antialiased mask rather
    // than a clip, which would leave the corners jagged: the shape first,
    // then the content kept only where the shape is.
    if (!content.isNull()) {
        // The mask image takes the content's pixel size and device ratio so the cut lines up on
        // high-density screens.
        QImage cut(content.size(), QImage::Format_ARGB32_Premultiplied);
        cut.setDevicePixelRatio(content.devicePixelRatio());
        cut.fill(Qt::transparent);
        {
            QPainter p(&cut);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            // The card is moved by -offset because the image's origin is the pixmap's top-left
            // corner, not the widget's.
            p.drawPath(Shape::continuous(card.translated(-offset), radius_));
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.drawPixmap(0, 0, content);
        }
        painter->drawImage(QPointF(offset), cut);
    }
    Shape::paintBorder(*painter, card, radius_, Theme::ink(), kBorder);
    painter->restore();
}

QWidget* chunky(QWidget* content, Fill fill, qreal radius, qreal shadow)
{
    // The effect is parented to the content, so it lives as long as the widget. Qt's
    // setGraphicsEffect deletes any effect set before.
    content->setGraphicsEffect(new ChunkyCard(fill, radius, shadow, content));
    return content;
}

ChunkyPanel::ChunkyPanel(Fill fill, qreal radius, qreal shadow, QWidget* parent)
    : QWidget(parent), fill_(fill), radius_(radius), shadow_(shadow)
{
}

// A 200×100 panel with shadow 3 gives a 197×97 card at the origin, leaving the last 3 points on
// the right and bottom for the shadow.
QRectF ChunkyPanel::cardRect() const { return QRectF(rect()).adjusted(0, 0, -shadow_, -shadow_); }

void ChunkyPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF card = cardRect();
    Shape::paintShadow(p, card, radius_, Theme::ink(), shadow_);
    Shape::paintFill(p, card, radius_, fill_.resolve(this));
    // The border width is the effect's constant, so panels and cards match.
    Shape::paintBorder(p, card, radius_, Theme::ink(), ChunkyCard::kBorder);
}

} // namespace zumbly

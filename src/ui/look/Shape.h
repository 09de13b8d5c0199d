#pragma once
// The look's one shape: a rectangle with continuous corners, and how the
// components paint it (hard shadow, fill, border inside the edge).
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace zumbly::Shape {

// A rounded rectangle whose corners ease out of the straight edges with
// continuous curvature (cubic Béziers), not circular arcs. The radius is held
// to half the shorter side; as it nears that, the corners blend towards a
// circular arc so the largest radius gives a capsule.
QPainterPath continuous(const QRectF& rect, qreal radius);
// The capsule: the largest radius.
QPainterPath capsule(const QRectF& rect);

// The same shape drawn with antialiasing; each leaves the painter's state as
// it found it.
// A solid copy of the shape, `offset` points right and down (no blur).
void paintShadow(QPainter& p, const QRectF& rect, qreal radius, const QColor& color, qreal offset);
void paintFill(QPainter& p, const QRectF& rect, qreal radius, const QColor& color);
// A border of `width` drawn wholly inside the shape's edge; with `dash`
// (on, off lengths in points), dashed with butt ends.
void paintBorder(QPainter& p, const QRectF& rect, qreal radius, const QColor& color, qreal width,
                 const QList<qreal>& dash = {});

} // namespace zumbly::Shape

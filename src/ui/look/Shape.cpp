#include "ui/look/Shape.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace zumbly::Shape {

namespace {

// One corner as two cubics meeting on the diagonal, in units of the radius,
// measured from the corner's vertex along its two edges: (along the first
// edge, along the second). Mirrored about the diagonal for the second half.
struct Corner {
    std::array<QPointF, 4> half;
};

// Continuous: starts 1.528 radii from the vertex with zero curvature (the
// first three points on the edge), rises smoothly to the tightest bend on the
// diagonal.
constexpr Corner kContinuous{{{{1.528, 0.0}, {1.16, 0.0}, {0.66, 0.0}, {0.33, 0.33}}}};
// A circular quarter split into two 45-degree cubics.
constexpr Corner kCircular{{{{1.0, 0.0}, {0.73479, 0.0}, {0.48042, 0.10536}, {0.29289, 0.29289}}}};
// How far the continuous corner reaches along an edge beyond a circular one.
constexpr qreal kExtraReach = 0.528;

QPointF mix(QPointF a, QPointF b, qreal t) { return a + (b - a) * t; }

} // namespace

QPainterPath continuous(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal half = std::min(rect.width(), rect.height()) / 2;
    const qreal r = std::clamp(radius, 0.0, half);
    if (r <= 0 || rect.isEmpty()) {
        path.addRect(rect);
        return path;
    }
    // Full smoothing needs 1.528 r of edge on each side of a corner; with
    // less room the corner blends towards the circular one.
    const qreal smooth = std::clamp((half / r - 1) / kExtraReach, 0.0, 1.0);
    std::array<QPointF, 4> c;
    for (int i = 0; i < 4; ++i)
        c[static_cast<size_t>(i)] = mix(kCircular.half[static_cast<size_t>(i)], kContinuous.half[static_cast<size_t>(i)], smooth) * r;

    // Each corner: its vertex and the unit directions back along the edge it
    // is entered from (a) and forward along the edge it leaves by (b).
    struct Vertex {
        QPointF at, a, b;
    };
    const std::array<Vertex, 4> corners = {{
        {rect.topRight(), {-1, 0}, {0, 1}},
        {rect.bottomRight(), {0, -1}, {-1, 0}},
        {rect.bottomLeft(), {1, 0}, {0, -1}},
        {rect.topLeft(), {0, 1}, {1, 0}},
    }};
    const auto point = [&](const Vertex& v, QPointF q) { return v.at + v.a * q.x() + v.b * q.y(); };
    const auto mirrored = [](QPointF q) { return QPointF(q.y(), q.x()); };

    path.moveTo(point(corners[3], mirrored(c[0])));
    for (const Vertex& v : corners) {
        path.lineTo(point(v, c[0]));
        path.cubicTo(point(v, c[1]), point(v, c[2]), point(v, c[3]));
        path.cubicTo(point(v, mirrored(c[2])), point(v, mirrored(c[1])), point(v, mirrored(c[0])));
    }
    path.closeSubpath();
    return path;
}

QPainterPath capsule(const QRectF& rect) { return continuous(rect, std::min(rect.width(), rect.height()) / 2); }

void paintShadow(QPainter& p, const QRectF& rect, qreal radius, const QColor& color, qreal offset)
{
    if (offset <= 0)
        return;
    paintFill(p, rect.translated(offset, offset), radius, color);
}

void paintFill(QPainter& p, const QRectF& rect, qreal radius, const QColor& color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(continuous(rect, radius));
    p.restore();
}

void paintBorder(QPainter& p, const QRectF& rect, qreal radius, const QColor& color, qreal width, const QList<qreal>& dash)
{
    if (width <= 0)
        return;
    // The stroke's centre line runs half its width inside the edge, on the
    // shape inset by as much.
    const qreal inset = width / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (!dash.isEmpty()) {
        // Qt measures dashes in pen widths.
        QList<qreal> pattern;
        for (const qreal length : dash)
            pattern << length / width;
        pen.setDashPattern(pattern);
    }
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(continuous(rect.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset)));
    p.restore();
}

} // namespace zumbly::Shape

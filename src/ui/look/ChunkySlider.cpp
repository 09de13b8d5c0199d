/*
 * A fixed-size slider holding a value in 0...1. Every way in passes through held: setValue, the
 * mouse and the keys. So value_ stays finite and in range. User input goes through userSet, which
 * emits valueChanged only when the held value really changes. valueAt maps a mouse x to a value
 * over the knob's travel, and paintEvent maps value_ back to the knob's left edge the same way.
 */
#include "ui/look/ChunkySlider.h"

#include "ui/look/Look.h"
#include "ui/look/Shape.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zumbly {

namespace {
// Non-finite values become 0, and others are clamped: 1.3 gives 1, and -0.2 gives 0.
double held(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }
} // namespace

ChunkySlider::ChunkySlider(Fill tint, int width, QWidget* parent) : QWidget(parent), tint_(tint)
{
    // The height is always kHeight; the caller sets the width.
    setFixedSize(width, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ChunkySlider::setValue(double value)
{
    value_ = held(value);
    update();
}

double ChunkySlider::valueAt(qreal x) const
{
    // The knob's centre travels between half a knob from either end.
    const qreal travel = width() - kKnob;
    // With width 120 the travel is 100, and x = 60 gives (60 - 10) / 100 = 0.5; any x up to 10
    // gives 0. A widget no wider than the knob has no travel and always gives 0.
    return travel > 0 ? held((x - kKnob / 2) / travel) : 0.0;
}

void ChunkySlider::userSet(double value)
{
    value = held(value);
    // Equal values are dropped, so dragging in place, or Home at 0, emits nothing.
    if (value == value_)
        return;
    value_ = value;
    update();
    emit valueChanged(value_);
}

void ChunkySlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Look::paintFaded(painter, *this, isEnabled() ? 1.0 : kDisabledOpacity, [this](QPainter& p) {
        const QRectF track(0, (height() - kTrackHeight) / 2, width(), kTrackHeight);
        const qreal r = kTrackHeight / 2;
        // knobX is the knob's left edge: a value of 0.5 at width 120 gives 50, centre 60.
        const qreal knobX = value_ * (width() - kKnob);
        Shape::paintFill(p, track, r, Qt::white);
        // The filled part runs to the knob's centre.
        Shape::paintFill(p, QRectF(track.x(), track.y(), knobX + kKnob / 2, track.height()), r, tint_.resolve(this));
        Shape::paintBorder(p, track, r, Theme::ink(), kBorder);
        const QRectF knob(knobX, (height() - kKnob) / 2, kKnob, kKnob);
        Shape::paintFill(p, knob, kKnob / 2, Qt::white);
        Shape::paintBorder(p, knob, kKnob / 2, Theme::ink(), hasFocus() ? kBorder + 1 : kBorder);
    });
}

void ChunkySlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press starts a drag and moves the knob to the press point at once.
    dragging_ = true;
    userSet(valueAt(event->position().x()));
}

void ChunkySlider::mouseMoveEvent(QMouseEvent* event)
{
    // dragging_ limits moves to drags that began with a left press.
    if (dragging_)
        userSet(valueAt(event->position().x()));
}

void ChunkySlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_ && event->button() == Qt::LeftButton) {
        userSet(valueAt(event->position().x()));
        dragging_ = false;
    }
}

void ChunkySlider::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        // Steps past an end are held there: Right at 0.98 gives 1, and a second Right emits
        // nothing.
        userSet(value_ - kKeyStep);
        return;
    case Qt::Key_Right:
    case Qt::Key_Up:
        userSet(value_ + kKeyStep);
        return;
    case Qt::Key_Home:
        userSet(0);
        return;
    case Qt::Key_End:
        userSet(1);
        return;
    default:
        // Other keys go to the base handler.
        QWidget::keyPressEvent(event);
    }
}

} // namespace zumbly

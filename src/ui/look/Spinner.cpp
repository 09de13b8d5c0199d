/*
 * Animates a ring of spokes. Showing the widget starts a precise timer, each tick advances step_
 * and asks for a repaint, and hiding stops the timer. paintEvent gives each spoke an alpha set by
 * how far it trails step_.
 */
#include "ui/look/Spinner.h"

#include "ui/look/Theme.h"

#include <QPainter>
#include <QTimerEvent>

#include <cmath>

namespace zumbly {

namespace {
// Integer division: 1000 / 12 = 83 ms per step, so a full turn takes 996 ms.
constexpr int kStepMs = 1000 / Spinner::kSpokes;
}

Spinner::Spinner(int side, QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    timer_.start(kStepMs, Qt::PreciseTimer, this);
}

void Spinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_.stop();
}

void Spinner::timerEvent(QTimerEvent* event)
{
    // Timer events that are not this spinner's own go to the base class.
    if (event->timerId() != timer_.timerId())
        return QWidget::timerEvent(event);
    step_ = (step_ + 1) % kSpokes;
    update();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    QPen pen(Theme::ink());
    pen.setWidthF(side * 0.085);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at `step_` is darkest; those behind it fade.
        const int behind = (step_ - i + kSpokes) % kSpokes;
        QColor c = Theme::ink();
        // Alpha falls linearly from 1 at the leading spoke by 0.82 / 11 per step, reaching 0.18
        // for the spoke eleven behind; the max holds that floor.
        c.setAlphaF(std::max(0.18, 1.0 - behind * (0.82 / (kSpokes - 1))));
        pen.setColor(c);
        p.setPen(pen);
        p.save();
        p.rotate(i * 360.0 / kSpokes);
        p.drawLine(QPointF(0, -side * 0.25), QPointF(0, -side * 0.45));
        p.restore();
    }
}

} // namespace zumbly

#include "ui/look/ChunkySwitch.h"

#include "ui/look/Look.h"
#include "ui/look/Shape.h"

#include <QPainter>

namespace zumbly {

ChunkySwitch::ChunkySwitch(Fill tint, QWidget* parent) : QAbstractButton(parent), tint_(tint)
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void ChunkySwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Look::paintFaded(painter, *this, isEnabled() ? 1.0 : kDisabledOpacity, [this](QPainter& p) {
        const QRectF track(0, 0, kWidth, kHeight);
        const qreal r = kHeight / 2.0;
        Shape::paintFill(p, track, r, isChecked() ? tint_.resolve(this) : Theme::hairline());
        // Keyboard focus thickens the border.
        Shape::paintBorder(p, track, r, Theme::ink(), hasFocus() ? kBorder + 1 : kBorder);
        // The knob: a white disc ringed in ink, inset from the track's border;
        // held down it widens a little towards the other side, as a press.
        const qreal inset = 4;
        const qreal d = kHeight - 2 * inset;
        const qreal w = isDown() ? d + 4 : d;
        const qreal x = isChecked() ? kWidth - inset - w : inset;
        const QRectF knob(x, inset, w, d);
        Shape::paintFill(p, knob, d / 2, Qt::white);
        Shape::paintBorder(p, knob, d / 2, Theme::ink(), kBorder);
    });
}

} // namespace zumbly

/*
 * Paints the kit's form widgets by hand from each widget's own palette and font. FormGroup draws a
 * rounded box behind its stacked rows and fills the one-pixel gaps between rows as separators.
 * FormControl gives its subclasses a face rectangle inset by kRing on every side and a ring that
 * is drawn only after Tab or Backtab focus. FormSwitch and FormButton paint their faces and then
 * call paintFocus last, so the ring lies on top. The brand colour is the first entry of
 * BrandStore::colors().
 */
#include "kit/update/FormControls.h"

#include "kit/BrandStore.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quorix {

namespace {

QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

// The checked switch's fill and the focus ring both use this colour.
QColor brand() { return BrandStore::colors().front(); }

} // namespace

QFont scaledFont(const QFont& base, double factor)
{
    QFont font = base;
    // A font carries either a pixel size or a point size, and the one not set reads as -1, so only
    // the set one is scaled. Pixel sizes are rounded and kept at least 1: for example, 11 px ×
    // 11/13 ≈ 9.31 gives 9.
    if (base.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(base.pixelSize() * factor))));
    else
        font.setPointSizeF(base.pointSizeF() * factor);
    return font;
}

QColor secondaryColor(const QPalette& palette) { return withAlpha(palette.color(QPalette::WindowText), 0.6); }

// ---- FormGroup

FormGroup::FormGroup(QWidget* parent) : QWidget(parent), stack_(new QVBoxLayout(this))
{
    stack_->setContentsMargins(0, 0, 0, 0);
    // The one-pixel spacing leaves the gap in which paintEvent draws each separator.
    stack_->setSpacing(1); // the separators
}

void FormGroup::addRow(QWidget* row)
{
    stack_->addWidget(row);
    rows_ << row;
}

// With ring 3 this gives left 12, top 7, right 9 and bottom 7. A face inset 3 inside its widget
// then lines up with the 10 and 12 insets of the text rows. The left side is left alone because
// controls sit at the row's right end.
QMargins FormGroup::rowMargins(int ring) { return {kPadX, kPadY - ring, kPadX - ring, kPadY - ring}; }

void FormGroup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor line = palette().color(QPalette::Midlight);
    p.setPen(QPen(line, 1));
    p.setBrush(palette().color(QPalette::Base));
    // The half-pixel inset centres the one-pixel pen on whole pixels, so the border is crisp and
    // stays inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    // Between two rows, from the rows' text inset to the box's edge.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Starting at 1 draws one separator above each row after the first, on the pixel just above
    // that row, which is the layout's spacing gap.
    for (qsizetype i = 1; i < rows_.size(); ++i) {
        const int y = rows_[i]->geometry().top() - 1;
        p.fillRect(QRect(kPadX, y, width() - kPadX, 1), line);
    }
}

// ---- FormControl

FormControl::FormControl(QWidget* parent) : QAbstractButton(parent)
{
    // Only Tab focus is accepted, so clicking a control does not move focus to it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FormControl::focusInEvent(QFocusEvent* event)
{
    // Any other focus reason, such as the window becoming active again, clears the flag, so the
    // ring shows only after keyboard navigation.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

// For example, a 40×26 switch has a 34×20 face at (3, 3).
QRectF FormControl::face() const { return QRectF(rect()).adjusted(kRing, kRing, -kRing, -kRing); }

void FormControl::paintFocus(QPainter& p, qreal radius) const
{
    if (!hasFocus() || !keyboardFocus_)
        return;
    // A soft ring in the brand colour around the face.
    p.save();
    // The 2.5-wide pen is centred 1.5 outside the face, so it covers 0.25 to 2.75 pixels outside
    // it, inside the 3-pixel kRing room. The radius grows by 1.5 to keep the ring's corners
    // concentric with the face's.
    p.setPen(QPen(withAlpha(brand(), 0.6), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face().adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    p.restore();
}

// ---- FormSwitch

FormSwitch::FormSwitch(QWidget* parent) : FormControl(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

// 34 + 6 by 20 + 6 gives 40×26.
QSize FormSwitch::sizeHint() const { return {kWidth + 2 * kRing, kHeight + 2 * kRing}; }

void FormSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF track = face();
    const qreal r = kHeight / 2.0;
    const QColor text = palette().color(QPalette::WindowText);
    p.setPen(Qt::NoPen);
    // The off track is a faint tint of the text colour, so it suits both light and dark palettes.
    p.setBrush(isChecked() ? brand() : withAlpha(text, 0.14));
    p.drawRoundedRect(track, r, r);
    if (isDown()) {
        p.setBrush(withAlpha(text, 0.1));
        p.drawRoundedRect(track, r, r);
    }
    const qreal inset = 2;
    // d = 20 − 4 = 16. In a 34-wide track the knob therefore travels 34 − 4 − 16 = 14 pixels
    // between its off and on positions.
    const qreal d = kHeight - 2 * inset;
    const qreal x = isChecked() ? track.right() - inset - d : track.left() + inset;
    const QRectF knob(x, track.top() + inset, d, d);
    p.setBrush(withAlpha(text, 0.12)); // a faint edge under the knob
    // The slightly larger tinted ellipse is drawn first, so a half-pixel rim shows around the
    // white knob.
    p.drawEllipse(knob.adjusted(-0.5, -0.5, 0.5, 0.5));
    p.setBrush(Qt::white);
    p.drawEllipse(knob);
    paintFocus(p, r);
}

// ---- FormButton

FormButton::FormButton(const QString& text, QWidget* parent) : FormControl(parent) { setText(text); }

QSize FormButton::sizeHint() const
{
    const qreal w = QFontMetricsF(font()).horizontalAdvance(text());
    // For example, text 60.2 wide gives 61 + 22 + 6 = 89 by 22 + 6 = 28.
    return {int(std::ceil(w)) + 2 * kPadX + 2 * kRing, kHeight + 2 * kRing};
}

void FormButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    constexpr qreal radius = 6;
    QColor fill = palette().color(QPalette::Base);
    // darker(112) divides the fill's brightness by 1.12 while the button is pressed.
    if (isDown())
        fill = fill.darker(112);
    p.setPen(QPen(withAlpha(palette().color(QPalette::WindowText), 0.25), 1));
    p.setBrush(fill);
    p.drawRoundedRect(face().adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setPen(palette().color(QPalette::ButtonText));
    p.setFont(font());
    p.drawText(face(), Qt::AlignCenter, text());
    paintFocus(p, radius);
}

} // namespace quorix

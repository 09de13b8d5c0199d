/*
 * Paints a button whose rounded face sits on a hard ink shadow, offset by style_.shadow(). The
 * widget is larger than the face by that offset at the right and bottom; faceRect() removes it,
 * and the hit test, size hint and painting all build on that. Painting goes through
 * Look::paintFaded at reduced opacity while disabled. Only a change of the style's small flag
 * reloads the font and geometry; other changes only repaint.
 */
#include "ui/look/ChunkyButton.h"

#include "platform/Fonts.h"
#include "ui/look/Look.h"
#include "ui/look/Shape.h"
#include "ui/look/Symbols.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zumbly {

namespace {
constexpr qreal kLabelGap = 5; // between symbol and text
} // namespace

ChunkyButton::ChunkyButton(const QString& text, const QString& symbol, ChunkyButtonStyle style, QWidget* parent)
    : QAbstractButton(parent), style_(style), symbol_(symbol)
{
    setText(text);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(Fonts::rounded(style_.fontSize(), QFont::Bold));
}

void ChunkyButton::setButtonStyle(ChunkyButtonStyle style)
{
    // Only a change of `small` triggers the new font and updateGeometry(); other style changes
    // just repaint.
    const bool resized = style.small != style_.small;
    style_ = style;
    if (resized) {
        setFont(Fonts::rounded(style_.fontSize(), QFont::Bold));
        updateGeometry();
    }
    update();
}

void ChunkyButton::setSymbol(const QString& symbol)
{
    symbol_ = symbol;
    updateGeometry();
    update();
}

QSize ChunkyButton::labelSize() const
{
    const QFontMetricsF fm(font());
    // With a symbol and no text, the width is just the symbol's, with no gap. With both, it is
    // advance + symbol + 5.
    qreal w = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    qreal h = fm.height();
    if (!symbol_.isEmpty()) {
        const qreal s = Symbols::width(style_.fontSize());
        w += s + (text().isEmpty() ? 0 : kLabelGap);
        h = std::max(h, s);
    }
    return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

QSize ChunkyButton::sizeHint() const
{
    const QSize label = labelSize();
    const int d = style_.shadow();
    return QSize(label.width() + 2 * style_.paddingX() + d, label.height() + 2 * style_.paddingY() + d);
}

// Equal to the hint, so a layout never squeezes the button below it. Only an explicitly smaller
// size reaches the elision in paintButton.
QSize ChunkyButton::minimumSizeHint() const { return sizeHint(); }

QRect ChunkyButton::faceRect() const
{
    const int d = style_.shadow();
    return QRect(0, 0, width() - d, height() - d);
}

bool ChunkyButton::hitButton(const QPoint& pos) const { return faceRect().contains(pos); }

void ChunkyButton::focusInEvent(QFocusEvent* event)
{
    keyboardFocus_ = Look::isKeyboardFocus(event);
    QAbstractButton::focusInEvent(event);
}

void ChunkyButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Look::paintFaded(p, *this, isEnabled() ? 1.0 : ChunkyButtonStyle::kDisabledOpacity,
                     [this](QPainter& lp) { paintButton(lp); });
}

void ChunkyButton::paintButton(QPainter& p) const
{
    const int d = style_.shadow();
    const QRectF rest = faceRect();
    // The shadow stays put; a press moves the face onto it.
    const QRectF face = isDown() ? rest.translated(d, d) : rest;
    // The shadow is drawn at the resting rectangle, so a pressed face moved by d covers it
    // exactly.
    Shape::paintShadow(p, rest, ChunkyButtonStyle::kRadius, Theme::ink(), d);
    Shape::paintFill(p, face, ChunkyButtonStyle::kRadius, style_.fill.resolve(this));

    // Centred in the padded face; a squeezed button elides its text.
    const QSize label = labelSize();
    const qreal room = face.width() - 2 * style_.paddingX();
    // The label is capped to the padded face width and centred both ways inside the face.
    const qreal w = std::min<qreal>(label.width(), room);
    QRectF area(face.x() + (face.width() - w) / 2, face.y() + (face.height() - label.height()) / 2, w,
                label.height());
    if (!symbol_.isEmpty()) {
        const qreal s = Symbols::width(style_.fontSize());
        Symbols::draw(p, QRectF(area.x(), area.y(), s, area.height()), symbol_, style_.fontSize(), Theme::ink());
        // The text area starts after the symbol and the gap.
        area.setLeft(area.x() + s + kLabelGap);
    }
    if (!text().isEmpty()) {
        p.setFont(font());
        p.setPen(Theme::ink());
        // Half a point of slack keeps text that exactly fits from being elided by rounding.
        const QString shown = QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, area.width() + 0.5);
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    // The border is drawn after the fill and label so it lies on top of both.
    Shape::paintBorder(p, face, ChunkyButtonStyle::kRadius, Theme::ink(), ChunkyButtonStyle::kBorder);
    if (hasFocus() && keyboardFocus_)
        Look::paintFocusRing(p, face, ChunkyButtonStyle::kRadius);
}

} // namespace zumbly

#pragma once
// What the whole window shares beyond colours and shapes: the style under
// the components, the always-light palette and text labels in the look's
// font.
#include <QFont>
#include <QPalette>

#include <functional>

class QColor;
class QFocusEvent;
class QLabel;
class QPainter;
class QRectF;
class QScrollBar;
class QString;
class QWidget;

namespace zumbly::Look {

// Fusion under every widget whatever the desktop's theme, and the fonts
// loaded. Idempotent; the main window's controller calls it when it is made.
void install();

// Light, whatever the desktop's theme: cream window, white fields, ink text.
const QPalette& palette();

// The rounded font at a size in points.
QFont font(qreal points, QFont::Weight weight = QFont::Normal);

// A label in the rounded font and a colour (plain text, never rich text).
QLabel* label(const QString& text, qreal points, QFont::Weight weight, const QColor& color, QWidget* parent = nullptr);

// The look's scroll bar: a thin muted thumb on no track, without arrows,
// drawn only while there is something to scroll. `width` is the bar's
// thickness; the thumb keeps 1 point clear on each side.
void thinScrollBar(QScrollBar* bar, int width);

// Runs `paint` on `p` for `widget`; below full opacity it paints into one
// layer first and draws that faded, so overlapping parts (a face over its
// shadow, a knob over its track) do not show through each other.
void paintFaded(QPainter& p, const QWidget& widget, qreal opacity, const std::function<void(QPainter&)>& paint);

// Whether focus arrived by Tab or Backtab: controls draw their focus ring
// only then, not after a click.
bool isKeyboardFocus(const QFocusEvent* event);
// The focus ring: a dotted ink outline 4 points inside a rounded face.
void paintFocusRing(QPainter& p, const QRectF& face, qreal radius);

} // namespace zumbly::Look

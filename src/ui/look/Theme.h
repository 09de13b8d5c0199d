#pragma once
// The look's colours and the accent colour. Colours are made once, on first
// use; pages pick which one each use gets.
#include <QColor>

#include <array>

class QWidget;

namespace zumbly {

namespace Theme {
const QColor& bg();       // behind the pages
const QColor& sidebar();  // the sidebar
const QColor& card();     // card fills
const QColor& ink();      // every outline and hard shadow, button text, titles
const QColor& muted();    // secondary text, captions, field icons
const QColor& hairline(); // thin rules and separators
const QColor& mint();
const QColor& danger();   // error text and destructive buttons
// The my-pets cards' picture colours, by position.
const std::array<QColor, 6>& tiles();
// The accent swatches as colour values 0xRRGGBB; the first is the default.
inline constexpr std::array<qint64, 6> accents = {0xFF9F43, 0xFFD24C, 0xFF9EB5, 0x8EC9FF, 0x8EE0B0, 0xC3B1FF};
} // namespace Theme

// The user's accent colour. The root view sets it for everything inside it;
// a widget reads it where it paints, so a change shows at the next paint.
namespace Accent {
// #FF9F43: what a widget outside the root view sees.
const QColor& defaultColor();
// A stored colour value: only its low 24 bits count (0xRRGGBB).
QColor fromValue(qint64 value);
// The accent of the nearest ancestor (the widget itself included) that has
// one set, else the default.
QColor of(const QWidget* widget);
// Sets the accent for `root` and everything inside it and repaints them.
void set(QWidget* root, const QColor& color);
} // namespace Accent

// A fill colour, or "the accent", resolved where it is painted.
class Fill {
public:
    Fill(const QColor& color) : color_(color) {}      // NOLINT: a colour is a fill
    Fill(Qt::GlobalColor color) : color_(color) {}    // NOLINT
    static Fill accent() { return Fill(); }
    bool isAccent() const { return !color_.isValid(); }
    QColor resolve(const QWidget* widget) const { return isAccent() ? Accent::of(widget) : color_; }

private:
    Fill() = default;
    QColor color_;
};

} // namespace zumbly

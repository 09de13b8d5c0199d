/*
 * Holds the colour constants as function-local statics made on first call, and keeps the accent as
 * a dynamic property on widgets. Accent::of walks up the parent chain to the nearest widget that
 * carries the property. Accent::set stores the property on a root, then repaints the root and all
 * its descendants so they pick it up at their next paint.
 */
#include "ui/look/Theme.h"

#include <QVariant>
#include <QWidget>

namespace zumbly {

namespace {
const char* const kAccentProperty = "zumblyAccent";
} // namespace

namespace Theme {

const QColor& bg() { static const QColor c(255, 244, 226); return c; }
const QColor& sidebar() { static const QColor c(255, 251, 244); return c; }
const QColor& card() { static const QColor c(Qt::white); return c; }
const QColor& ink() { static const QColor c(43, 29, 25); return c; }
const QColor& muted() { static const QColor c(118, 101, 92); return c; }
const QColor& hairline() { static const QColor c(234, 219, 196); return c; }
const QColor& mint() { static const QColor c(126, 217, 166); return c; }
const QColor& danger() { static const QColor c(255, 107, 107); return c; }

const std::array<QColor, 6>& tiles()
{
    static const std::array<QColor, 6> t = {QColor(255, 217, 138), QColor(217, 204, 255), QColor(255, 199, 211),
                                            QColor(191, 226, 255), QColor(197, 240, 216), QColor(255, 210, 176)};
    return t;
}

} // namespace Theme

namespace Accent {

const QColor& defaultColor()
{
    static const QColor c = fromValue(Theme::accents[0]);
    return c;
}

QColor fromValue(qint64 value)
{
    // Takes the low 24 bits as red, green and blue, dropping any higher bits: 0xFF9F43 gives (255,
    // 159, 67).
    return QColor(static_cast<int>((value >> 16) & 255), static_cast<int>((value >> 8) & 255),
                  static_cast<int>(value & 255));
}

QColor of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kAccentProperty);
        // The property is valid only where it was set; a widget without it defers to its parent.
        if (v.isValid())
            return v.value<QColor>();
    }
    return defaultColor();
}

void set(QWidget* root, const QColor& color)
{
    // A missing property reads as an invalid colour, so the first set always goes through; setting
    // the same colour again skips the repaint.
    if (root->property(kAccentProperty).value<QColor>() == color)
        return;
    root->setProperty(kAccentProperty, color);
    // Every widget paints with the accent it reads at paint time.
    root->update();
    for (QWidget* w : root->findChildren<QWidget*>())
        w->update();
}

} // namespace Accent

} // namespace zumbly

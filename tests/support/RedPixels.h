#pragma once
// Pixels of a red heart emoji in a widget: a heart drawn in colour shows
// many, one in the text font (ink) none.
#include <QColor>
#include <QImage>
#include <QWidget>

namespace zumbly::testing {

inline int redPixels(QWidget* w)
{
    const QImage image = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 180 && c.green() < 110 && c.blue() < 110;
        }
    return n;
}

} // namespace zumbly::testing

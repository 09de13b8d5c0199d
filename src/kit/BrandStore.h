#pragma once
// The brand colours the kit's brand views draw with, first to last; always
// at least two.
#include <QColor>
#include <QList>

namespace quorix {

class BrandStore {
public:
    // Two entries of the application's accent colour until set.
    static QList<QColor> colors();
    // Ignores lists of fewer than two colours.
    static void setColors(const QList<QColor>& colors);
};

} // namespace quorix

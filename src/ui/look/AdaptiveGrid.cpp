/*
 * A QLayout whose column count follows the width it is given. columnsFor() chooses the count and
 * cell width, and arrange() both measures and places. heightForWidth() runs it without applying to
 * report the height a width needs, and setGeometry() runs it to place the items. The layout owns
 * its items and deletes them when destroyed.
 */
#include "ui/look/AdaptiveGrid.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zumbly {

AdaptiveGrid::AdaptiveGrid(int minColumn, int maxColumn, int spacing, QWidget* parent)
    : QLayout(parent), min_(minColumn), max_(maxColumn), spacing_(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGrid::~AdaptiveGrid()
{
    for (QLayoutItem* item : items_)
        delete item;
}

AdaptiveGrid::Columns AdaptiveGrid::columnsFor(int width) const
{
    // For example, width 700, minimum 200 and spacing 20 give 720 / 220 = 3 columns and (700 - 40)
    // / 3 = 220 per column before clamping. With a maximum of 210 the cells stay 210, leaving
    // slack at the right.
    const int n = std::max(1, (width + spacing_) / (min_ + spacing_));
    const qreal w = static_cast<qreal>(width - (n - 1) * spacing_) / n;
    return {n, std::clamp<qreal>(w, min_, max_)};
}

void AdaptiveGrid::addItem(QLayoutItem* item)
{
    items_.push_back(item);
    invalidate();
}

QLayoutItem* AdaptiveGrid::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem* AdaptiveGrid::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

int AdaptiveGrid::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    return arrange(QRect(0, 0, width - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

QSize AdaptiveGrid::sizeHint() const
{
    // The hint asks for room for three columns at their maximum width.
    const int w = 3 * max_ + 2 * spacing_;
    return QSize(w, heightForWidth(w));
}

QSize AdaptiveGrid::minimumSize() const
{
    // The height comes from heightForWidth at the width given: the height of
    // a single column would make a wide page scroll for nothing.
    const QMargins m = contentsMargins();
    return QSize(min_ + m.left() + m.right(), m.top() + m.bottom());
}

void AdaptiveGrid::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

int AdaptiveGrid::arrange(const QRect& rect, bool apply) const
{
    const Columns columns = columnsFor(rect.width());
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty())
            shown.push_back(item);

    // Cells are floored to whole pixels. Each x comes from the unrounded column width and is then
    // rounded, so rounding errors do not build up across the row.
    const int cell = static_cast<int>(std::floor(columns.width));
    int y = rect.y();
    for (size_t first = 0; first < shown.size(); first += static_cast<size_t>(columns.count)) {
        const size_t end = std::min(shown.size(), first + static_cast<size_t>(columns.count));
        int rowHeight = 0;
        for (size_t i = first; i < end; ++i) {
            QLayoutItem* item = shown[i];
            // Items with height-for-width are measured at the cell width; the others use their
            // size hint's height.
            rowHeight = std::max(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(cell) : item->sizeHint().height());
        }
        if (apply) {
            for (size_t i = first; i < end; ++i) {
                const int x = rect.x() + static_cast<int>(std::round((i - first) * (columns.width + spacing_)));
                shown[i]->setGeometry(QRect(x, y, cell, rowHeight));
            }
        }
        // Spacing goes only between rows, so an empty or fully hidden grid measures 0.
        y += rowHeight + (end < shown.size() ? spacing_ : 0);
    }
    return y - rect.y();
}

} // namespace zumbly

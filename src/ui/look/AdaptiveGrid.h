#pragma once
// A grid of as many equal columns as fit, each between a minimum and a
// maximum width, filled row by row and aligned to the left; each row as tall
// as its tallest item. Hidden widgets take no cell.
#include <QLayout>

#include <vector>

namespace zumbly {

class AdaptiveGrid final : public QLayout {
public:
    AdaptiveGrid(int minColumn, int maxColumn, int spacing, QWidget* parent = nullptr);
    ~AdaptiveGrid() override;

    struct Columns {
        int count;
        qreal width;
    };
    // The columns for a width: as many as fit at the minimum width (at least
    // one), sharing the width up to the maximum.
    Columns columnsFor(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    // Never empty to its parent: with every card hidden the grid still takes
    // its margins and the spacing around it, so what follows stays in place.
    bool isEmpty() const override { return false; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays out into `rect` (when `apply`) and returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    int min_;
    int max_;
    int spacing_;
    std::vector<QLayoutItem*> items_;
};

} // namespace zumbly

#pragma once
// The look's pop-up picker: a white rounded face with an ink border and a
// hard shadow showing the chosen entry and a chevron; a click opens a menu
// of the entries (dividers between groups) with the chosen one checked.
#include <QAbstractButton>
#include <QPointer>

#include <vector>

#include <QMenu>

namespace zumbly {

class ChunkyPicker final : public QAbstractButton {
    Q_OBJECT
public:
    struct Entry {
        QString title;
        bool divider = false;
    };

    // `width` is the face's fixed width (its shadow's room comes on top), or
    // 0 to take the width it is given.
    explicit ChunkyPicker(int width = 0, QWidget* parent = nullptr);

    static constexpr qreal kRadius = 9;
    static constexpr qreal kBorder = 2;
    static constexpr int kShadow = 2;
    static constexpr qreal kDisabledOpacity = 0.45;

    void setEntries(std::vector<Entry> entries, int current);
    const std::vector<Entry>& entries() const { return entries_; }
    // -1: nothing chosen (the face shows no title).
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    QString currentTitle() const;

    // The menu while it is open (a click opens it), else null.
    QMenu* menu() const { return menu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user chose an entry (also the one already chosen).
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    void openMenu();

    std::vector<Entry> entries_;
    int current_ = -1;
    int width_;
    QPointer<QMenu> menu_;
};

} // namespace zumbly

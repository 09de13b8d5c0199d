#pragma once
// The window's left column: the app's icon and name, the page rows (the
// current page's row drawn in the accent) and Help, which opens the help page
// in the browser.
#include "app/Route.h"

#include <QAbstractButton>
#include <QWidget>

#include <vector>

namespace zumbly {

class AppModel;

// One row: a symbol and a title, hit over its whole padded rectangle. The
// selected look (accent fill, ink border, hard shadow 3 points right and
// down) needs the shadow's room: the widget is 3 points wider and taller than
// the row.
class SidebarRow final : public QAbstractButton {
    Q_OBJECT
public:
    SidebarRow(const QString& title, const QString& symbol, QWidget* parent = nullptr);

    static constexpr int kShadow = 3;

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QRect rowRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QString symbol_;
    bool selected_ = false;
    bool keyboardFocus_ = false;
};

class Sidebar final : public QWidget {
    Q_OBJECT
public:
    explicit Sidebar(AppModel& model, QWidget* parent = nullptr);

    static constexpr int kWidth = 214;

    // The header's image: the app icon, rendered once per process.
    static const QPixmap& icon();

    SidebarRow* row(Route route) const;
    SidebarRow* helpRow() const { return help_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void routeChanged();

    AppModel& model_;
    std::vector<std::pair<Route, SidebarRow*>> rows_;
    SidebarRow* help_;
};

} // namespace zumbly

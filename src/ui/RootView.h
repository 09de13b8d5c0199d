#pragma once
// The window's content: the sidebar, a 2-point ink rule and the page of the
// model's route in a scroll area. Sets the accent colour for all of it from
// the "accent" setting and follows that setting's changes. Renders off
// screen at any size (QWidget::grab()).
#include "app/Route.h"

#include <QWidget>

class QScrollArea;

namespace zumbly {

class AppModel;
class KeyValueStore;
class Sidebar;

class RootView final : public QWidget {
    Q_OBJECT
public:
    // `store` holds the "accent" setting (the standard store in the app).
    RootView(AppModel& model, KeyValueStore& store, QWidget* parent = nullptr);

    Sidebar* sidebar() const { return sidebar_; }
    // The page now shown; made anew each time the route switches to it.
    QWidget* page() const;
    Route pageRoute() const { return pageRoute_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QColor accent() const;

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void showPage();
    void readAccent();

    AppModel& model_;
    KeyValueStore& store_;
    Sidebar* sidebar_;
    QScrollArea* scroll_;
    Route pageRoute_ = Route::myPets;
};

} // namespace zumbly

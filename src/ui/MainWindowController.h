#pragma once
// The main window's controller. The window is built on first show and kept
// (closing it hides it; it is reused).
#include "app/MainWindowPresenter.h"

#include <QMainWindow>
#include <QPointer>


namespace zumbly {

class MainWindowController final : public MainWindowPresenter {
public:
    MainWindowController();
    ~MainWindowController() override;

    void show(std::optional<Route> route) override;
    void setMainMenu(QMenuBar* menu) override;

    QMainWindow* window() const { return window_; }
    Route route() const { return route_; }

private:
    QPointer<QMainWindow> window_;
    QMenuBar* menu_ = nullptr;
    Route route_ = Route::myPets;
};

} // namespace zumbly

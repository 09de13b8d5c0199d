#include "ui/MainWindowController.h"

#include <QMainWindow>
#include <QMenuBar>

namespace zumbly {

MainWindowController::MainWindowController() = default;

MainWindowController::~MainWindowController()
{
    if (!window_)
        delete menu_;
    delete window_;
}

void MainWindowController::setMainMenu(QMenuBar* menu)
{
    menu_ = menu;
    if (window_)
        window_->setMenuBar(menu_);
}

void MainWindowController::show(std::optional<Route> route)
{
    if (route)
        route_ = *route;
    if (!window_) {
        window_ = new QMainWindow;
        window_->setWindowTitle(QStringLiteral("Zumbly"));
        window_->resize(900, 620);
        if (menu_)
            window_->setMenuBar(menu_);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace zumbly

#pragma once
// How the application shows its main window. The window lives in the ui
// library, which builds on this one; main.cpp hands the delegate the real
// controller.
#include "app/MenuItem.h"
#include "app/Route.h"

#include <optional>

class QMenuBar;

namespace zumbly {

class MainWindowPresenter {
public:
    virtual ~MainWindowPresenter() = default;
    // Shows the window (built on first use) on the given page, or on its
    // current page when none is given, and brings it to the front.
    virtual void show(std::optional<Route> route) = 0;
    // The application's main menu, shown in the window while it is open.
    // The window takes ownership.
    virtual void setMainMenu(QMenuBar* menu) = 0;
    // One of the main menu's Edit commands (Undo, Redo, Cut, Copy, Paste,
    // Select All): they act in the window, the only one with that menu.
    virtual void edit(MenuAction command) = 0;
};

} // namespace zumbly

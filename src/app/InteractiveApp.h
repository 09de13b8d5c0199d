#pragma once
// The interactive menu-bar application: everything main() does for a command
// line that is not one of the headless modes.
#include "app/AppDelegate.h"

#include <functional>
#include <memory>

namespace zumbly {

class MainWindowPresenter;

class InteractiveApp {
public:
    using WindowFactory = std::function<std::unique_ptr<MainWindowPresenter>()>;

    // Runs the event loop and returns its exit code. A second interactive
    // launch asks the running one to show its main window and returns 0.
    static int run(int& argc, char** argv, const WindowFactory& makeWindow, AppDelegate::Hooks hooks);

    // "--autostart" anywhere on the command line: started at login.
    static bool isLoginItemLaunch(const QStringList& args);
};

} // namespace zumbly

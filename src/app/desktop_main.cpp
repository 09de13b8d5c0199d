// The desktop app's entry point. It is built as a module of its own that
// main.cpp loads for the interactive mode only, so the headless modes do not
// load the libraries of windows, sound, the network and updates.
#include "app/InteractiveApp.h"
#include "modes/SelfTest.h"
#include "ui/MainWindowController.h"

#include <QCoreApplication>

extern "C" int zumbly_run_desktop(int argc, char** argv)
{
    zumbly::AppDelegate::Hooks hooks;
    // The snapshot run ends the application; its pages arrive with the main
    // window's.
    hooks.runSnapshot = [](const QString&) { QCoreApplication::quit(); };
    hooks.runSelfTest = &zumbly::SelfTest::run;
    return zumbly::InteractiveApp::run(
        argc, argv, [] { return std::make_unique<zumbly::MainWindowController>(); }, std::move(hooks));
}

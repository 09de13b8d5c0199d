// The desktop app's entry point. It is built as a module of its own that
// main.cpp loads for the interactive mode only, so the headless modes do not
// load the libraries of windows, sound, the network and updates.
#include "app/InteractiveApp.h"
#include "modes/SelfTest.h"
#include "modes/Snapshot.h"
#include "ui/MainWindowController.h"

extern "C" int zumbly_run_desktop(int argc, char** argv)
{
    zumbly::AppDelegate::Hooks hooks;
    hooks.runSnapshot = &zumbly::Snapshot::run;
    hooks.runSelfTest = &zumbly::SelfTest::run;
    return zumbly::InteractiveApp::run(
        argc, argv, [] { return std::make_unique<zumbly::MainWindowController>(); }, std::move(hooks));
}

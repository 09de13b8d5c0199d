// Process entry point: the command line picks the mode; headless modes do
// their work before any GUI object exists.
#include "app/CommandLine.h"
#include "app/InteractiveApp.h"
#include "modes/ExportCommand.h"
#include "modes/PhotoCommand.h"
#include "modes/SelfTest.h"
#include "ui/MainWindowController.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    using zumbly::CommandLine;
    const CommandLine command = zumbly::chooseMode(zumbly::argumentsFrom(argc, argv));
    switch (command.mode) {
    case CommandLine::Mode::exportAssets:
        return zumbly::ExportCommand::run(command.input);
    case CommandLine::Mode::photo:
        return zumbly::PhotoCommand::run(command.input, command.output);
    case CommandLine::Mode::interactive:
        break;
    }
    zumbly::AppDelegate::Hooks hooks;
    // The snapshot run ends the application; its pages arrive with the main
    // window's.
    hooks.runSnapshot = [](const QString&) { QCoreApplication::quit(); };
    hooks.runSelfTest = &zumbly::SelfTest::run;
    return zumbly::InteractiveApp::run(
        argc, argv, [] { return std::make_unique<zumbly::MainWindowController>(); }, std::move(hooks));
}

// Process entry point: the command line picks the mode; headless modes do
// their work before any GUI object exists.
#include "app/CommandLine.h"
#include "modes/ExportCommand.h"
#include "modes/PhotoCommand.h"

#include <unistd.h>

#include <string>

namespace {

// Until these modes land they say so and exit 2.
int notAvailableYet(const std::string& what)
{
    const std::string text = "zumbly: " + what + " is not available yet\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text.data(), text.size());
    return 2;
}

} // namespace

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
    return notAvailableYet("the interactive application");
}

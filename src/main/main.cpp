// Process entry point: the command line picks the mode; headless modes do
// their work before any GUI object exists. The program links only what they
// need: the desktop app is a module (desktop_main.cpp) loaded here for the
// interactive mode, so a one-shot --photo run does not pay for loading the
// libraries of windows, sound, the network and updates (a third of them, and
// most of such a run's start-up).
#include "app/CommandLine.h"
#include "modes/ExportCommand.h"
#include "modes/PhotoCommand.h"
#include "modes/StandardError.h"

#include <QFile>

#include <dlfcn.h>
#include <unistd.h>

#include <string>

namespace {

// The module's place beside the program: <bin>/../lib/zumbly/, in the build
// tree as in an installed bundle. Found from the program's own path, never
// from the environment or the working folder.
std::string desktopModule()
{
    std::string exe(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n <= 0)
        return {};
    exe.resize(std::size_t(n));
    const std::string bin = exe.substr(0, exe.rfind('/'));
    return bin.substr(0, bin.rfind('/')) + "/lib/zumbly/zumbly-desktop.so";
}

int runDesktop(int argc, char** argv)
{
    const std::string path = desktopModule();
    void* module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = int (*)(int, char**);
    const auto entry = module ? reinterpret_cast<Entry>(dlsym(module, "zumbly_run_desktop")) : nullptr;
    if (!entry) {
        const char* why = dlerror();
        zumbly::StandardError::write(std::string("zumbly: cannot load the desktop app: ") + (why ? why : path.c_str())
                                     + "\n");
        return 1;
    }
    return entry(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    using zumbly::CommandLine;
    const CommandLine command = zumbly::chooseMode(zumbly::argumentsFrom(argc, argv));
    switch (command.mode) {
    case CommandLine::Mode::exportAssets:
        return zumbly::ExportCommand::run(QFile::decodeName(command.input));
    case CommandLine::Mode::photo:
        return zumbly::PhotoCommand::run(command.input, command.output);
    case CommandLine::Mode::interactive:
        break;
    }
    return runDesktop(argc, argv);
}

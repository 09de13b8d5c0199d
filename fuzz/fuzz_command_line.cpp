// The command line: the input's NUL-separated pieces are the arguments,
// element 0 the program. The mode follows only from element 1, and each path
// the mode uses is the very argument given, byte for byte, never another one
// or a changed copy of it.
#include "app/CommandLine.h"
#include "app/InteractiveApp.h"
#include "support/Fuzz.h"

#include <QStringList>

#include <cstring>
#include <string>
#include <vector>

using namespace zumbly::fuzz;
using zumbly::CommandLine;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    start(argc, argv, App::core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            pieces.emplace_back();
        else
            pieces.back() += char(data[i]);
    }
    std::vector<const char*> argv;
    for (const std::string& piece : pieces)
        argv.push_back(piece.c_str());
    const int argc = int(argv.size());

    const QByteArrayList args = zumbly::argumentsFrom(argc, argv.data());
    check(args.size() == argc, "arguments were lost or added");
    const CommandLine command = zumbly::chooseMode(args);
    check(command == zumbly::chooseMode(args), "the same command line chooses two ways");

    const auto same = [](const QByteArray& path, const std::string& argument) {
        return path == QByteArray::fromStdString(argument);
    };
    const bool exportSwitch = argc >= 3 && pieces[1] == "--export";
    const bool photoSwitch = argc >= 4 && pieces[1] == "--photo";
    switch (command.mode) {
    case CommandLine::Mode::exportAssets:
        check(exportSwitch, "an export was chosen without the switch");
        check(same(command.input, pieces[2]), "the export folder is not the argument given");
        check(command.output.isEmpty(), "an export has an output");
        break;
    case CommandLine::Mode::photo:
        check(photoSwitch, "a photo conversion was chosen without the switch");
        check(same(command.input, pieces[2]), "the photo is not the argument given");
        check(same(command.output, pieces[3]), "the output is not the argument given");
        break;
    case CommandLine::Mode::interactive:
        check(!exportSwitch && !photoSwitch, "a complete switch started the interactive app");
        check(command.input.isEmpty() && command.output.isEmpty(), "the interactive app has paths");
        break;
    }

    bool autostart = false;
    for (int i = 1; i < argc; ++i)
        autostart = autostart || pieces[size_t(i)] == "--autostart";
    // The interactive app reads its arguments as Qt gives them.
    QStringList qtArgs;
    for (const QByteArray& arg : args)
        qtArgs << QString::fromLocal8Bit(arg);
    check(zumbly::InteractiveApp::isLoginItemLaunch(qtArgs) == autostart,
          "a login-item launch is told wrongly from its arguments");
    return 0;
}

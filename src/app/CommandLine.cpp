/*
 * Copies argv into byte arrays and picks a mode from element 1, falling back to the interactive
 * default.
 */
#include "app/CommandLine.h"

namespace zumbly {

CommandLine chooseMode(const QByteArrayList& args)
{
    if (args.size() >= 3 && args[1] == "--export")
        return {CommandLine::Mode::exportAssets, args[2], {}};
    // "--photo" needs two paths, so a list of three arguments falls through to interactive.
    if (args.size() >= 4 && args[1] == "--photo")
        return {CommandLine::Mode::photo, args[2], args[3]};
    return {};
}

QByteArrayList argumentsFrom(int argc, const char* const* argv)
{
    QByteArrayList args;
    for (int i = 0; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    return args;
}

} // namespace zumbly

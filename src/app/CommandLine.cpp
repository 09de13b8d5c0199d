#include "app/CommandLine.h"

namespace zumbly {

CommandLine chooseMode(const QStringList& args)
{
    if (args.size() >= 3 && args[1] == QLatin1String("--export"))
        return {CommandLine::Mode::exportAssets, args[2], {}};
    if (args.size() >= 4 && args[1] == QLatin1String("--photo"))
        return {CommandLine::Mode::photo, args[2], args[3]};
    return {};
}

QStringList argumentsFrom(int argc, const char* const* argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

} // namespace zumbly

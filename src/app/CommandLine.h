#pragma once
// Which mode a command line asks for. Pure: main() acts on the answer.
#include <QString>
#include <QStringList>

namespace zumbly {

struct CommandLine {
    enum class Mode { exportAssets, photo, interactive };

    Mode mode = Mode::interactive;
    // exportAssets: the folder. photo: the photo.
    QString input;
    // photo: the PNG to write.
    QString output;

    friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// `args` includes the program path as element 0. Only element 1 can be a
// switch; arguments past those a switch uses are ignored, and a switch
// without all of its arguments starts the interactive application.
CommandLine chooseMode(const QStringList& args);

// The process's arguments as given (element 0 the program path).
QStringList argumentsFrom(int argc, const char* const* argv);

} // namespace zumbly

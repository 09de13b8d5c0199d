#pragma once
// Which mode a command line asks for. Pure: main() acts on the answer.
// Arguments stay the bytes they were given: a path need not be valid in the
// locale's encoding, and is used and printed as it stands.
#include <QByteArray>
#include <QByteArrayList>

namespace zumbly {

struct CommandLine {
    enum class Mode { exportAssets, photo, interactive };

    Mode mode = Mode::interactive;
    // exportAssets: the folder. photo: the photo.
    QByteArray input;
    // photo: the PNG to write.
    QByteArray output;

    friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// `args` includes the program path as element 0. Only element 1 can be a
// switch; arguments past those a switch uses are ignored, and a switch
// without all of its arguments starts the interactive application.
CommandLine chooseMode(const QByteArrayList& args);

// The process's arguments as given (element 0 the program path).
QByteArrayList argumentsFrom(int argc, const char* const* argv);

} // namespace zumbly

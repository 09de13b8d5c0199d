// A sound file the user imports on the settings page. Input: a byte saying
// what the chosen path is (modulo 10: 0 a regular file, 1 a FIFO, 2 a link
// to a regular file, 3 a folder, 4 /dev/zero, 5 a link to it, 6 nothing,
// 7 a link to a FIFO, 8 a file over the size limit, 9 the sound already in
// the folder), a chunk with its name, then its bytes. Only a regular file of
// allowed size may be imported, and then as it is; anything else is refused
// without blocking, and a refused import leaves the sound already there, and
// everything else, as it was.
#include "store/Sound.h"
#include "store/SoundError.h"
#include "support/Fuzz.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zumbly;
using namespace zumbly::fuzz;

namespace {

enum class Kind { regular, fifo, linkToRegular, folder, device, linkToDevice, missing, linkToFifo, oversized, inFolder };
constexpr int kKinds = 10;

const QByteArray kOldSound = "the sound that was there before";

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    start(argc, argv, App::core);
    // An import that copies an endless device stops here instead of filling
    // the disk; libFuzzer reports the signal.
    const rlimit limit{64 << 20, 64 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input(data, size);
    const Kind kind = Kind(input.byte() % kKinds);
    QString name = entryName(input.chunk(), QStringLiteral("tone.wav"));
    const QByteArray content = input.rest();

    const QString work = freshWorkFolder();
    const QString support = QDir(Sound::customFolder()).absoluteFilePath(QStringLiteral(".."));
    QDir(support).removeRecursively();
    const QString folder = Sound::customFolder();
    check(!folder.isEmpty() && QDir().mkpath(folder), "no sounds folder");

    const QString from = work + QStringLiteral("/import");
    QDir().mkpath(from);
    QString path = from + u'/' + name;
    const QByteArray encoded = QFile::encodeName(path);
    const QString target = work + QStringLiteral("/target");
    switch (kind) {
    case Kind::regular:
        check(writeFile(path, content), "the sound could not be written");
        break;
    case Kind::fifo:
        check(::mkfifo(encoded.constData(), 0600) == 0, "no FIFO");
        break;
    case Kind::linkToRegular:
        check(writeFile(target, content) && QFile::link(target, path), "no link");
        break;
    case Kind::folder:
        check(QDir().mkpath(path), "no folder");
        break;
    case Kind::device:
        path = QStringLiteral("/dev/zero");
        name = QStringLiteral("zero");
        break;
    case Kind::linkToDevice:
        check(QFile::link(QStringLiteral("/dev/zero"), path), "no link");
        break;
    case Kind::missing:
        break;
    case Kind::linkToFifo:
        check(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0 && QFile::link(target, path), "no link");
        break;
    case Kind::oversized:
        check(writeFile(path, content) && ::truncate(encoded.constData(), Sound::kMaxImportBytes + 1) == 0,
              "no large file");
        break;
    case Kind::inFolder:
        path = folder + u'/' + name;
        break;
    }
    // The sound of that name already there (the one imported from the
    // folder itself, too).
    check(writeFile(folder + QStringLiteral("/other.wav"), kOldSound), "no other sound");
    check(writeFile(folder + u'/' + name, kind == Kind::inFolder ? content : kOldSound), "no old sound");

    const auto sourceBefore = snapshot(work);
    const auto before = snapshot(support);
    QString value;
    bool imported = false;
    try {
        value = Sound::importFile(path);
        imported = true;
    } catch (const SoundError&) {
    }
    const auto after = snapshot(support);
    check(snapshot(work) == sourceBefore, "the import changed what it imported from", difference(sourceBefore, snapshot(work)));

    // A regular file may still be refused (for what it holds); anything else must be.
    const bool mayImport = kind == Kind::regular || kind == Kind::inFolder || kind == Kind::linkToRegular;
    check(mayImport || !imported, "something other than a regular file was imported", name);
    if (!imported) {
        check(after == before, "a refused import changed the sounds", difference(before, after));
        return 0;
    }
    check(value == QStringLiteral("file:") + name, "an import names another file", value);
    const std::optional<QByteArray> stored = readFile(folder + u'/' + name);
    check(stored == content, "the imported sound is not the file's bytes");
    // Nothing but that one file changed; no temporary file stays.
    auto expected = before;
    expected.remove(QStringLiteral("Sounds/") + name);
    auto got = after;
    got.remove(QStringLiteral("Sounds/") + name);
    check(got == expected, "an import changed more than its own sound", difference(expected, got));
    return 0;
}

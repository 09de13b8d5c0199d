/*
 * Shared support for the fuzz targets. start makes one private temporary root per process, sets up
 * an offscreen Qt application of the chosen kind and installs malloc hooks, and freshWorkFolder
 * empties and remakes root/work before each input. Input slices the raw fuzz bytes into single
 * bytes, length-prefixed chunks and a tail, giving zeros or empty data once they run out. snapshot
 * and difference record and compare folder trees so a target can tell what an action changed, and
 * fail prints a broken invariant and traps. While a HeapFill lives, fillOnMalloc stamps its byte
 * into new heap blocks, so a result that depends on uninitialised memory differs between fills.
 */
#include "support/Fuzz.h"
#include "support/PrivateFolders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace zumbly::fuzz {

namespace {

// Set once by start; every folder handed out here lies below it, and removeRoot deletes it at
// exit.
QString g_root;

// The folder tree under `path` made writable and searchable by its owner, so
// that an input which left a folder without permissions cannot keep it from
// being emptied (nothing is followed through links).
void unlock(const QString& path)
{
    // NoSymLinks keeps chmod from reaching through a link outside the tree; the top folder is
    // chmodded on its own because the iterator yields only what lies below it.
    QDirIterator it(path, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    ::chmod(QFile::encodeName(path).constData(), 0700);
    while (it.hasNext())
        ::chmod(QFile::encodeName(it.next()).constData(), 0700);
}

void removeRoot()
{
    if (g_root.isEmpty())
        return;
    unlock(g_root);
    QDir(g_root).removeRecursively();
}

// -1 means no filling; otherwise the byte 0-255 stored by HeapFill.
std::atomic<int> g_fill{-1};

// Blocks up to this size come from ASan's primary allocator, which calloc
// clears after the hook has run; larger ones are fresh pages that calloc
// relies on being zero, so they are left alone.
constexpr std::size_t kLargestFilled = 120 * 1024;

// With HeapFill(0xFF), a 100-byte malloc arrives holding 100 bytes of 0xFF, so code that reads it
// before writing sees other data than under HeapFill(0x00).
void fillOnMalloc(const volatile void* block, std::size_t size)
{
    const int fill = g_fill.load(std::memory_order_relaxed);
    if (fill >= 0 && size <= kLargestFilled)
        std::memset(const_cast<void*>(block), fill, size);
}

void noteFree(const volatile void*) {}

} // namespace

void start(int* argc, char*** argv, App app)
{
    // Everything a run writes goes below TMPDIR (the run script gives each
    // target its own); never the user's folders.
    QByteArray base = qgetenv("TMPDIR");
    if (base.isEmpty())
        base = "/tmp";
    QByteArray pattern = base + "/zumbly-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("zumbly fuzz: cannot make the private folder");
        std::exit(2);
    }
    g_root = QFile::decodeName(pattern);
    // Registered only after mkdtemp succeeded, so removeRoot always has a folder of ours to
    // delete.
    std::atexit(removeRoot);
    testing::usePrivateFolders(g_root);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Decoders' complaints about damaged files are expected by the thousand.
    ::setenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false;*.critical=false", 1);

    __sanitizer_install_malloc_and_free_hooks(fillOnMalloc, noteFree);

    // The application object lives as long as the process.
    switch (app) {
    case App::core:
        new QCoreApplication(*argc, *argv);
        break;
    case App::gui:
        new QGuiApplication(*argc, *argv);
        break;
    case App::widgets:
        new QApplication(*argc, *argv);
        break;
    }
}

const QString& root() { return g_root; }

QString freshWorkFolder()
{
    const QString work = g_root + QStringLiteral("/work");
    // Unlocked first, so a folder the last input left without permissions can still be removed.
    if (QFileInfo::exists(work)) {
        unlock(work);
        QDir(work).removeRecursively();
    }
    // Stops the run rather than let one input's leftovers leak into the next input's snapshots.
    check(!QFileInfo::exists(work), "the work folder of the last input could not be emptied");
    QDir().mkpath(work);
    return work;
}

void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "\n==zumbly fuzz== invariant broken: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "%s\n", detail.toLocal8Bit().constData());
    std::fflush(stderr);
    __builtin_trap();
}

uint8_t Input::byte() { return at_ < size_ ? data_[at_++] : 0; }

QByteArray Input::chunk()
{
    // Little-endian length from the next two bytes, at most 65535: bytes 0x05 0x01 give 261. A
    // missing byte reads as 0.
    const std::size_t length = byte() | (std::size_t(byte()) << 8);
    // Clamped to what remains, so with 10 bytes left a length of 261 yields those 10.
    const std::size_t n = std::min(length, size_ - std::min(at_, size_));
    QByteArray bytes(reinterpret_cast<const char*>(data_ + at_), qsizetype(n));
    at_ += n;
    return bytes;
}

QByteArray Input::rest()
{
    if (at_ >= size_)
        return {};
    QByteArray bytes(reinterpret_cast<const char*>(data_ + at_), qsizetype(size_ - at_));
    at_ = size_;
    return bytes;
}

QString entryName(const QByteArray& wanted, const QString& otherwise)
{
    const QString name = QFile::decodeName(wanted);
    // Rejects anything that is not one plain entry name or does not survive an encode/decode round
    // trip, so the created file's name is exactly the wanted bytes.
    if (wanted.isEmpty() || wanted.size() > 200 || wanted.contains('/') || wanted.contains('\0') || wanted == "."
        || wanted == ".." || QFile::encodeName(name) != wanted)
        return otherwise;
    return name;
}

QMap<QString, QString> snapshot(const QString& folder)
{
    QMap<QString, QString> entries;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QString what;
        // Links are tested first because isDir and isFile follow them.
        if (info.isSymLink()) {
            // The link's own text (QFileInfo would resolve it).
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            // readlink does not terminate the text, so only its n bytes are taken; on failure the
            // target is recorded as empty.
            what = QStringLiteral("l:") + QFile::decodeName(QByteArray(target, n < 0 ? 0 : n));
        } else if (info.isDir()) {
            what = QStringLiteral("d");
        } else if (info.isFile()) {
            const std::optional<QByteArray> bytes = readFile(path);
            // Files are recorded by a hash of their bytes, so any change of content shows; an
            // unreadable one is marked "f?".
            what = bytes ? QStringLiteral("f:")
                    + QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex())
                         : QStringLiteral("f?");
        } else {
            what = QStringLiteral("o");
        }
        entries.insert(base.relativeFilePath(path), what);
    }
    return entries;
}

// Changed means the recorded kind or hash differs; new entries also print what was recorded for
// them.
QString difference(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList lines;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            lines << QStringLiteral("gone: ") + it.key();
        else if (after.value(it.key()) != it.value())
            lines << QStringLiteral("changed: ") + it.key();
    }
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!before.contains(it.key()))
            lines << QStringLiteral("new: ") + it.key() + QStringLiteral(" ") + it.value();
    }
    return lines.join(u'\n');
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    // done is tested before the deadline, so a wait of 0 ms still checks once; events are
    // processed between tries so watcher and queued signals can arrive.
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

// Only blocks allocated while this object lives are filled.
HeapFill::HeapFill(uint8_t byte) { g_fill.store(byte); }

HeapFill::~HeapFill() { g_fill.store(-1); }

} // namespace zumbly::fuzz

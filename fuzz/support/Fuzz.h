#pragma once
// What every fuzz target shares: a private folder in place of the user's
// (HOME, XDG folders and TMPDIR point into it), the Qt application object it
// needs, the checks that stop the run with a message, a reader that splits
// an input into fields, folder snapshots and waiting on the event loop.
#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace zumbly::fuzz {

enum class App { core, gui, widgets };

// Makes the private folder and points the environment at it, then makes the
// application object. Call from LLVMFuzzerInitialize.
void start(int* argc, char*** argv, App app);
// The private folder, removed when the process exits.
const QString& root();
// An empty folder for one input: <root>/work, emptied first.
QString freshWorkFolder();

// Stops the run (libFuzzer keeps the input) after printing what was broken.
[[noreturn]] void fail(const char* what, const QString& detail = {});
inline void check(bool holds, const char* what, const QString& detail = {})
{
    if (!holds)
        fail(what, detail);
}

// Reads fields off the front of an input. Past its end every read gives
// zero or an empty field, so any input decodes to something.
class Input {
public:
    Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    uint8_t byte();
    bool flag() { return byte() & 1; }
    // A field of up to 65535 bytes: two length bytes (little-endian), then
    // the bytes, cut short at the end of the input.
    QByteArray chunk();
    // Everything not read yet.
    QByteArray rest();
    bool empty() const { return at_ >= size_; }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Every entry under `folder` (not following links): relative path -> "d",
// "f:<bytes' hash>", "l:<target>" or "o" (a FIFO, socket or device).
QMap<QString, QString> snapshot(const QString& folder);
// The entries that differ between two snapshots, for failure messages.
QString difference(const QMap<QString, QString>& before, const QMap<QString, QString>& after);

// `wanted` as one plain entry name of a folder (no "/", not "." or "..",
// naming itself through the file system's encoding), else `otherwise`.
QString entryName(const QByteArray& wanted, const QString& otherwise);

bool writeFile(const QString& path, const QByteArray& bytes);
std::optional<QByteArray> readFile(const QString& path);

// Runs the event loop until `done` holds or `ms` milliseconds passed.
bool waitUntil(const std::function<bool()>& done, int ms);

// While alive, every small heap block is handed out filled with `byte`
// (blocks from the large allocator are fresh pages, always zero). Reading
// memory nobody wrote then gives a result that depends on the fill: doing
// the same work under two fills and comparing finds it.
class HeapFill {
public:
    explicit HeapFill(uint8_t byte);
    ~HeapFill();
    HeapFill(const HeapFill&) = delete;
    HeapFill& operator=(const HeapFill&) = delete;
};

} // namespace zumbly::fuzz

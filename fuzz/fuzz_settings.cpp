// The settings file, as loaded at launch and as reloaded when another
// program changes it, with or without the settings page open. Input: a byte
// of flags (1 the page is open, 2 no file at first; bits 2-3 how another
// program then changes the file: not, in place, by replacing it, in place
// after the app's own save), a chunk with the file's first bytes, a chunk
// with the bytes written over them, a chunk with a key, then a JSON value
// the app stores under it.
// A file that is not a JSON object is moved aside byte for byte and the
// store starts empty; a JSON object is taken as it is and left untouched; a
// store saved and loaded again holds the same values; a change made by
// another program while the file is watched (in place, or by replacing the
// file, also after the app's own save) is picked up, and a damaged one
// waits; the page shows what the file holds and never rewrites it.
#include "app/AppModel.h"
#include "platform/FileKeyValueStore.h"
#include "platform/SoundPlayer.h"
#include "store/Settings.h"
#include "support/Fuzz.h"
#include "ui/look/ChunkySwitch.h"
#include "ui/look/Look.h"
#include "ui/pages/SettingsView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace zumbly;
using namespace zumbly::fuzz;

namespace {

class SilentPlayer final : public SoundPlayer {
public:
    void play(const QString&, double) override {}
};

enum class Change { none, inPlace, replaced, inPlaceAfterOwnSave };

std::optional<QJsonObject> objectOf(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QJsonObject valuesOf(const KeyValueStore& store)
{
    QJsonObject values;
    for (const QString& key : store.keys())
        values.insert(key, store.value(key));
    return values;
}

QString text(const QJsonObject& values) { return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact)); }

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// As an editor saving in place does: same file, new bytes.
void writeInPlace(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CREAT, 0600);
    check(fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size(), "the edit failed");
    ::close(fd);
}

void checkLoad(const KeyValueStore& store, const QString& folder, const QString& path,
               const std::optional<QByteArray>& first)
{
    const QStringList files = entries(folder);
    if (!first) {
        check(store.keys().isEmpty() && files.isEmpty(), "a missing file did not start an empty store");
        return;
    }
    if (const std::optional<QJsonObject> values = objectOf(*first)) {
        check(valuesOf(store) == *values, "a settings file loaded other values", text(valuesOf(store)));
        check(files == QStringList{QFileInfo(path).fileName()} && readFile(path) == first,
              "loading a settings file changed it", files.join(u' '));
        return;
    }
    check(store.keys().isEmpty(), "a damaged settings file left values in the store");
    check(files.size() == 1 && files.first().startsWith(QFileInfo(path).fileName() + QStringLiteral(".corrupt-")),
          "a damaged settings file was not moved aside", files.join(u' '));
    check(readFile(folder + u'/' + files.first()) == first, "a damaged settings file was not kept byte for byte");
}

// The page shows what the store holds.
void checkPage(const SettingsView& page, const KeyValueStore& store)
{
    const Settings settings(const_cast<KeyValueStore&>(store));
    const std::pair<const char*, bool> shown[] = {
        {Settings::Key::roam, settings.roam()},
        {Settings::Key::bubbles, settings.bubbles()},
        {Settings::Key::sounds, settings.soundsOn()},
    };
    for (const auto& [key, on] : shown) {
        const auto* control = page.findChild<ChunkySwitch*>(QLatin1String(key));
        check(control && control->isChecked() == on, "the settings page shows another value than the file's", key);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    start(argc, argv, App::widgets);
    static SilentPlayer player;
    SoundPlayer::setShared(&player);
    Look::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input(data, size);
    const uint8_t flags = input.byte();
    const bool withPage = flags & 1;
    const bool noFile = flags & 2;
    const Change change = Change(flags >> 2 & 3);
    const QByteArray first = input.chunk();
    const QByteArray edit = input.chunk();
    const QString key = QString::fromUtf8(input.chunk());
    const QJsonValue value = QJsonDocument::fromJson("[" + input.rest() + "]").array().at(0);

    const QString folder = freshWorkFolder() + QStringLiteral("/config");
    const QString path = folder + QStringLiteral("/settings.json");
    QDir().mkpath(folder);
    if (!noFile)
        writeFile(path, first);
    const std::optional<QByteArray> initial = noFile ? std::nullopt : std::optional(first);

    auto store = std::make_unique<FileKeyValueStore>(path);
    checkLoad(*store, folder, path, initial);

    // Saved and loaded again: the same values.
    if (!key.isEmpty() && !value.isUndefined() && (!initial || objectOf(*initial))) {
        store->setValue(key, value);
        check(store->value(key) == value, "a stored value reads back different", key);
        const FileKeyValueStore again(path);
        check(valuesOf(again) == valuesOf(*store), "settings read back different from what was saved",
              text(valuesOf(again)) + QStringLiteral("\n") + text(valuesOf(*store)));
    }
    if (change == Change::none)
        return 0;

    Settings settings(*store);
    Settings::setShared(&settings);
    KeyValueStore::setStandard(store.get());
    static AppModel* model = new AppModel(root() + QStringLiteral("/Pets"));
    std::unique_ptr<SettingsView> page;
    if (withPage)
        page = std::make_unique<SettingsView>(*model);
    if (change == Change::inPlaceAfterOwnSave)
        store->setValue(QStringLiteral("fuzz.own"), 1);
    QCoreApplication::processEvents();

    // Another program writes the file; our own watcher tells when the news is out.
    const QJsonObject before = valuesOf(*store);
    QFileSystemWatcher watcher({folder});
    if (QFileInfo::exists(path))
        watcher.addPath(path);
    bool noticed = false;
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, [&] { noticed = true; });
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, [&] { noticed = true; });
    if (change == Change::replaced) {
        writeFile(path + QStringLiteral(".new"), edit);
        QFile::remove(path);
        check(QFile::rename(path + QStringLiteral(".new"), path), "the replacement failed");
    } else {
        writeInPlace(path, edit);
    }
    const std::optional<QJsonObject> edited = objectOf(edit);
    waitUntil([&] { return edited ? valuesOf(*store) == *edited : noticed; }, 2000);
    waitUntil([] { return false; }, edited ? 0 : 20); // the store's own watcher had its turn
    if (edited)
        check(valuesOf(*store) == *edited, "a change to the watched settings file was missed",
              text(valuesOf(*store)) + QStringLiteral("\n") + text(*edited));
    else
        check(valuesOf(*store) == before, "a damaged change replaced the settings");
    check(readFile(path) == edit, "the changed settings file was rewritten or moved");
    if (page)
        checkPage(*page, *store);

    page.reset();
    KeyValueStore::setStandard(nullptr);
    Settings::setShared(nullptr);
    return 0;
}

/*
 * Tests FileKeyValueStore, which keeps a settings suite as a JSON object in a file and announces
 * each changed key through KeyValueStore's changed signal. Each change is written to disk at once.
 * A corrupt file is moved aside, while an unreadable one is left alone. A failed save keeps the
 * old file and is warned about once. The file is watched, so edits from other programs are
 * reloaded and kept by later saves. The helpers write files directly, pump the event loop until a
 * reload lands, and capture warnings through qInstallMessageHandler.
 */
#include "platform/FileKeyValueStore.h"
#include "support/DiskFull.h"
#include "support/NoReadOverride.h"
#include "support/TestEnv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <QCoreApplication>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <functional>

using zumbly::FileKeyValueStore;

namespace {

QString suiteFile(const QString& name) { return zumbly::testing::testRoot() + "/prefs/" + name + ".json"; }

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    // The parent folder is created first, because some tests write a suite before any store has
    // made the folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file closes when `f` goes out of scope, so the bytes are on disk once writeAll returns.
    f.write(bytes);
}

// Runs the event loop until the store holds `value` under `key`.
bool reloads(const FileKeyValueStore& store, const QString& key, const QJsonValue& value)
{
    // The store only picks up outside edits while events are processed. This loop does that in 50
    // ms slices for up to 10 seconds.
    const QDeadlineTimer deadline(10'000);
    while (store.value(key) != value && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return store.value(key) == value;
}

// The warnings logged while it lives (where a user who looks finds them).
class Warnings {
public:
    // Installing the handler returns the previous one, kept here and restored on destruction. The
    // shared list is cleared so each Warnings sees only its own messages.
    Warnings() : previous_(qInstallMessageHandler(&Warnings::take)) { taken().clear(); }
    ~Warnings() { qInstallMessageHandler(previous_); }
    QStringList all() const { return taken(); }

private:
    static QStringList& taken()
    {
        // The list is a function-local static because the handler is a plain function pointer and
        // cannot reach an instance.
        static QStringList list;
        return list;
    }
    static void take(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Only warnings are kept. Other message types are dropped, not passed on to the previous
        // handler.
        if (type == QtWarningMsg)
            taken() << text;
    }
    QtMessageHandler previous_;
};

} // namespace

TEST(FileKeyValueStore, ValuesKeepTheirTypesAcrossInstances)
{
    const QString path = suiteFile("roundtrip");
    // A bool, a double, a string with an emoji outside the BMP, an array and an empty string; each
    // must come back with the same JSON type.
    const QJsonValue values[] = {QJsonValue(true), QJsonValue(0.6), QJsonValue(QString::fromUtf8("Hey \U0001F44B")),
                                 QJsonValue(QJsonArray{"builtin.kitten", "A"}), QJsonValue(QString())};
    {
        FileKeyValueStore store(path);
        for (int i = 0; i < 5; ++i)
            store.setValue(QString("k%1").arg(i), values[i]);
        // k4 is set and then removed, so the second instance must not see it even though it was
        // saved once.
        store.remove("k4");
        EXPECT_TRUE(store.lastSaveSucceeded());
    }
    FileKeyValueStore again(path);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(again.value(QString("k%1").arg(i)), values[i]) << i;
    EXPECT_TRUE(again.value("k4").isUndefined());
    // Four keys remain: k0 to k3.
    EXPECT_EQ(again.keys().size(), 4);
}

TEST(FileKeyValueStore, EveryChangeIsOnDiskAtOnceAndSignalledOnce)
{
    const QString path = suiteFile("signals");
    FileKeyValueStore store(path);
    QStringList changed;
    QObject::connect(&store, &zumbly::KeyValueStore::changed, [&](const QString& key) { changed << key; });
    store.setValue("roam", false);
    // Setting an unchanged value and removing an absent key emit nothing, so `changed` holds roam
    // only once.
    store.setValue("roam", false); // same value: no change
    store.remove("absent");
    EXPECT_EQ(changed, QStringList{"roam"});
    // The file is read right after the call, without running the event loop, so the save must
    // already be done.
    EXPECT_EQ(QJsonDocument::fromJson(readAll(path)).object().value("roam"), QJsonValue(false));
    // No temporary files are left beside the suite.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"signals.json"});
}

TEST(FileKeyValueStore, CorruptFileIsMovedAsideAndReadAsEmpty)
{
    // Three kinds of damage: cut-off JSON, valid JSON that is not an object, and bytes that are
    // not UTF-8.
    for (const QByteArray& bad : {QByteArray("{\"roam\": fal"), QByteArray("[1, 2]"), QByteArray("\xff\xfe")}) {
        const QString dir = zumbly::testing::testRoot() + "/corrupt";
        // The folder is emptied for each case so that exactly one corrupt-* copy is expected.
        QDir(dir).removeRecursively();
        const QString path = dir + "/suite.json";
        writeAll(path, bad);
        Warnings warnings;
        FileKeyValueStore store(path);
        EXPECT_TRUE(store.keys().isEmpty()) << bad.toStdString();
        store.setValue("roam", true);
        const QStringList aside = QDir(dir).entryList({"suite.json.corrupt-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << bad.toStdString();
        // The warning names both the damaged path and the full path of the copy kept aside.
        EXPECT_EQ(warnings.all(), QStringList{QStringLiteral("The settings file %1 was damaged: it was kept as %2, and "
                                                             "the settings start over.")
                                                  .arg(path, dir + "/" + aside.first())});
        // The copy holds the damaged bytes unchanged, and the original name then holds the new
        // suite, as the next line reads back.
        EXPECT_EQ(readAll(dir + "/" + aside.first()), bad);
        EXPECT_EQ(FileKeyValueStore(path).value("roam"), QJsonValue(true));
    }
}

TEST(FileKeyValueStore, ClearRemovesTheWholeSuite)
{
    const QString path = suiteFile("clear");
    FileKeyValueStore store(path);
    store.setValue("a", 1);
    store.setValue("b", 2);
    QStringList changed;
    QObject::connect(&store, &zumbly::KeyValueStore::changed, [&](const QString& key) { changed << key; });
    store.clear();
    // The keys are sorted because clear gives no order for its announcements.
    changed.sort();
    EXPECT_EQ(changed, (QStringList{"a", "b"}));
    // Clearing deletes the file rather than writing an empty object.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(FileKeyValueStore(path).keys().isEmpty());
}

TEST(FileKeyValueStore, SuitesLiveInTheUsersConfigFolder)
{
    EXPECT_EQ(FileKeyValueStore::suitePath("com.example.App.testrun"),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                  + "/Zumbly/com.example.App.testrun.json");
    auto& standard = zumbly::KeyValueStore::standard();
    // The standard store must be a FileKeyValueStore whose file is the suite named by
    // appIdentifier.
    auto* file = dynamic_cast<FileKeyValueStore*>(&standard);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path(), FileKeyValueStore::suitePath(zumbly::KeyValueStore::appIdentifier()));
}

TEST(FileKeyValueStore, AFailedSaveKeepsTheFileOnDisk)
{
    const QString path = suiteFile("full");
    FileKeyValueStore store(path);
    // A first save while there is room gives `before` a real file to compare with.
    store.setValue("roam", false);
    const QByteArray before = readAll(path);
    Warnings warnings;
    {
        zumbly::testing::DiskFull full;
        // Both saves here fail, yet the single expected warning below shows that repeated failures
        // are reported only once.
        store.setValue("phrasesText", QString(200, 'x'));
        store.setValue("roam", true);
    }
    EXPECT_FALSE(store.lastSaveSucceeded());
    // Said once, with the reason, where a user who looks finds it.
    EXPECT_EQ(warnings.all(), QStringList{QStringLiteral("The settings couldn’t be saved to %1 (File too large); "
                                                         "changes stay until Zumbly quits unless a later save works.")
                                              .arg(path)});
    // The file keeps its last good bytes, and the listing, hidden files included, shows no
    // temporary file was left behind.
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"full.json"});
}

// A corrupt file is moved aside; one that cannot be read may be perfectly
// good, and is never moved or written over.
TEST(FileKeyValueStore, UnreadableIsLeftAloneWhereCorruptIsMovedAside)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        // WriteOwner alone makes the file unreadable to its owner.
        QFileDevice::Permissions mode;
        bool movedAside;
    };
    const QFileDevice::Permissions readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const Case cases[] = {
        {"corrupt", "{\"roam\": fal", readWrite, true},
        {"unreadable", "{\"roam\": false}", QFileDevice::WriteOwner, false},
    };
    for (const Case& c : cases) {
        const QString dir = zumbly::testing::testRoot() + "/" + c.what;
        const QString path = dir + "/suite.json";
        writeAll(path, c.bytes);
        ASSERT_TRUE(QFile::setPermissions(path, c.mode));
        {
            zumbly::testing::NoReadOverride asUser;
            FileKeyValueStore store(path);
            // In both cases the store starts from defaults.
            EXPECT_TRUE(store.keys().isEmpty()) << c.what; // defaults
            store.setValue("volume", 0.3);
            EXPECT_EQ(store.value("volume"), QJsonValue(0.3)) << c.what;
            // For the unreadable file the save does not succeed, yet the value set above still
            // reads back from memory.
            EXPECT_EQ(store.lastSaveSucceeded(), c.movedAside) << c.what;
        }
        const QStringList aside = QDir(dir).entryList({"suite.json.corrupt-*"}, QDir::Files);
        EXPECT_EQ(aside.size(), c.movedAside ? 1 : 0) << c.what;
        if (!c.movedAside) {
            // Once the store is gone, the unreadable file still holds the bytes it had.
            EXPECT_EQ(readAll(path), c.bytes) << c.what;
        }
    }
}

TEST(FileKeyValueStore, AFileThatBecomesReadableIsReadBeforeTheNextSave)
{
    const QString path = suiteFile("later");
    writeAll(path, "{\"roam\": false}");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    zumbly::testing::NoReadOverride asUser;
    FileKeyValueStore store(path);
    store.setValue("volume", 0.3);
    // Once the file is readable, the next save must read it first, so roam, which the store never
    // saw at construction, is kept.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    store.setValue("bubbles", false);
    EXPECT_TRUE(store.lastSaveSucceeded());
    const QJsonObject saved = QJsonDocument::fromJson(readAll(path)).object();
    EXPECT_EQ(saved.value("roam"), QJsonValue(false));
    EXPECT_EQ(saved.value("bubbles"), QJsonValue(false));
}

// Another program (or a second copy of the settings page) writes the file
// while we run: its values are read back, announced, and kept by our saves.
TEST(FileKeyValueStore, ChangesMadeByAnotherProgramAreReloadedAndKept)
{
    const QString path = suiteFile("shared");
    FileKeyValueStore store(path);
    store.setValue("roam", false);
    QStringList changed;
    QObject::connect(&store, &zumbly::KeyValueStore::changed, [&](const QString& key) { changed << key; });

    // Written in place, then replaced atomically, as editors and tools do.
    writeAll(path, "{\"roam\": false, \"volume\": 0.25}");
    // The in-place rewrite is reloaded, and only volume is announced, because roam kept its value.
    EXPECT_TRUE(reloads(store, "volume", 0.25));
    EXPECT_EQ(changed, QStringList{"volume"});

    // QSaveFile writes a temporary file and renames it over the suite, so the path now names a
    // different file than before.
    QSaveFile replaced(path);
    ASSERT_TRUE(replaced.open(QIODevice::WriteOnly));
    replaced.write("{\"roam\": false, \"volume\": 0.25, \"napAfter\": 12}");
    ASSERT_TRUE(replaced.commit());
    // A save straight after, before the event loop ran, keeps it too.
    store.setValue("bubbles", false);
    const QJsonObject saved = QJsonDocument::fromJson(readAll(path)).object();
    EXPECT_EQ(saved.value("napAfter"), QJsonValue(12));
    EXPECT_EQ(saved.value("volume"), QJsonValue(0.25));
    EXPECT_EQ(saved.value("bubbles"), QJsonValue(false));
    // The save also brought napAfter into memory.
    EXPECT_EQ(store.value("napAfter"), QJsonValue(12));
}

// The file is watched by what it is now: after each of our own saves (which
// replace it) and once another program has created it, an edit written in
// place is still seen.
TEST(FileKeyValueStore, EditsInPlaceAreSeenAfterSavesAndAfterTheFileAppears)
{
    struct Case {
        const char* what;
        std::function<void(FileKeyValueStore&, const QString& path)> before;
    };
    const Case cases[] = {
        {"after two saves of our own",
         [](FileKeyValueStore& store, const QString&) {
             store.setValue("roam", false);
             store.setValue("bubbles", false);
         }},
        {"after another program made the file",
         [](FileKeyValueStore& store, const QString& path) {
             writeAll(path, "{\"napAfter\": 3}");
             EXPECT_TRUE(reloads(store, "napAfter", 3));
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = suiteFile(QString("inplace%1").arg(++n));
        // The folder is made first because, in the second case, the store starts with no file at
        // all.
        QDir().mkpath(QFileInfo(path).absolutePath());
        FileKeyValueStore store(path);
        // Each case changes what the path names before the edits: our own saves replace the file,
        // or another program creates it.
        c.before(store, path);
        // There are two edits in a row, so the watch must still hold after the first reload.
        for (const double volume : {0.25, 0.5}) {
            writeAll(path, QJsonDocument(QJsonObject{{"volume", volume}}).toJson());
            EXPECT_TRUE(reloads(store, "volume", volume)) << volume;
        }
    }
}

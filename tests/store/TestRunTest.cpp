// Each case runs in its own process, so each sees TestRun's first use.
#include "platform/FileKeyValueStore.h"
#include "store/Settings.h"
#include "store/Sound.h"
#include "store/SoundError.h"
#include "store/TestRun.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace TestRun = zumbly::TestRun;
using zumbly::KeyValueStore;
using zumbly::Settings;

namespace {
// Writes the four bytes "data"; the contents do not matter, only that a file exists.
void writeFile(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("data");
}

// The data folder's name carries this process's id, so each test process gets its own folder.
QString expectedDataDir()
{
    return QDir::tempPath() + "/zumbly-testrun-" + QString::number(QCoreApplication::applicationPid());
}
} // namespace

// With neither variable set, the run is not automatic: pets and sounds go under the user's data
// location in a "Zumbly" folder, and shared settings use the standard store.
TEST(TestRun, OrdinaryRunUsesTheUsersStores)
{
    ::unsetenv("ZUMBLY_SNAPSHOT_DIR");
    ::unsetenv("ZUMBLY_SELFTEST");
    EXPECT_FALSE(TestRun::isAutomatic());
    EXPECT_FALSE(TestRun::dataDir().has_value());
    const QString support = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Zumbly";
    EXPECT_EQ(TestRun::storageFolder("Pets"), support + "/Pets");
    EXPECT_EQ(zumbly::Sound::customFolder(), support + "/Sounds");
    EXPECT_EQ(&Settings::shared().d(), &KeyValueStore::standard());
}

// An empty ZUMBLY_SNAPSHOT_DIR still counts as set and makes the run automatic. The environment is
// read only once, at first use, so later setenv and unsetenv calls change no answer: the self-test
// folder stays absent and the snapshot folder stays present.
TEST(TestRun, EmptySnapshotValueCountsAndLaterChangesAreNotSeen)
{
    ::unsetenv("ZUMBLY_SELFTEST");
    ::setenv("ZUMBLY_SNAPSHOT_DIR", "", 1);
    ASSERT_TRUE(TestRun::snapshotDir().has_value());
    EXPECT_EQ(*TestRun::snapshotDir(), "");
    EXPECT_TRUE(TestRun::isAutomatic());
    EXPECT_EQ(TestRun::dataDir(), expectedDataDir());

    ::setenv("ZUMBLY_SELFTEST", "/tmp/out", 1);
    ::unsetenv("ZUMBLY_SNAPSHOT_DIR");
    EXPECT_FALSE(TestRun::selfTestDir().has_value());
    EXPECT_TRUE(TestRun::snapshotDir().has_value());
}

// A self-test run gives shared settings a store of their own, saved under the app identifier with
// ".testrun" added, so its writes never reach the standard store. Its data folder is created with
// mode 0700.
TEST(TestRun, AutomaticRunKeepsSettingsAndDataApart)
{
    ::setenv("ZUMBLY_SELFTEST", "/tmp/out", 1);
    EXPECT_EQ(TestRun::selfTestDir(), "/tmp/out");
    KeyValueStore& suite = Settings::shared().d();
    ASSERT_NE(&suite, &KeyValueStore::standard());
    suite.setValue("roam", false);
    EXPECT_FALSE(Settings::shared().roam());
    EXPECT_FALSE(KeyValueStore::standard().contains("roam"));
    EXPECT_TRUE(QFile::exists(zumbly::FileKeyValueStore::suitePath(KeyValueStore::appIdentifier() + ".testrun")));

    EXPECT_EQ(TestRun::storageFolder("Pets"), expectedDataDir() + "/Pets");
    struct stat st {};
    // lstat, so a symbolic link at this path is seen as a link instead of being followed.
    ASSERT_EQ(::lstat(QFile::encodeName(expectedDataDir()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    TestRun::removeDataDir();
    EXPECT_FALSE(QFileInfo::exists(expectedDataDir()));
}

// A symbolic link already planted at the data folder's path makes storageFolder() return an empty
// string. Listing then finds nothing, import throws, and removeDataDir() leaves the link target's
// files in place.
TEST(TestRun, PlantedDataFolderIsNeverWritten)
{
    ::setenv("ZUMBLY_SELFTEST", "/tmp/out", 1);
    const QString victim = zumbly::testing::testRoot() + "/victim";
    QDir().mkpath(victim);
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(expectedDataDir()).constData()), 0);

    EXPECT_EQ(TestRun::storageFolder("Sounds"), "");
    EXPECT_TRUE(zumbly::Sound::customFiles().isEmpty());
    const QString source = zumbly::testing::testRoot() + "/meow.mp3";
    writeFile(source);
    EXPECT_THROW(zumbly::Sound::importFile(source), zumbly::SoundError);
    writeFile(victim + "/precious.txt");
    TestRun::removeDataDir();
    EXPECT_EQ(QDir(victim).entryList(QDir::Files), QStringList{"precious.txt"});
}

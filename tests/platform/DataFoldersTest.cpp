/*
 * Tests DataFolders: where the application's data lives, and how ensurePrivateFolder creates or
 * accepts a folder that only the current user can use. The cases build real folders, links and
 * files under testRoot. Modes are read with lstat, so a link is seen as a link.
 */
#include "platform/DataFolders.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using zumbly::DataFolders::ensurePrivateFolder;

namespace {
mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    // Only the permission bits are kept, so 0700 compares without the file-type bits. A failed
    // lstat leaves the zeroed struct and gives 0.
    return st.st_mode & 07777;
}
} // namespace

TEST(DataFolders, ApplicationSupportIsTheGenericDataFolder)
{
    EXPECT_EQ(zumbly::DataFolders::applicationSupport(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Zumbly");
}

TEST(DataFolders, NewPrivateFolderIsOwnerOnlyWhateverTheUmask)
{
    // With umask 0 nothing is masked off, so a mode of 0700 afterwards must come from
    // ensurePrivateFolder itself.
    const mode_t old = ::umask(0);
    const QString path = zumbly::testing::testRoot() + "/private";
    EXPECT_TRUE(ensurePrivateFolder(path));
    ::umask(old);
    EXPECT_EQ(modeOf(path), 0700u);
    EXPECT_TRUE(ensurePrivateFolder(path)); // our own folder is reused
}

TEST(DataFolders, PlantedPathsAreRefused)
{
    const QString root = zumbly::testing::testRoot();
    const QString target = root + "/victim";
    QDir().mkpath(target);

    const QString link = root + "/link";
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_FALSE(ensurePrivateFolder(link));

    const QString file = root + "/file";
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_FALSE(ensurePrivateFolder(file));

    const QString open = root + "/open";
    QDir().mkpath(open);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    EXPECT_FALSE(ensurePrivateFolder(open));

    // A missing parent and an empty path both fail rather than create anything.
    EXPECT_FALSE(ensurePrivateFolder(root + "/no/parent"));
    EXPECT_FALSE(ensurePrivateFolder(QString()));
}

TEST(DataFolders, SomeoneElsesFolderIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    const QString path = zumbly::testing::testRoot() + "/theirs";
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), 0700);
    // Only root can chown to another user id. The folder then has the right mode but the wrong
    // owner.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    EXPECT_FALSE(ensurePrivateFolder(path));
}

#include "kit/LauncherEntry.h"

#include "platform/DesktopEntry.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

using quorix::Bundle;
using quorix::LauncherEntry;
using Outcome = LauncherEntry::Outcome;

namespace {

const QString kId = QStringLiteral("org.example.Pets");

const QByteArray kTemplate = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Pets\n"
                             "Comment=Pets on the desktop\n"
                             "Icon=org.example.Pets\n"
                             "Exec=pets\n"
                             "TryExec=pets\n"
                             "Categories=Game;Amusement;\n";

void put(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Changes when a file is replaced, not when it is only read.
ino_t inode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QString userIcon(const QString& size)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/icons/hicolor/" + size
        + "/apps/" + kId + ".png";
}

// A bundle with its own desktop entry and two icon sizes, in a folder whose
// name has a space.
struct LauncherEntryTest : ::testing::Test {
    QString folder = zumbly::testing::testRoot() + "/My Apps/Pets.app";

    void SetUp() override
    {
        put(folder + "/Info.json", R"({"CFBundleIdentifier": "org.example.Pets", "CFBundleName": "Pets"})");
        put(folder + "/bin/pets", "#!/bin/sh\n");
        put(folder + "/share/applications/" + kId + ".desktop", kTemplate);
        put(folder + "/share/icons/hicolor/16x16/apps/" + kId + ".png", "small");
        put(folder + "/share/icons/hicolor/48x48/apps/" + kId + ".png", "large");
    }
    Outcome launch() const { return LauncherEntry::refresh(*Bundle::open(folder), program()); }
    QString program() const { return folder + "/bin/pets"; }
    QString entry() const { return LauncherEntry::entryPath(kId); }
    std::optional<QString> entryValue(const char* key) const
    {
        return zumbly::DesktopEntry::value(QString::fromUtf8(contents(entry())), key);
    }
};

TEST_F(LauncherEntryTest, FirstLaunchListsTheBundleWithItsIcons)
{
    EXPECT_EQ(launch(), Outcome::Written);
    const auto exec = entryValue("Exec");
    ASSERT_TRUE(exec);
    EXPECT_EQ(zumbly::DesktopEntry::execProgram(*exec), program());
    EXPECT_EQ(entryValue("TryExec"), program());
    for (const char* key : {"Name", "Comment", "Icon", "Categories"})
        EXPECT_EQ(entryValue(key), zumbly::DesktopEntry::value(QString::fromUtf8(kTemplate), key)) << key;
    EXPECT_EQ(contents(userIcon("16x16")), "small");
    EXPECT_EQ(contents(userIcon("48x48")), "large");

    if (QStandardPaths::findExecutable("desktop-file-validate").isEmpty())
        GTEST_SKIP() << "needs desktop-file-validate (scripts/setup installs it)";
    QProcess validate;
    validate.start("desktop-file-validate", {entry()});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().constData();
}

// Launching again writes nothing; a moved bundle takes the entry with it;
// a new icon in the bundle (an update) reaches the user's theme.
TEST_F(LauncherEntryTest, RewritesOnlyWhatChanged)
{
    ASSERT_EQ(launch(), Outcome::Written);
    const ino_t entryBefore = inode(entry());
    const ino_t iconBefore = inode(userIcon("16x16"));
    EXPECT_EQ(launch(), Outcome::Kept);
    EXPECT_EQ(inode(entry()), entryBefore);
    EXPECT_EQ(inode(userIcon("16x16")), iconBefore);

    // A backslash in the path: quoted for Exec and escaped as a string value.
    const QString moved = zumbly::testing::testRoot() + "/Else\\where/Pets.app";
    ASSERT_TRUE(QDir().mkpath(zumbly::testing::testRoot() + "/Else\\where"));
    ASSERT_TRUE(QDir().rename(folder, moved));
    folder = moved;
    EXPECT_EQ(launch(), Outcome::Written);
    EXPECT_EQ(zumbly::DesktopEntry::execProgram(entryValue("Exec").value_or("")), program());
    EXPECT_EQ(entryValue("TryExec"), program());
    EXPECT_EQ(inode(userIcon("16x16")), iconBefore) << "the same icon copied again";

    put(folder + "/share/icons/hicolor/16x16/apps/" + kId + ".png", "new look");
    EXPECT_EQ(launch(), Outcome::Kept);
    EXPECT_EQ(contents(userIcon("16x16")), "new look");
}

// The user's own changes and entries are theirs: an entry edited by hand
// that still runs this bundle stays as edited; one that runs anything but a
// bundle's program is not touched, nor are the icons.
TEST_F(LauncherEntryTest, KeepsWhatTheUserMade)
{
    ASSERT_EQ(launch(), Outcome::Written);
    const QByteArray edited = contents(entry()).replace("Name=Pets", "Name=My Pets");
    put(entry(), edited);
    EXPECT_EQ(launch(), Outcome::Kept);
    EXPECT_EQ(contents(entry()), edited);

    QFile::remove(userIcon("16x16"));
    for (const QByteArray& own : {QByteArray("[Desktop Entry]\nName=Pets\nExec=/usr/local/bin/pets-wrapper --quiet\n"),
                                  QByteArray("[Desktop Entry]\nName=Pets\n")}) {
        put(entry(), own);
        EXPECT_EQ(launch(), Outcome::Foreign) << own.constData();
        EXPECT_EQ(contents(entry()), own);
        EXPECT_FALSE(QFile::exists(userIcon("16x16")));
    }
}

TEST_F(LauncherEntryTest, ABundleWithoutItsOwnEntryWritesNothing)
{
    QFile::remove(folder + "/share/applications/" + kId + ".desktop");
    EXPECT_EQ(launch(), Outcome::NoTemplate);
    EXPECT_FALSE(QFile::exists(entry()));
    EXPECT_FALSE(QFile::exists(userIcon("16x16")));
}

} // namespace

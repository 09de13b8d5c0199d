#include "platform/DesktopEntry.h"
#include "platform/KeyValueStore.h"
#include "platform/LoginItem.h"

#include "support/DiskFull.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using zumbly::LoginItem;
namespace DesktopEntry = zumbly::DesktopEntry;

namespace {

QByteArray entry()
{
    QFile f(LoginItem::entryPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(LoginItem, EnableWritesEntryAndDisableRemovesIt)
{
    EXPECT_FALSE(LoginItem::isEnabled());
    LoginItem::setEnabled(true, QStringLiteral("/opt/zumbly/bin/zumbly"));
    EXPECT_TRUE(LoginItem::isEnabled());
    EXPECT_TRUE(entry().contains("\nExec=\"/opt/zumbly/bin/zumbly\" --autostart\n")) << entry().constData();
    EXPECT_TRUE(entry().startsWith("[Desktop Entry]\n"));
    LoginItem::setEnabled(false, QString());
    EXPECT_FALSE(LoginItem::isEnabled());
    EXPECT_FALSE(QFile::exists(LoginItem::entryPath()));
    LoginItem::setEnabled(false, QString()); // already off: no error
}

// Session settings list the entry with the app's icon and comment; the
// desktop's own checker accepts it, awkward path and all.
TEST(LoginItem, EntryCarriesIconAndCommentAndValidates)
{
    LoginItem::setEnabled(true, QStringLiteral("/home/a b/Zumbly.app/bin/zumbly"));
    EXPECT_TRUE(entry().contains("\nIcon=" + zumbly::KeyValueStore::appIdentifier().toUtf8() + "\n"))
        << entry().constData();
    // The launcher entry's comment, as installs carry it.
    QFile launcher(QStringLiteral(ZUMBLY_SOURCE_DIR "/data/desktop-entry.in"));
    ASSERT_TRUE(launcher.open(QIODevice::ReadOnly));
    const auto comment = zumbly::DesktopEntry::value(QString::fromUtf8(launcher.readAll()), "Comment");
    ASSERT_TRUE(comment);
    EXPECT_EQ(zumbly::DesktopEntry::value(QString::fromUtf8(entry()), "Comment"), comment) << entry().constData();
    if (QStandardPaths::findExecutable("desktop-file-validate").isEmpty())
        GTEST_SKIP() << "needs desktop-file-validate (scripts/setup installs it)";
    QProcess validate;
    validate.start("desktop-file-validate", {LoginItem::entryPath()});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().constData();
    EXPECT_TRUE(validate.readAllStandardOutput().isEmpty());
}

// Re-enabling on a full disk must fail loudly and keep the entry that works.
TEST(LoginItem, AFailedWriteKeepsTheEntryOnDisk)
{
    LoginItem::setEnabled(true, QStringLiteral("/opt/zumbly/bin/zumbly"));
    const QByteArray before = entry();
    {
        zumbly::testing::DiskFull full;
        EXPECT_THROW(LoginItem::setEnabled(true, QStringLiteral("/elsewhere/zumbly")), std::runtime_error);
    }
    EXPECT_EQ(entry(), before);
}

TEST(LoginItem, HiddenEntryCountsAsDisabled)
{
    LoginItem::setEnabled(true, QStringLiteral("/usr/bin/zumbly"));
    QFile f(LoginItem::entryPath());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("Hidden=true\n");
    f.close();
    EXPECT_FALSE(LoginItem::isEnabled());
}

// A moved bundle: the entry follows this launch's program when the one it
// runs is gone, and only then; entries not ours, or turned off, stay as
// they are.
TEST(LoginItem, FollowsAProgramThatMoved)
{
    const QString here = QCoreApplication::applicationFilePath();
    const QString ours = QStringLiteral("[Desktop Entry]\nType=Application\nName=Zumbly\nExec=%1\nX-Mine=kept\n");
    const struct {
        const char* what;
        QString text; // the entry before; empty: none
        bool follows;
    } cases[] = {
        {"gone", ours.arg(LoginItem::execLine("/gone/Zumbly.app/bin/zumbly")), true},
        {"still there", ours.arg(LoginItem::execLine(here)), false},
        {"another copy, still there", ours.arg(LoginItem::execLine("/bin/sh")), false},
        {"not ours", ours.arg(DesktopEntry::execValue("/gone/other")), false},
        {"turned off", ours.arg(LoginItem::execLine("/gone/zumbly")) + "Hidden=true\n", false},
        {"none", QString(), false},
    };
    for (const auto& c : cases) {
        QFile::remove(LoginItem::entryPath());
        LoginItem::setEnabled(true, here); // makes the folder
        QFile::remove(LoginItem::entryPath());
        if (!c.text.isEmpty()) {
            QFile f(LoginItem::entryPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.text.toUtf8());
        }
        const QByteArray before = entry();
        EXPECT_EQ(LoginItem::follow("/new place/zumbly"), c.follows) << c.what;
        if (c.follows) {
            EXPECT_EQ(entry(), QString(c.text).replace(LoginItem::execLine("/gone/Zumbly.app/bin/zumbly"),
                                                       LoginItem::execLine("/new place/zumbly")).toUtf8())
                << c.what;
            EXPECT_TRUE(LoginItem::isEnabled());
        } else {
            EXPECT_EQ(entry(), before) << c.what;
        }
    }
}

// What a desktop session does with Exec: undo the string escapes, then split
// the quoted argument. sh follows the same rules inside double quotes.
TEST(LoginItem, ExecQuotingSurvivesAwkwardPaths)
{
    const struct {
        QString path;
        QString exec;
    } cases[] = {
        {"/home/a/zumbly", R"("/home/a/zumbly" --autostart)"},
        {"/home/a b/zumbly", R"("/home/a b/zumbly" --autostart)"},
        {"/x/$HOME/`id`/z", R"("/x/\\$HOME/\\`id\\`/z" --autostart)"},
        {"/x/100%/z", R"("/x/100%%/z" --autostart)"},
        {R"(/x/q"uote\z)", R"("/x/q\\"uote\\\\z" --autostart)"},
    };
    for (const auto& c : cases) {
        const QString exec = LoginItem::execLine(c.path);
        EXPECT_EQ(exec, c.exec) << c.path.toStdString();
        // Unescape the string level (\\ -> \) and field codes (%% -> %), then
        // let sh split it: the program path must come back unchanged.
        QString command = exec;
        command.replace(QStringLiteral("\\\\"), QStringLiteral("\\")).replace(QStringLiteral("%%"), QStringLiteral("%"));
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"), {"-c", "printf '%s|' " + command});
        ASSERT_TRUE(sh.waitForFinished());
        EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()), c.path + "|--autostart|") << c.path.toStdString();
    }
}

} // namespace

/*
 * Checks AtomicFile against the real file system. writeAt must replace a file's bytes whole, keep
 * an existing file's mode, follow a chain of symbolic links to the file it finally replaces, and
 * accept a name that is not UTF-8. A failing write must leave the old file and the folder's
 * listing as they were. Each case works in its own folder under testRoot. The helpers read bytes,
 * modes and listings through POSIX calls, so the checks see what the file system holds rather than
 * what Qt reports.
 */
#include "platform/AtomicFile.h"
#include "support/DiskFull.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile = zumbly::AtomicFile;
using zumbly::testing::testRoot;

namespace {

// Converts a path to the bytes QFile would hand to the file system, so the POSIX calls below see
// the same name Qt uses.
QByteArray local(const QString& path) { return QFile::encodeName(path); }

QByteArray contents(const QByteArray& path)
{
    QFile file;
    // The file is opened by open(2) on the raw bytes so that a name that does not decode can still
    // be read. The descriptor is then handed to QFile, which closes it (AutoCloseHandle). The
    // "<missing>" marker can never equal the expected contents.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return "<missing>";
    return file.readAll();
}

mode_t modeOf(const QByteArray& path)
{
    struct stat st {};
    // lstat does not follow links, so a link reports its own type. A path that cannot be stat'ed
    // gives 0, which no expected mode equals.
    return ::lstat(path.constData(), &st) == 0 ? st.st_mode : 0;
}

// Every name in `folder` as the file system holds it, hidden ones included.
std::set<std::string> entries(const QString& folder)
{
    std::set<std::string> names;
    // readdir lists every raw name, so a leftover temporary file, hidden or not, shows up in the
    // comparison.
    if (DIR* dir = ::opendir(local(folder).constData())) {
        while (const dirent* entry = ::readdir(dir))
            names.insert(entry->d_name);
        ::closedir(dir);
    }
    // The . and .. entries are dropped so the set holds only real entries.
    names.erase(".");
    names.erase("..");
    return names;
}

} // namespace

TEST(AtomicFile, ReplacesTheFileWholeKeepingItsModeAndItsLinks)
{
    // Each case prepares the folder with `before`, writes `name`, then checks the bytes and mode
    // at `target`. The target differs from the name only when links lead elsewhere.
    struct Case {
        const char* what;
        std::function<void(const QByteArray& folder)> before; // makes what `name` names
        QByteArray name;                                       // written, in the folder
        QByteArray target;                                     // where the bytes land
        mode_t mode;                                           // of the target afterwards
    };
    const Case cases[] = {
        {"a new file gets what the umask leaves", [](const QByteArray&) {}, "f", "f", S_IFREG | 0644},
        {"a replaced file keeps its mode",
         [](const QByteArray& folder) {
             QFile old(QFile::decodeName(folder + "/f"));
             ASSERT_TRUE(old.open(QIODevice::WriteOnly));
             old.write("old");
             old.close();
             // A new file would get 0644 under umask 022, so ending at 0640 shows the mode was
             // kept from the old file.
             ASSERT_EQ(::chmod((folder + "/f").constData(), 0640), 0);
         },
         "f", "f", S_IFREG | 0640},
        {"a chain of links leads to the file it replaces",
         [](const QByteArray& folder) {
             ASSERT_EQ(::mkdir((folder + "/real").constData(), 0755), 0);
             // This builds f -> middle -> real/t. The final target does not exist yet, so writeAt
             // has to create real/t inside the real folder.
             ASSERT_EQ(::symlink("real/t", (folder + "/middle").constData()), 0);
             ASSERT_EQ(::symlink("middle", (folder + "/f").constData()), 0);
         },
         "f", "real/t", S_IFREG | 0644},
        {"a name that is not UTF-8", [](const QByteArray&) {}, "caf\xe9", "caf\xe9", S_IFREG | 0644},
    };
    // Fixing the umask at 022 makes the new-file mode 0644 whatever the environment had; the
    // previous umask is restored after the loop.
    const mode_t umask = ::umask(022);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh folder, replace1 to replace4, so no case sees another's files.
        const QString folder = testRoot() + QString("/replace%1").arg(++n);
        ASSERT_TRUE(QDir().mkpath(folder));
        c.before(local(folder));
        QString error;
        // The listing is taken after `before` ran, so the links and the old file count as already
        // present.
        const auto before = entries(folder);
        // The path is passed as raw bytes, which is how the non-UTF-8 name reaches the file system
        // unchanged.
        ASSERT_TRUE(AtomicFile::writeAt(local(folder) + "/" + c.name, "new bytes", &error)) << error.toStdString();
        EXPECT_EQ(contents(local(folder) + "/" + c.target), "new bytes");
        EXPECT_EQ(modeOf(local(folder) + "/" + c.target), c.mode);
        // Nothing is left beside it; links stay links.
        auto expected = before;
        // Only the written name may be new. For a name that already existed the set stays the
        // same, so any file left beside it makes the two sets differ.
        expected.insert(c.name.toStdString());
        EXPECT_EQ(entries(folder), expected);
    }
    ::umask(umask);
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNothingElse)
{
    const QString folder = testRoot() + "/failing";
    // The subfolder here and the FIFO below give paths that exist but are not regular files.
    ASSERT_TRUE(QDir().mkpath(folder + "/a folder"));
    const QString file = folder + "/f";
    // The file is written while the disk still has room, so "old" is what every failing case must
    // leave behind.
    ASSERT_TRUE(AtomicFile::write(file, "old"));
    ASSERT_EQ(::mkfifo(local(folder + "/pipe").constData(), 0600), 0);

    struct Case {
        const char* what;
        QString path;
        QString error;
    };
    const Case cases[] = {
        {"a folder", folder + "/a folder", "Not a regular file"},
        {"a pipe", folder + "/pipe", "Not a regular file"},
        {"a full disk", file, "File too large"},
        {"a folder that does not exist", folder + "/none/f", "No such file or directory"},
    };
    // The listing is taken once, after the FIFO and the old file exist. Every case must leave
    // exactly this listing, so a failed write may leave no temporary file.
    const auto before = entries(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        {
            // The disk is full for every case, not only the third. Since each error text is
            // compared exactly, the other cases must report their own reason, not File too large.
            zumbly::testing::DiskFull full;
            EXPECT_FALSE(AtomicFile::write(c.path, QByteArray(100, 'x'), &error));
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(contents(local(file)), "old");
        EXPECT_EQ(entries(folder), before);
    }
}

/*
 * Drives Updater::stage with zips built in memory by makeZip and checks which app folder it
 * returns under root/version, what it clears from the staging root, and the text it throws for
 * archives it refuses. The entry helpers fix the modes: 0644 for files, 0755 for folders, 0777 for
 * links, with a link's data as its target. Messages are compared as exact strings, so changing a
 * message in the updater means changing these tables.
 */
#include "UpdateFixture.h"

#include "kit/update/UpdateError.h"
#include "kit/update/Updater.h"
#include "support/DiskFull.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#include <gtest/gtest.h>

using namespace quorix;
using namespace quorix::testing;

namespace {

ZipEntry fileEntry(const char* name, QByteArray data = "x") { return {ZipEntry::Type::File, name, data, 0644}; }
ZipEntry dirEntry(const char* name) { return {ZipEntry::Type::Dir, name, {}, 0755}; }
ZipEntry linkEntry(const char* name, const char* target) { return {ZipEntry::Type::Symlink, name, target, 0777}; }

} // namespace

TEST(Staging, TakesTheFirstRealAppFolderInNameOrder)
{
    const QString root = zumbly::testing::testRoot() + QStringLiteral("/staging");
    struct Case {
        const char* what;
        QList<ZipEntry> entries;
        QString app; // empty: no app
    };
    // The rows expect only a real folder directly under the archive root whose name ends in .app
    // to count, taken in name order, so A.app wins although B.app comes first in the archive.
    const Case cases[] = {
        {"sorted by name", {dirEntry("B.app"), fileEntry("B.app/x"), dirEntry("A.app"), fileEntry("A.app/x")}, "A.app"},
        {"a link named .app is skipped", {dirEntry("B.app"), linkEntry("0.app", "B.app")}, "B.app"},
        {"a file named .app is skipped", {fileEntry("0.app"), dirEntry("C.app")}, "C.app"},
        {"inside a folder only", {dirEntry("Release"), dirEntry("Release/Zumbly.app")}, ""},
        {"nothing", {fileEntry("readme.txt")}, ""},
        {"links inside the folder are fine", {dirEntry("Z.app"), dirEntry("Z.app/lib"), linkEntry("Z.app/lib/a.so", "../lib/b.so")},
         "Z.app"},
    };
    for (const Case& c : cases) {
        try {
            const QString staged = Updater::stage(makeZip(c.entries), QStringLiteral("2.0"), root);
            EXPECT_EQ(staged, root + QStringLiteral("/2.0/") + c.app) << c.what;
        } catch (const UpdateError& e) {
            EXPECT_TRUE(c.app.isEmpty()) << c.what;
            EXPECT_EQ(e.message(), UpdateError::NoApp) << c.what;
        }
    }
}

TEST(Staging, EmptiesTheRootAndCapsTheUnpackedSize)
{
    const QString root = zumbly::testing::testRoot() + QStringLiteral("/staging");
    Updater::stage(makeZip({dirEntry("A.app"), fileEntry("A.app/x")}), QStringLiteral("1.1"), root);
    Updater::stage(makeZip({dirEntry("A.app"), fileEntry("A.app/x")}), QStringLiteral("1.2"), root);
    // After staging 1.2 the 1.1 folder is gone: only the latest version stays under root.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"1.2"});

    // Zeros pack small but unpack to their full size.
    const QByteArray zeros(2 << 20, '\0');
    // 2 << 20 is 2 MiB of zeros, which must pack under 64 KiB; so the 1 MiB cap (1 << 20) can only
    // trip on the unpacked size, and the 4 MiB cap lets it through.
    const QByteArray zip = makeZip({dirEntry("A.app"), fileEntry("A.app/big", zeros)});
    ASSERT_LT(zip.size(), 64 << 10);
    EXPECT_THROW(Updater::stage(zip, QStringLiteral("1.3"), root, 1 << 20), std::runtime_error);
    EXPECT_NO_THROW(Updater::stage(zip, QStringLiteral("1.3"), root, 4 << 20));
}

TEST(Staging, AFullDiskStopsTheUnpackingAndSaysSo)
{
    const QString root = zumbly::testing::testRoot() + QStringLiteral("/staging");
    // Each byte is the top eight bits of the index times a constant in 32-bit unsigned arithmetic,
    // so the 1 MiB entry barely compresses and its full size has to be written.
    QByteArray noise(1 << 20, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 24);
    const QByteArray zip = makeZip({dirEntry("A.app"), fileEntry("A.app/big", noise)});
    std::optional<QString> refusal;
    {
        // The limit is 256 KiB (256 << 10), a quarter of the entry; the block closes before the
        // checks, so full is gone when they run.
        zumbly::testing::DiskFull full(256 << 10);
        try {
            Updater::stage(zip, QStringLiteral("1.1"), root);
        } catch (const std::runtime_error& e) {
            refusal = QString::fromStdString(e.what());
        }
    }
    ASSERT_TRUE(refusal) << "staged on a full disk";
    // The expected text names the entry and carries the system's error string for the failed
    // write.
    EXPECT_EQ(*refusal, QStringLiteral("The archive entry “A.app/big” couldn’t be written (File too large)."));
}

namespace {

// The zip with the uncompressed size of entry `index` replaced in its local
// header and in the central directory: what the archive declares, whatever
// its data holds.
QByteArray declaringSize(QByteArray zip, int index, quint32 size)
{
    // patch finds the index-th occurrence of a signature by searching again from one past each
    // hit, then writes size as four little-endian bytes at the given offset; with index 1 the
    // first entry's header is skipped and the second's is changed.
    const auto patch = [&](const QByteArray& signature, int offset) {
        qsizetype at = -1;
        for (int i = 0; i <= index; ++i)
            at = zip.indexOf(signature, at + 1);
        ASSERT_GE(at, 0);
        for (int b = 0; b < 4; ++b)
            zip[at + offset + b] = char((size >> (8 * b)) & 0xff);
    };
    // In the zip format the uncompressed size sits 22 bytes into a local file header and 24 bytes
    // into a central directory header.
    patch(QByteArray("PK\x03\x04", 4), 22);
    patch(QByteArray("PK\x01\x02", 4), 24);
    return zip;
}

} // namespace

// Entries a signed archive could still carry by mistake or malice: links
// that lead out once the file system follows them, and files whose declared
// size is not what they hold.
TEST(Staging, ArchiveEntriesThatLeadOutOrSwellAreRefused)
{
    const QString root = zumbly::testing::testRoot() + QStringLiteral("/staging");
    const QList<ZipEntry> chain = {dirEntry("a"), dirEntry("a/b"), dirEntry("a/b/c")};
    struct Case {
        const char* what;
        QByteArray zip;
        const char* refusal; // nullptr: staged
    };
    // The rows expect a link to be judged by where it finally leads, whatever the order entries
    // are staged in. In the one row that stages, a/b/c/s leads to the root, a/t to a/b, and
    // A.app/up through a/t/c/s back to A.app. The declared 0xF0000000 bytes exceed the
    // 1073741824-byte cap, while 4096 declared for four real bytes marks the entry as damaged.
    const Case cases[] = {
        {"a link in the root itself climbing out", makeZip({dirEntry("A.app"), linkEntry("./link", "../outside")}),
         "The archive link “./link” points outside the update folder."},
        {"through a link staged before it",
         makeZip(chain + QList<ZipEntry>{linkEntry("a/b/c/s", "../../.."), linkEntry("t", "a/b/c/s/../../../x"),
                                         dirEntry("A.app")}),
         "The archive link “t” points outside the update folder."},
        {"through a link staged after it",
         makeZip(chain + QList<ZipEntry>{linkEntry("t", "a/b/c/s/../../../x"), linkEntry("a/b/c/s", "../../.."),
                                         dirEntry("A.app")}),
         "The archive link “t” points outside the update folder."},
        // The link L is checked while it leads into a/b; a folder put in
        // its place afterwards makes "L/../.." climb out of the root.
        {"a link replaced by a folder after a link through it was checked",
         makeZip({dirEntry("a"), dirEntry("a/b"), linkEntry("L", "a/b"), linkEntry("t", "L/../.."), dirEntry("L"),
                  dirEntry("A.app")}),
         "The archive link “t” points outside the update folder."},
        {"links that go round in circles", makeZip({dirEntry("A.app"), linkEntry("A.app/l1", "l2"), linkEntry("A.app/l2", "l1")}),
         "The archive link “A.app/l1” points outside the update folder."},
        {"links through links that stay inside",
         makeZip(chain + QList<ZipEntry>{linkEntry("a/b/c/s", "../../.."), linkEntry("a/t", "../a/b/c/s/a/b"),
                                         dirEntry("A.app"), linkEntry("A.app/up", "../a/t/c/s/A.app")}),
         nullptr},
        {"a file declaring 4 GB", declaringSize(makeZip({dirEntry("A.app"), fileEntry("A.app/big", "tiny")}), 1, 0xF0000000u),
         "The archive unpacks to more than 1073741824 bytes."},
        {"a file declaring more than it holds",
         declaringSize(makeZip({dirEntry("A.app"), fileEntry("A.app/short", "tiny")}), 1, 4096),
         "The archive entry “A.app/short” is damaged."},
    };
    for (const Case& c : cases) {
        try {
            Updater::stage(c.zip, QStringLiteral("2.0"), root);
            EXPECT_EQ(c.refusal, nullptr) << c.what;
        } catch (const std::runtime_error& e) {
            // A nullptr refusal is compared as an empty string, so a row expected to stage that
            // throws shows its message against "".
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.refusal ? c.refusal : "")) << c.what;
        }
    }
}

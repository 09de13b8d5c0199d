/*
 * Tests Updater::stage, which unpacks a zip archive into a folder named after the version under a
 * staging root. It returns the path of the app folder it picked, or throws UpdateError with NoApp.
 * The first test drives a table of archives through that choice. The second checks that staging
 * clears older versions from the root and that the optional size cap counts unpacked bytes.
 */
#include "UpdateFixture.h"

#include "kit/UpdateError.h"
#include "kit/Updater.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quorix;
using namespace quorix::testing;

namespace {

// Files default to one byte of data with mode 0644, folders get 0755, and a link stores its target
// as its data.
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
    // Only a top-level folder whose name ends in .app counts, taken in name order. Links and plain
    // files with that name are passed over, and nested .app folders are not found.
    const Case cases[] = {
        {"sorted by name", {dirEntry("B.app"), fileEntry("B.app/x"), dirEntry("A.app"), fileEntry("A.app/x")}, "A.app"},
        {"a link named .app is skipped", {dirEntry("B.app"), linkEntry("0.app", "B.app")}, "B.app"},
        {"a file named .app is skipped", {fileEntry("0.app"), dirEntry("C.app")}, "C.app"},
        {"inside a folder only", {dirEntry("Release"), dirEntry("Release/Zumbly.app")}, ""},
        {"nothing", {fileEntry("readme.txt")}, ""},
        {"links inside the folder are fine", {dirEntry("Z.app"), dirEntry("Z.app/lib"), linkEntry("Z.app/lib/a.so", "../lib/b.so")},
         "Z.app"},
    };
    // A throw passes only when the case expects no app.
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
    // Staging 1.2 after 1.1 must leave only the 1.2 folder in the root.
    Updater::stage(makeZip({dirEntry("A.app"), fileEntry("A.app/x")}), QStringLiteral("1.1"), root);
    Updater::stage(makeZip({dirEntry("A.app"), fileEntry("A.app/x")}), QStringLiteral("1.2"), root);
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"1.2"});

    // Zeros pack small but unpack to their full size.
    const QByteArray zeros(2 << 20, '\0');
    const QByteArray zip = makeZip({dirEntry("A.app"), fileEntry("A.app/big", zeros)});
    ASSERT_LT(zip.size(), 64 << 10);
    // A 1 MiB cap is below the 2 MiB unpacked file and throws; a 4 MiB cap lets the same archive
    // through.
    EXPECT_THROW(Updater::stage(zip, QStringLiteral("1.3"), root, 1 << 20), std::runtime_error);
    EXPECT_NO_THROW(Updater::stage(zip, QStringLiteral("1.3"), root, 4 << 20));
}

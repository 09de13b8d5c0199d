/*
 * Checks how Bundle finds an app folder from an executable path, reads string keys from its
 * Info.json and classifies an installation, and how BundleSeal::verify reacts to changes made
 * after sealing. Each test lays out folders under the test root, then runs a table of cases and
 * streams the input path or case name, so a failing row can be told apart. The seal test builds
 * each case in its own folder through the fixture's makeBundle and sealBundle, so one case's
 * change never reaches the next.
 */
#include "UpdateFixture.h"

#include "kit/update/Bundle.h"
#include "kit/update/BundleSeal.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quorix;
using namespace quorix::testing;

namespace {

// Missing parent folders are created first, so a case can name any depth; empty data still creates
// a file, which is how ".keep" makes its folder exist.
void write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(data);
}

} // namespace

TEST(Bundle, FoundTwoFoldersAboveTheProgramOnlyInAnAppWithInfo)
{
    const QString root = zumbly::testing::testRoot();
    // CFBundleName holds a number, which the string() check below expects to come back as nullopt,
    // while the version key is a real string.
    write(root + "/a/Zumbly.app/Info.json", R"({"CFBundleShortVersionString":"2.0","CFBundleName":7})");
    write(root + "/b/Zumbly.app/bin/.keep", "");
    write(root + "/c/Zumbly/Info.json", "{}");
    write(root + "/d/Zumbly.app/Info.json", "[1]");
    // Only the first row is found: its executable sits in bin, two levels below a folder ending in
    // .app that holds an Info.json object. Each other row breaks one of those conditions, and the
    // empty path names no executable at all.
    const std::pair<QString, bool> cases[] = {
        {root + "/a/Zumbly.app/bin/zumbly", true},
        {root + "/a/Zumbly.app/zumbly", false},      // one folder up is not the bundle
        {root + "/b/Zumbly.app/bin/zumbly", false},  // no Info.json
        {root + "/c/Zumbly/bin/zumbly", false},      // not an .app
        {root + "/d/Zumbly.app/bin/zumbly", false},  // Info.json is not an object
        {QString(), false},
    };
    for (const auto& [exe, found] : cases)
        EXPECT_EQ(Bundle::forExecutable(exe).has_value(), found) << exe.toStdString();
    const auto bundle = Bundle::forExecutable(root + "/a/Zumbly.app/bin/zumbly");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->path(), root + "/a/Zumbly.app");
    EXPECT_EQ(bundle->string(Bundle::ShortVersionKey), QStringLiteral("2.0"));
    EXPECT_EQ(bundle->string(Bundle::NameKey), std::nullopt); // not a string
    // Folder a's Info.json has no CFBundleIdentifier key, so identifier() yields nothing.
    EXPECT_EQ(bundle->identifier(), std::nullopt);
    EXPECT_FALSE(Bundle::main().has_value()); // tests run outside any bundle
}

// A bundle first; else a prefix whose share/applications holds the app's own
// desktop entry is a system install; else (a build tree) neither.
TEST(Bundle, InstallationIsTheBundleTheSystemOrNeither)
{
    using Kind = Bundle::Installation;
    const QString root = zumbly::testing::testRoot();
    const QString id = QStringLiteral("org.example.Pets");
    // Pets.app also carries its own desktop entry; its row expects Bundle, so the bundle test is
    // made before any share/applications lookup.
    write(root + "/app/Pets.app/Info.json", "{}");
    write(root + "/app/Pets.app/share/applications/" + id + ".desktop", "[Desktop Entry]\n");
    write(root + "/usr/share/applications/" + id + ".desktop", "[Desktop Entry]\n");
    write(root + "/other/share/applications/org.example.Other.desktop", "[Desktop Entry]\n");
    // Writing .keep inside makes a folder with the desktop entry's name, which the table expects
    // not to count as an entry.
    write(root + "/folder/share/applications/" + id + ".desktop/.keep", "");
    const std::pair<QString, Kind> cases[] = {
        {root + "/app/Pets.app/bin/pets", Kind::Bundle},
        {root + "/usr/bin/pets", Kind::System},
        {root + "/other/bin/pets", Kind::None},  // another app's entry
        {root + "/folder/bin/pets", Kind::None}, // not a file
        {root + "/build/bin/pets", Kind::None},
        {QString(), Kind::None},
    };
    for (const auto& [exe, kind] : cases)
        EXPECT_EQ(Bundle::installationOf(exe, id), kind) << exe.toStdString();
    EXPECT_EQ(Bundle::mainInstallation(), Kind::None); // tests run from the build tree
}

TEST(BundleSeal, AnyChangeAfterSealingBreaksIt)
{
    const QString root = zumbly::testing::testRoot();
    struct Case {
        const char* what;
        std::function<void(const QString&)> change;
        bool intact;
    };
    // Every row but the first and the last alters content the seal covers; an empty folder is the
    // one change expected to leave it intact.
    const Case cases[] = {
        {"untouched", [](const QString&) {}, true},
        {"file changed", [](const QString& b) { write(b + "/share/payload.bin", "other"); }, false},
        {"file added", [](const QString& b) { write(b + "/share/extra", ""); }, false},
        {"hidden file added", [](const QString& b) { write(b + "/.hidden", ""); }, false},
        {"file removed", [](const QString& b) { QFile::remove(b + "/share/payload.bin"); }, false},
        {"link added", [](const QString& b) { QFile::link("payload.bin", b + "/share/alias"); }, false},
        {"link retargeted",
         [](const QString& b) {
             QFile::remove(b + "/share/link");
             QFile::link("../Info.json", b + "/share/link");
         },
         false},
        {"seal removed", [](const QString& b) { QFile::remove(b + "/Seal.json"); }, false},
        {"empty folder added", [](const QString& b) { QDir().mkpath(b + "/share/empty"); }, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // n gives each case a fresh folder, seal0, seal1 and so on, because changes are never
        // undone.
        const QString bundle = root + QStringLiteral("/seal%1/Zumbly.app").arg(n++);
        makeBundle(bundle, BundleSpec{});
        // A link to a file and one to a folder exist before sealing; the "link retargeted" row
        // swaps the first for one to Info.json.
        QFile::link("../bin/zumbly", bundle + "/share/link");
        QFile::link("../bin", bundle + "/share/folderlink");
        ASSERT_TRUE(sealBundle(bundle));
        c.change(bundle);
        EXPECT_EQ(BundleSeal::verify(bundle), c.intact) << c.what;
    }
}


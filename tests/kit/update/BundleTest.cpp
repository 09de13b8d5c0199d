#include "UpdateFixture.h"

#include "kit/update/Bundle.h"
#include "kit/update/BundleSeal.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace quorix;
using namespace quorix::testing;

namespace {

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
    write(root + "/a/Zumbly.app/Info.json", R"({"CFBundleShortVersionString":"2.0","CFBundleName":7})");
    write(root + "/b/Zumbly.app/bin/.keep", "");
    write(root + "/c/Zumbly/Info.json", "{}");
    write(root + "/d/Zumbly.app/Info.json", "[1]");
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
    EXPECT_EQ(bundle->identifier(), std::nullopt);
    EXPECT_FALSE(Bundle::main().has_value()); // tests run outside any bundle
}

TEST(BundleSeal, AnyChangeAfterSealingBreaksIt)
{
    const QString root = zumbly::testing::testRoot();
    struct Case {
        const char* what;
        std::function<void(const QString&)> change;
        bool intact;
    };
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
        const QString bundle = root + QStringLiteral("/seal%1/Zumbly.app").arg(n++);
        makeBundle(bundle, BundleSpec{});
        QFile::link("../bin/zumbly", bundle + "/share/link");
        QFile::link("../bin", bundle + "/share/folderlink");
        ASSERT_TRUE(sealBundle(bundle));
        c.change(bundle);
        EXPECT_EQ(BundleSeal::verify(bundle), c.intact) << c.what;
    }
}

// The build's own install gives a sealed bundle that finds itself.
TEST(Bundle, CMakeInstallMakesASealedBundle)
{
    const QString prefix = zumbly::testing::testRoot() + QStringLiteral("/Applications/Zumbly.app");
    QProcess install;
    install.start(QStringLiteral(ZUMBLY_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(ZUMBLY_BINARY_DIR), QStringLiteral("--prefix"), prefix});
    ASSERT_TRUE(install.waitForFinished(60'000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    EXPECT_TRUE(BundleSeal::verify(prefix));
    const auto bundle = Bundle::forExecutable(prefix + QStringLiteral("/bin/zumbly"));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->string(Bundle::NameKey), QStringLiteral("Zumbly"));
    EXPECT_TRUE(bundle->identifier().has_value());
    EXPECT_TRUE(bundle->string(Bundle::ShortVersionKey).has_value());
}

/*
 * Runs the updater's install script under /bin/sh against an installed bundle and a staged one,
 * and checks per ScriptCase that the destination is either swapped for the staged copy or left
 * exactly as it was. Folders are compared through snapshot, which records file hashes and
 * permissions, links and folders. After the script name, the arguments go in order: a process id
 * to wait for, the staged source, the destination and a relaunch flag of "0".
 */
#include "UpdateFixture.h"

#include "kit/update/Updater.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace quorix;
using namespace quorix::testing;

namespace {

// Larger than any process id Linux hands out: the script need not wait.
const QString GoneProcess = QStringLiteral("4194305");

struct ScriptCase {
    const char* name;
    QString dest;    // relative to the test root unless absolute; "~" is replaced by the root
    bool sourceExists;
    bool stubbornOldCopy; // a DEST.quorix-old that rm cannot remove
    bool installed;       // DEST ends up as the staged copy
};

// Lets GoogleTest print a case by its name in failure and test names instead of dumping the
// struct's bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// A tilde in dest becomes the test root; a dest without a leading slash and one without .app are
// the two the script must refuse.
const ScriptCase scriptCases[] = {
    {"Plain", "~/Apps/Zumbly.app", true, false, true},
    {"SpacesInPaths", "~/My Apps/Zumbly Pets.app", true, false, true},
    {"LeftoverOldCopy", "~/Apps/Zumbly.app", true, false, true},
    {"CopyFailsRollsBack", "~/Apps/Zumbly.app", false, false, false},
    {"StubbornOldCopyCannotSwallowTheApp", "~/Apps/Zumbly.app", true, true, false},
    {"RelativeDestinationRefused", "Zumbly.app", true, false, false},
    {"DestinationNotAnAppRefused", "~/Apps/Zumbly", true, false, false},
};

class InstallScript : public ::testing::TestWithParam<ScriptCase> {};

} // namespace

TEST_P(InstallScript, SwapsTheBundleOrLeavesItWhole)
{
    const ScriptCase& c = GetParam();
    const QString root = zumbly::testing::testRoot();
    QString dest = c.dest;
    dest.replace(u'~', root);
    // A relative dest still gets its old bundle under Apps, where the script, started in that
    // folder, would resolve it; the refusal row then shows it was left alone.
    const QString destPath = dest.startsWith(u'/') ? dest : root + QStringLiteral("/Apps/") + dest;
    BundleSpec old;
    old.launchMark = root + QStringLiteral("/launched");
    makeBundle(destPath, old);
    const auto before = snapshot(destPath);

    const QString versionFolder = root + QStringLiteral("/cache/QuorixUpdate/1.1");
    const QString src = versionFolder + QStringLiteral("/Zumbly.app");
    BundleSpec next = old;
    next.version = QStringLiteral("1.1");
    next.payload = "new";
    // Without a source only the empty version folder exists, so the copy fails and the script has
    // to roll back.
    if (c.sourceExists)
        makeBundle(src, next);
    else
        QDir().mkpath(versionFolder);
    const auto staged = snapshot(src);

    const QString oldCopy = destPath + QStringLiteral(".quorix-old");
    // LeftoverOldCopy and the stubborn case both start with a .quorix-old copy beside the
    // destination; in the leftover case the script must clear it and still install.
    if (QString(c.name) == QStringLiteral("LeftoverOldCopy") || c.stubbornOldCopy)
        makeBundle(oldCopy, old);

    QProcess script;
    QDir().mkpath(root + QStringLiteral("/Apps"));
    script.setWorkingDirectory(root + QStringLiteral("/Apps"));
    if (c.stubbornOldCopy) {
        // An rm that removes nothing, as on a file the user may not delete.
        const QString bin = root + QStringLiteral("/fakebin");
        QDir().mkpath(bin);
        QFile rm(bin + QStringLiteral("/rm"));
        rm.open(QIODevice::WriteOnly);
        rm.write("#!/bin/sh\nexit 1\n");
        rm.close();
        // Owner read and execute only; placed first in PATH, this rm shadows the real one for the
        // script.
        rm.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin + u':' + env.value(QStringLiteral("PATH")));
        script.setProcessEnvironment(env);
    }
    script.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), Updater::installScript(), QStringLiteral("quorix-update"),
                                             GoneProcess, src, dest, QStringLiteral("0")});
    ASSERT_TRUE(script.waitForFinished(20'000));
    // Exit code 0 is expected for every row, including refused and rolled-back ones.
    EXPECT_EQ(script.exitCode(), 0);

    // Mirrors the script's own checks: not absolute, or not ending in .app, means nothing is
    // touched, so the version folder also stays.
    const bool refused = !dest.startsWith(u'/') || !dest.endsWith(QStringLiteral(".app"));
    EXPECT_EQ(snapshot(destPath), c.installed ? staged : before);
    // The stubborn rm cannot delete the .quorix-old copy, so its absence is checked only in the
    // other rows.
    if (!c.stubbornOldCopy) {
        EXPECT_FALSE(QFileInfo::exists(oldCopy));
    }
    // The staged version folder goes whenever the script got past its checks.
    EXPECT_EQ(QFileInfo::exists(versionFolder), refused || c.stubbornOldCopy);
    EXPECT_FALSE(QFileInfo::exists(old.launchMark)); // "0": nothing relaunched
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallScript, ::testing::ValuesIn(scriptCases),
                         [](const auto& info) { return std::string(info.param.name); });

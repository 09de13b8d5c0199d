/*
 * Feeds a set of broken feeds and archives to a user-initiated check and expects each to fail.
 * Each case publishes its fault through the fixture. The test then expects a Failed phase with the
 * exact message, the installed bundle unchanged and no ".quorix-old" copy. It also expects no
 * "escaped" file anywhere under the test root.
 */
#include "UpdateFixture.h"

#include "kit/update/UpdateError.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quorix;
using namespace quorix::testing;

namespace {

struct FailureCase {
    const char* name;
    // An empty `message` means the expected text depends on the scenario's root and is built at
    // run time.
    std::function<void(UpdateScenario&)> arrange; // publishes a feed and archive
    QString message;
};

// Builds the expected text for failures that carry a detail sentence, placing it after
// `UpdateError::GenericPrefix`.
QString generic(const QString& detail) { return UpdateError::GenericPrefix + detail; }

// Opens in append mode, so the bytes go after the existing content.
void appendTo(const QString& path, const QByteArray& data)
{
    QFile file(path);
    file.open(QIODevice::Append);
    file.write(data);
}

QByteArray releaseZip(UpdateScenario& s, const QString& version = QStringLiteral("1.1"))
{
    return s.zipOf(s.release(s.spec(version)));
}

// Takes the 1.1 release's entries rooted at "Zumbly.app" and adds one extra entry before zipping.
QByteArray zipWithExtra(UpdateScenario& s, const ZipEntry& extra)
{
    QList<ZipEntry> entries = entriesOf(s.release(s.spec(QStringLiteral("1.1"))), QStringLiteral("Zumbly.app"));
    entries.append(extra);
    return makeZip(entries);
}

const FailureCase cases[] = {
    {"WrongKey",
     [](UpdateScenario& s) {
         const QByteArray zip = releaseZip(s);
         // The archive is genuine, but it is signed with a freshly made key rather than the
         // scenario's keys.
         s.publish(zip, QStringLiteral("1.1"), std::nullopt, KeyPair::make().sign(zip));
     },
     UpdateError::BadSignature},
    {"LengthTooSmall",
     [](UpdateScenario& s) {
         const QByteArray zip = releaseZip(s);
         // Declares 2,000 bytes fewer than the archive holds, so the body overruns the stated
         // length.
         s.publish(zip, QStringLiteral("1.1"), zip.size() - 2000);
     },
     UpdateError::LargerThanExpected},
    {"LengthTooLarge",
     [](UpdateScenario& s) {
         const QByteArray zip = releaseZip(s);
         // Declares 10 bytes more than are sent, so the body ends early.
         s.publish(zip, QStringLiteral("1.1"), zip.size() + 10);
     },
     UpdateError::Incomplete},
    {"LengthAtTheIntegerLimit", // no overflow adding the margin, no huge reservation
     [](UpdateScenario& s) { s.publish(releaseZip(s), QStringLiteral("1.1"), std::numeric_limits<qint64>::max()); },
     UpdateError::Incomplete},
    {"ArchiveNotFound",
     [](UpdateScenario& s) {
         s.publish(releaseZip(s));
         // The feed is published normally, then the archive route is replaced with a 404.
         s.server.route(QStringLiteral("/Zumbly.zip"), {404, "gone", {}, {}});
     },
     UpdateError::FileNotDownloaded},
    {"RelativeArchiveAddress", // parses as an address, but names no server
     [](UpdateScenario& s) {
         const QByteArray zip = releaseZip(s);
         const UpdateFeed feed{QStringLiteral("1.1"), QStringLiteral("https://example.org/zumbly"), {}, {},
                               UpdateFeed::Download{QStringLiteral("Zumbly.zip"), zip.size(), s.keys.sign(zip)}};
         s.server.route(QStringLiteral("/feed.json"), {200, feed.encode(), {}, {}});
     },
     UpdateError::FileNotDownloaded},
    {"TruncatedBody",
     [](UpdateScenario& s) {
         const QByteArray zip = releaseZip(s);
         s.publish(zip);
         s.server.route(QStringLiteral("/Zumbly.zip"), {200, zip.left(zip.size() / 2), {}, {}});
     },
     UpdateError::Incomplete},
    {"ConnectionLostMidway",
     [](UpdateScenario& s) {
         const QByteArray zip = releaseZip(s);
         s.publish(zip);
         // Serves half the archive like TruncatedBody, but with `zip.size()` as an extra route
         // value; the expected outcome is a lost connection rather than Incomplete.
         s.server.route(QStringLiteral("/Zumbly.zip"), {200, zip.left(zip.size() / 2), {}, {}, zip.size()});
     },
     generic(QStringLiteral("The network connection was lost."))},
    {"OtherVersionInside", [](UpdateScenario& s) { s.publish(releaseZip(s, QStringLiteral("1.2"))); },
     UpdateError::Mismatch},
    {"OtherIdentifierInside",
     [](UpdateScenario& s) {
         BundleSpec spec = s.spec(QStringLiteral("1.1"));
         spec.identifier = QStringLiteral("org.example.Other");
         s.publish(s.zipOf(s.release(spec)));
     },
     UpdateError::Mismatch},
    {"FileChangedAfterSealing",
     [](UpdateScenario& s) {
         s.publish(s.zipOf(s.release(s.spec(QStringLiteral("1.1")), [](const QString& app) {
             appendTo(app + QStringLiteral("/share/payload.bin"), "!");
         })));
     },
     UpdateError::SealDamaged},
    {"FileAddedAfterSealing",
     [](UpdateScenario& s) {
         s.publish(s.zipOf(s.release(s.spec(QStringLiteral("1.1")), [](const QString& app) {
             appendTo(app + QStringLiteral("/bin/helper"), "#!/bin/sh\n");
         })));
     },
     UpdateError::SealDamaged},
    {"NoApp",
     [](UpdateScenario& s) {
         // The bundle sits under "Zumbly" rather than "Zumbly.app", so the archive holds no app.
         s.publish(makeZip(entriesOf(s.release(s.spec(QStringLiteral("1.1"))), QStringLiteral("Zumbly"))));
     },
     UpdateError::NoApp},
    {"AppOnlyInsideAFolder",
     [](UpdateScenario& s) {
         s.publish(makeZip(entriesOf(s.release(s.spec(QStringLiteral("1.1"))), QStringLiteral("Release/Zumbly.app"))));
     },
     UpdateError::NoApp},
    {"TraversalEntry",
     [](UpdateScenario& s) {
         s.publish(zipWithExtra(s, {ZipEntry::Type::File, QStringLiteral("Zumbly.app/../../escaped.txt"), "x"}));
     },
     generic(QStringLiteral("The archive entry “Zumbly.app/../../escaped.txt” points outside the update folder."))},
    {"AbsoluteEntry",
     [](UpdateScenario& s) {
         s.publish(zipWithExtra(s, {ZipEntry::Type::File, s.root + QStringLiteral("/escaped.txt"), "x"}));
     },
     QString()}, // message names the test's own path; checked below
    {"LinkOutside",
     [](UpdateScenario& s) {
         // A symbolic link whose relative target climbs five levels up, past the staging folder.
         s.publish(zipWithExtra(
             s, {ZipEntry::Type::Symlink, QStringLiteral("Zumbly.app/share/escape"), "../../../../../escaped.txt"}));
     },
     generic(QStringLiteral("The archive link “Zumbly.app/share/escape” points outside the update folder."))},
    {"VersionThatIsAPath",
     [](UpdateScenario& s) { s.publish(releaseZip(s), QStringLiteral("9/../../../escaped")); },
     UpdateError::Mismatch},
    {"NotAZip",
     [](UpdateScenario& s) { s.publish(QByteArray(5000, 'z')); },
     generic(QStringLiteral("The archive couldn’t be read."))},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class UpdaterFailure : public ::testing::TestWithParam<FailureCase> {};

} // namespace

TEST_P(UpdaterFailure, ReportsItsMessageAndLeavesTheInstalledAppAlone)
{
    UpdateScenario s;
    // Snapshot taken before arranging, so any change to the installed bundle during the failed
    // update shows up.
    const auto before = snapshot(s.installed);
    GetParam().arrange(s);
    s.check(true);

    const QString expected = GetParam().message.isEmpty()
        ? generic(QStringLiteral("The archive entry “%1/escaped.txt” points outside the update folder.").arg(s.root))
        : GetParam().message;
    EXPECT_EQ(s.updater->phase(), Updater::Phase::failed(expected)) << s.updater->phase().message.toStdString();
    EXPECT_EQ(snapshot(s.installed), before);
    EXPECT_FALSE(QFileInfo::exists(s.installed + QStringLiteral(".quorix-old")));
    // Nothing escaped the staging folder (the cache lives inside the test root).
    QStringList escaped;
    // Scans the whole test root, which also holds the cache, for any file a traversal, absolute
    // entry, link or path-like version may have written.
    for (const QString& path : snapshot(s.root).keys()) {
        if (path.endsWith(QStringLiteral("escaped.txt")) || path.endsWith(QStringLiteral("escaped")))
            escaped << path;
    }
    EXPECT_TRUE(escaped.isEmpty()) << escaped.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterFailure, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

/*
 * Runs the updater's check step against a local test server and asserts where it ends up. A table
 * of cases drives one parameterised test. Each case can reinstall the bundle without a public key,
 * sets the automatic-downloads switch, and serves a feed with a chosen HTTP status. After one
 * check it compares the phase, the failure message, the update window, the stored announcement
 * flag, archive hits and `lastChecked`. Separate tests cover: announcing a version once, reading
 * the stored switch, which feed addresses are accepted, checks and downloads while busy or ready,
 * overlapping checks, and the delayed check that `start` schedules.
 */
#include "UpdateFixture.h"

#include "kit/update/UpdateError.h"
#include "kit/WindowHost.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quorix;
using namespace quorix::testing;
using Kind = Updater::Phase::Kind;

namespace {

bool windowShown()
{
    // A missing "update" window counts as not shown, so this returns true only for a window that
    // exists and is visible.
    QWidget* window = WindowHost::window(QStringLiteral("update"));
    return window && window->isVisible();
}

// One row of the table. `status` is the HTTP status served with the feed, `userInitiated` goes
// straight to `check`, and the last three fields are the expected phase kind, window visibility
// and value of the "QuorixAnnounced-1.1" key.
struct CheckCase {
    const char* name;
    QByteArray feed; // %1 stands for the archive's address
    int status;
    bool userInitiated;
    bool automaticDownloads;
    bool publicKeyInBundle;
    Kind outcome;
    bool windowShown;
    bool announcedKeyStored;
};

// Lets gtest name a failing case by its `name` instead of dumping the struct's bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

const QByteArray withDownload =
    R"({"version":"1.1","url":"https://x","download":{"url":"%1","length":10,"edSignature":"AAAA"}})";

// The rows pair contrasting cases: the same bad feed (length given as text, or a 500/404 status)
// ends Failed with the window for a user check, but Idle and quiet for an automatic one. The
// Available rows store the announcement only for automatic checks.
const CheckCase checkCases[] = {
    {"SameVersion", R"({"version":"1.0","url":"https://x"})", 200, true, true, true, Kind::UpToDate, true, false},
    {"OlderVersion", R"({"version":"0.9","url":"https://x"})", 200, false, true, true, Kind::UpToDate, false, false},
    {"SystemTooOld", R"({"version":"1.1","url":"https://x","minimumSystemVersion":"99999"})", 200, false, true, true,
     Kind::UpToDate, false, false},
    {"LengthAsTextUser", R"({"version":"1.1","url":"x","download":{"url":"u","length":"10","edSignature":"s"}})", 200,
     true, true, true, Kind::Failed, true, false},
    {"LengthAsTextAutomatic", R"({"version":"1.1","url":"x","download":{"url":"u","length":"10","edSignature":"s"}})",
     200, false, true, true, Kind::Idle, false, false},
    {"ServerErrorUser", R"({"version":"1.1","url":"https://x"})", 500, true, true, true, Kind::Failed, true, false},
    {"ServerErrorAutomatic", R"({"version":"1.1","url":"https://x"})", 404, false, true, true, Kind::Idle, false, false},
    {"AutomaticDownloadsOff", withDownload, 200, false, false, true, Kind::Available, true, true},
    {"NoDownloadEntry", R"({"version":"1.1","url":"https://x"})", 200, false, true, true, Kind::Available, true, true},
    {"NoPublicKey", withDownload, 200, false, true, false, Kind::Available, true, true},
    {"UserCheckNeverAnnounces", withDownload, 200, true, false, true, Kind::Available, true, false},
};

class UpdaterCheck : public ::testing::TestWithParam<CheckCase> {};

} // namespace

TEST_P(UpdaterCheck, EndsInTheRightPhase)
{
    const CheckCase& c = GetParam();
    UpdateScenario s;
    // Only cases without a key rebuild the bundle, from a 1.0 spec with `publicKey` cleared; the
    // others keep the scenario's default install.
    if (!c.publicKeyInBundle) {
        BundleSpec spec = s.spec(QStringLiteral("1.0"));
        spec.publicKey.clear();
        s.install(spec);
    }
    s.updater->setAutomaticallyDownloads(c.automaticDownloads);
    // The feed body is served with `%1` replaced, so any archive address in it points at this
    // server's `/Zumbly.zip`.
    s.server.route(QStringLiteral("/feed.json"),
                   {c.status, QString::fromUtf8(c.feed).arg(s.server.url(QStringLiteral("/Zumbly.zip"))).toUtf8(), {}, {}});
    s.check(c.userInitiated);

    EXPECT_EQ(s.updater->phase().kind, c.outcome);
    if (c.outcome == Kind::Failed) {
        EXPECT_EQ(s.updater->phase().message, UpdateError::CheckFailed);
    }
    EXPECT_EQ(windowShown(), c.windowShown);
    EXPECT_EQ(s.store.value(QStringLiteral("QuorixAnnounced-1.1")).toBool(), c.announcedKeyStored);
    // No row may fetch the archive: each one either lacks a usable download entry, or has
    // automatic downloads off, no public key, or a user-initiated check.
    EXPECT_EQ(s.server.hits(QStringLiteral("/Zumbly.zip")), 0);
    // `lastChecked` is expected only after a 200 feed that led to neither Failed nor Idle. For
    // example, LengthAsTextUser gets 200 but fails, so it stays empty; ServerErrorUser gets 500,
    // so it stays empty.
    EXPECT_EQ(s.updater->lastChecked().has_value(), c.status == 200 && c.outcome != Kind::Failed && c.outcome != Kind::Idle);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterCheck, ::testing::ValuesIn(checkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Turning automatic downloads off is persisted as false. The second automatic check still fetches
// the feed (two hits) and stays Available, but does not reopen the window for an already announced
// 1.1.
TEST(UpdaterCheck, AnnouncesEachVersionOnce)
{
    UpdateScenario s;
    s.updater->setAutomaticallyDownloads(false);
    EXPECT_EQ(s.store.value(Updater::AutoUpdateKey), QJsonValue(false));
    s.server.route(QStringLiteral("/feed.json"), {200, R"({"version":"1.1","url":"https://x"})", {}, {}});
    s.check(false);
    EXPECT_TRUE(windowShown());
    WindowHost::close(QStringLiteral("update"));
    s.check(false);
    EXPECT_EQ(s.updater->phase().kind, Kind::Available);
    EXPECT_FALSE(windowShown());
    EXPECT_EQ(s.server.hits(QStringLiteral("/feed.json")), 2);
}

// With no stored value the switch reads as on. After storing false, reinstalling the 1.0 bundle
// yields an updater that reports false.
TEST(UpdaterCheck, TheStoredSwitchIsReadAtConstruction)
{
    UpdateScenario s;
    EXPECT_TRUE(s.updater->automaticallyDownloads()); // absent means on
    s.store.setValue(Updater::AutoUpdateKey, false);
    s.install(s.spec(QStringLiteral("1.0")));
    EXPECT_FALSE(s.updater->automaticallyDownloads());
}

TEST(UpdaterCheck, OnlyHttpsFeedsUnlessOnThisMachine)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://updates.example.org/feed.json", true}, {"http://127.0.0.1:8080/feed.json", true},
        {"http://[::1]/feed.json", true},                {"http://updates.example.org/feed.json", false},
        {"http://localhost.example.org/f", false},       {"ftp://127.0.0.1/feed.json", false},
        {"file:///tmp/feed.json", false},                {"not a url", false},
    };
    UpdateScenario s;
    for (const auto& [url, accepted] : cases) {
        BundleSpec spec = s.spec(QStringLiteral("1.0"));
        spec.feedURL = QString::fromUtf8(url);
        s.install(spec);
        EXPECT_EQ(s.updater->feedURL().has_value(), accepted) << url;
    }
}

TEST(UpdaterCheck, WhileReadyOnlyShowsTheWindowAndWhileDownloadingDoesNothing)
{
    UpdateScenario s;
    const QByteArray zip = s.zipOf(s.release(s.spec(QStringLiteral("1.1"))));
    s.publish(zip);
    // The archive reply is delayed by 800, which keeps the updater in Downloading long enough for
    // the calls below.
    s.server.route(QStringLiteral("/Zumbly.zip"), {200, zip, {800}, {}});

    bool done = false;
    s.updater->check(false, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return s.updater->phase().kind == Kind::Downloading; }));
    bool secondDone = false;
    // A check made while downloading completes its callback at once, opens no window and makes no
    // feed request.
    s.updater->check(true, [&] { secondDone = true; });
    EXPECT_TRUE(secondDone); // returned at once
    EXPECT_FALSE(windowShown());
    const UpdateFeed feed = s.updater->phase().feed;
    bool downloadDone = false;
    s.updater->download(feed, [&] { downloadDone = true; }); // one download at a time
    EXPECT_TRUE(downloadDone);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_EQ(s.updater->phase().kind, Kind::Ready);
    EXPECT_EQ(s.server.hits(QStringLiteral("/feed.json")), 1);

    WindowHost::close(QStringLiteral("update"));
    // Once Ready, a user check only reopens the window: the feed hit count stays at one and the
    // phase stays Ready.
    s.check(true);
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(s.server.hits(QStringLiteral("/feed.json")), 1);
    EXPECT_EQ(s.updater->phase().kind, Kind::Ready);

    // Nor does a download over a staged update.
    downloadDone = false;
    s.updater->download(feed, [&] { downloadDone = true; });
    ASSERT_TRUE(waitUntil([&] { return downloadDone; }));
    EXPECT_EQ(s.updater->phase().kind, Kind::Ready);
    EXPECT_EQ(s.server.hits(QStringLiteral("/Zumbly.zip")), 1);
    EXPECT_TRUE(QFileInfo::exists(s.updater->stagingRoot() + QStringLiteral("/1.1/Zumbly.app/Info.json")));
}

// Checks are not serialised. One that ends after another check has moved on
// to downloading or ready must leave that phase and its staging alone.
TEST(UpdaterCheck, ALateCheckLeavesADownloadOrAStagedUpdateAlone)
{
    // `feedDelays` delays the first and second feed requests separately, so the second check's
    // reply can land during the download or after Ready.
    struct Case {
        const char* what;
        QList<int> feedDelays; // first and second request
        int archiveDelay;
        QByteArray secondFeed; // empty: the same feed again
    };
    const Case cases[] = {
        {"same feed, second ends while downloading", {0, 300}, 1200, {}},
        {"same feed, second ends after ready", {0, 1500}, 0, {}},
        {"unreadable feed, second ends while downloading", {0, 300}, 1200, "garbage"},
        {"feed without download, second ends after ready", {0, 1500}, 0, R"({"version":"1.1","url":"https://x"})"},
    };
    for (const Case& c : cases) {
        UpdateScenario s;
        const QByteArray zip = s.zipOf(s.release(s.spec(QStringLiteral("1.1"))));
        const QByteArray feed = UpdateFeed{QStringLiteral("1.1"), QStringLiteral("https://x"), {}, {},
                                           UpdateFeed::Download{s.server.url(QStringLiteral("/Zumbly.zip")), zip.size(),
                                                                s.keys.sign(zip)}}
                                    .encode();
        // When `secondFeed` is set, the second feed request gets it instead of the signed feed,
        // for example "garbage" or a feed without a download.
        s.server.route(QStringLiteral("/feed.json"),
                       {200, feed, c.feedDelays, {c.secondFeed.isEmpty() ? feed : c.secondFeed}});
        s.server.route(QStringLiteral("/Zumbly.zip"), {200, zip, {c.archiveDelay}, {}});

        int finished = 0;
        // Both checks start back to back without waiting; the second, user-initiated one finishes
        // late.
        s.updater->check(false, [&] { ++finished; });
        s.updater->check(true, [&] { ++finished; });
        ASSERT_TRUE(waitUntil([&] { return finished == 2; })) << c.what;
        EXPECT_EQ(s.updater->phase().kind, Kind::Ready) << c.what;
        EXPECT_EQ(s.server.hits(QStringLiteral("/Zumbly.zip")), 1) << c.what;
        // Once downloading began, nothing but progress and ready followed.
        bool downloading = false;
        // Once a Downloading phase appears in the recorded history, every later phase must be
        // Downloading or Ready.
        for (const auto& phase : s.phases) {
            downloading = downloading || phase.kind == Kind::Downloading;
            if (downloading) {
                EXPECT_TRUE(phase.kind == Kind::Downloading || phase.kind == Kind::Ready) << c.what;
            }
        }
        EXPECT_TRUE(QFileInfo::exists(s.updater->stagingRoot() + QStringLiteral("/1.1/Zumbly.app/Info.json")))
            << c.what;
        WindowHost::close(QStringLiteral("update"));
    }
}

// `start` triggers one check after about eight seconds; 7,900 leaves slack for timer jitter. The
// extra 300 wait confirms that the second `start` added no second feed request. Without a feed
// URL, neither `start` nor a user check leaves Idle.
TEST(UpdaterCheck, StartChecksAfterEightSecondsOnlyWithAFeed)
{
    UpdateScenario s;
    s.server.route(QStringLiteral("/feed.json"), {200, R"({"version":"1.0","url":"https://x"})", {}, {}});
    QElapsedTimer clock;
    clock.start();
    s.updater->start();
    s.updater->start(); // a second start schedules nothing more
    ASSERT_TRUE(waitUntil([&] { return s.updater->phase().kind == Kind::UpToDate; }));
    EXPECT_GE(clock.elapsed(), 7'900);
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(s.server.hits(QStringLiteral("/feed.json")), 1);
    EXPECT_FALSE(windowShown()); // an automatic check that finds nothing stays quiet

    BundleSpec spec = s.spec(QStringLiteral("1.0"));
    spec.feedURL.clear();
    s.install(spec);
    s.updater->start();
    s.updater->check(true);
    EXPECT_EQ(s.updater->phase().kind, Kind::Idle);
}

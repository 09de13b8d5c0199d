// The self-check: the whole run as a separate process started the way a user
// starts it, and its report arithmetic and fault paths in process.
#include "RunProgram.h"
#include "UserFiles.h"
#include "modes/SelfTest.h"
#include "store/Settings.h"
#include "support/DiskFull.h"

#include <gtest/gtest.h>

using namespace zumbly;
using namespace zumbly::testing;

namespace {

// Everything passing with the sample photo present.
const QString kFullReport = QStringLiteral(R"(PASS  kitten sprite is 20×19
PASS  every kitten row is 20 wide
PASS  closed eyes differ from open
PASS  step frame keeps the sprite size
PASS  step frame lifts a foot (bottom row changes)
PASS  quantize leaves at most 4 colours
PASS  a lone pixel is removed
PASS  outline adds a 1 px border
PASS  outline pixels are dark
PASS  outline leaves corners empty
PASS  a photo without a subject is refused with a clear message
PASS  a missing file is reported as unreadable
PASS  Chunky: sample photo becomes a sprite within 34 px
PASS  Classic: sample photo becomes a sprite within 48 px
PASS  Detailed: sample photo becomes a sprite within 64 px
PASS  a new library has only the kitten
PASS  adding a pet with an emoji name
PASS  pets survive a reload
PASS  the sprite is saved pixel-perfect
PASS  rename is saved
PASS  the built-in kitten can't be renamed
PASS  the built-in kitten can't be deleted
PASS  delete removes the pet for good
PASS  test runs use their own defaults
PASS  default click message
PASS  custom message is used
PASS  reset brings the default back
PASS  every event has a title and subtitle
PASS  battery messages show the percentage
PASS  pet size is capped at 200%
PASS  pet size has a 50% floor
PASS  sound labels
PASS  every built-in sound exists
PASS  random thoughts skip blank lines

34/34 passed
)");

const QString kSampleLines = QStringLiteral("PASS  Chunky: sample photo becomes a sprite within 34 px\n"
                                            "PASS  Classic: sample photo becomes a sprite within 48 px\n"
                                            "PASS  Detailed: sample photo becomes a sprite within 64 px\n");

QString replaced(QString text, const QString& from, const QString& to)
{
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to);
}

QString testRunSuite() { return FileKeyValueStore::suitePath(Settings::testRunSuiteName()); }

// The run as a user starts it: the variable set, and no display at all.
Finished selfCheck(const QString& folder)
{
    QProcessEnvironment env = withoutDisplay();
    env.insert("ZUMBLY_SELFTEST", folder);
    return runProgram(zumblyExe(), {}, env);
}

class SelfTestProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(SelfTest::samplePhotoPath())) << "sample photo missing: run scripts/setup";
    }

    // The report must be the printed text (less print's newline) and all
    // the run prints, and the run's own data and settings suite must be gone.
    void expectRun(const Finished& run, const QString& report, int exitCode)
    {
        EXPECT_EQ(run.exitCode, exitCode) << run.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(run.out).toStdString(), (report + "\n").toStdString());
        EXPECT_EQ(run.err.toStdString(), "");
        EXPECT_EQ(QString::fromUtf8(readFile(out + "/selftest.txt")).toStdString(), report.toStdString());
        EXPECT_EQ(leftovers(), QStringList());
        EXPECT_FALSE(QFile::exists(testRunSuite()));
    }

    const QString out = testRoot() + "/out/nested"; // made with its parent
};

} // namespace

TEST_F(SelfTestProcess, AllPassWithoutDisplayAndTheUsersFilesStayAsTheyWere)
{
    // A user with settings that would fail the checks if they were read,
    // a pet and an added sound.
    makeUsersFiles({{"msg.hi", "Howdy"}, {"sizePercent", 150}, {"phrasesText", "mine"}, {"sounds", false}});
    const auto before = usersFiles();
    ASSERT_EQ(before.size(), 4u);

    expectRun(selfCheck(out), kFullReport, 0);
    EXPECT_EQ(usersFiles(), before);
}

TEST_F(SelfTestProcess, OneFailingCheckExitsOneWithTheReportWritten)
{
    // A message left in the run's own suite: the default is not what is read.
    writeJson(testRunSuite(), {{"msg.hi", "Hello"}});
    const QString report = replaced(replaced(kFullReport, "PASS  default click message", "FAIL  default click message"),
                                    "34/34 passed", "33/34 passed");
    expectRun(selfCheck(out), report, 1);
}

// In process the settings are a test's own store.
class SelfTestChecks : public ::testing::Test {
protected:
    void SetUp() override { Settings::setShared(&settings); }
    void TearDown() override { Settings::setShared(nullptr); }

    MemoryKeyValueStore store;
    Settings settings{store};
};

TEST_F(SelfTestChecks, ReportCountsSkipAsPassed)
{
    SelfTest::Report report;
    report.record(true, "a");
    report.append("SKIP  b", false);
    report.record(false, "c");
    report.append("FAIL  d", true);
    EXPECT_EQ(report.text().toStdString(), "PASS  a\nSKIP  b\nFAIL  c\nFAIL  d\n\n2/4 passed\n");
}

TEST_F(SelfTestChecks, WithoutSamplePhotoThirtyTwoPassAndTheSuiteIsEmptied)
{
    const SelfTest::Report report = SelfTest::runChecks(testRoot() + "/no-such-photo.png", QDir::tempPath());
    const QString want = replaced(replaced(kFullReport, kSampleLines, "SKIP  sample photo not on this computer\n"),
                                  "34/34 passed", "32/32 passed");
    EXPECT_EQ(report.text().toStdString(), want.toStdString());
    EXPECT_FALSE(store.keys().isEmpty());

    const QString folder = testRoot() + "/report";
    EXPECT_EQ(SelfTest::finish(report, folder), 0);
    EXPECT_EQ(QString::fromUtf8(readFile(folder + "/selftest.txt")).toStdString(), want.toStdString());
    EXPECT_EQ(store.keys(), QStringList());
    EXPECT_EQ(leftovers(), QStringList());

    SelfTest::Report failed = report;
    failed.record(false, "x");
    EXPECT_EQ(SelfTest::finish(failed, folder), 1);
}

TEST_F(SelfTestChecks, SamplePhotoThatCannotBeConvertedFailsEachLevel)
{
    SelfTest::Report report;
    SelfTest::photoConverter(report, fixturePath("fixtures/not-an-image.png"));
    EXPECT_EQ(report.lines.mid(2), (QStringList{"FAIL  Chunky: sample photo becomes a sprite",
                                                "FAIL  Classic: sample photo becomes a sprite",
                                                "FAIL  Detailed: sample photo becomes a sprite"}));
    EXPECT_EQ(report.failures, 3);
}

TEST_F(SelfTestChecks, LibraryStopsAfterAFailedAddAndRemovesItsFolder)
{
    const QString temp = testRoot() + "/libtemp";
    ASSERT_TRUE(QDir().mkpath(temp));
    SelfTest::Report report;
    {
        const DiskFull full;
        SelfTest::library(report, temp);
    }
    EXPECT_EQ(report.lines, (QStringList{"PASS  a new library has only the kitten", "FAIL  adding a pet"}));
    EXPECT_EQ(report.failures, 1);
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// Were the run ever pointed at the user's own store, it would say so and
// still leave the user's settings in place.
TEST(SelfTestOnStandardStore, FailsTheSeparationCheckAndEmptiesNothing)
{
    Settings standard(KeyValueStore::standard());
    Settings::setShared(&standard);
    KeyValueStore::standard().setValue("roam", false);
    SelfTest::Report report;
    SelfTest::settingsAndSounds(report);
    EXPECT_EQ(report.lines.value(0), "FAIL  test runs use their own defaults");
    SelfTest::finish(report, testRoot() + "/report");
    EXPECT_TRUE(KeyValueStore::standard().contains("roam"));
    Settings::setShared(nullptr);
}

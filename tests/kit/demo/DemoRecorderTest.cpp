/*
 * Tests DemoRecorder, which records a screen region into a movie plus JSON files while a coroutine
 * script moves a cursor, clicks, types and shows captions. A ManualClock set as the shared clock
 * supplies every timestamp. InstantPauses advances that clock by each pause and returns at once,
 * so scripts finish inside start and pause lengths compare exactly. Cases cover movie geometry,
 * easing, caption filtering, typing, eased moves, anchor clicks, the files written on finish,
 * cleanup after failures, cancelling a script on real timers, and anchor frames in y-up points.
 */
#include "kit/demo/DemoAnchors.h"
#include "kit/demo/DemoRecorder.h"
#include "platform/Clock.h"
#include "platform/Screens.h"
#include "support/DiskFull.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

using namespace quorix;
using zumbly::FixedScreens;
using zumbly::ManualClock;
using zumbly::ScreenInfo;
using Sample = DemoRecorder::Sample;

namespace {

// ---------------------------------------------------------------- sizes

struct SizeCase {
    const char* name;
    QRectF region;
    QVector<ScreenInfo> screens;
    // The region with its edges widened to whole points.
    QRectF integral;
    // Expected ratio of pixels to points.
    double scale;
    // Expected movie size in pixels, which is even in both directions.
    QSize pixels;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

// plainRight starts at x 1512, just past retina's width, so a region can span both screens.
const ScreenInfo retina{{0, 0, 1512, 982}, {0, 0, 1512, 950}, 2};
const ScreenInfo plain{{0, 0, 1920, 1080}, {0, 0, 1920, 1050}, 1};
const ScreenInfo plainRight{{1512, 0, 1920, 1080}, {1512, 0, 1920, 1050}, 1};

class MovieSize : public ::testing::TestWithParam<SizeCase> {};

// Each case feeds one region and a set of screens to geometryFor and compares all three results.
TEST_P(MovieSize, FollowsTheDisplayUnderTheCapAndIsEven)
{
    const SizeCase& c = GetParam();
    const DemoRecorder::Geometry g = DemoRecorder::geometryFor(c.region, FixedScreens(c.screens));
    EXPECT_EQ(g.region, c.integral);
    EXPECT_DOUBLE_EQ(g.scale, c.scale);
    EXPECT_EQ(g.pixelSize, c.pixels);
}

// Worked cases: 1600x1000 at scale 2 would be 3200 wide, so it is capped to 2560, giving scale
// 1.6. 2000 points with no display uses scale 2, giving 4000, which is capped to 2560, so scale
// 1.28 and height 128. 1001x601 rounds up to 1002x602. 10.5 + 100 = 110.5 widens to the range
// 10..111. With no display the scale is 2. A region spanning both screens takes the first screen's
// scale.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovieSize,
    ::testing::Values(
        SizeCase{"scale2_1280x800", {0, 0, 1280, 800}, {retina}, {0, 0, 1280, 800}, 2, {2560, 1600}},
        SizeCase{"capped_1600x1000", {0, 0, 1600, 1000}, {retina}, {0, 0, 1600, 1000}, 1.6, {2560, 1600}},
        SizeCase{"odd_1001x601_rounds_to_even", {10, 10, 1001, 601}, {plain}, {10, 10, 1001, 601}, 1, {1002, 602}},
        SizeCase{"fractional_edges_widen", {10.5, 20.25, 100, 50}, {plain}, {10, 20, 101, 51}, 1, {102, 52}},
        SizeCase{"one_point_wide_gets_the_display_scale", {100, 100, 1, 1}, {retina}, {100, 100, 1, 1}, 2, {2, 2}},
        SizeCase{"half_point_wide", {100.2, 100, 0.5, 10}, {retina}, {100, 100, 1, 10}, 2, {2, 20}},
        SizeCase{"over_no_display", {5000, 5000, 100, 60}, {plain}, {5000, 5000, 100, 60}, 2, {200, 120}},
        SizeCase{"no_display_at_all", {0, 0, 100, 60}, {}, {0, 0, 100, 60}, 2, {200, 120}},
        SizeCase{"over_no_display_capped", {-9000, 0, 2000, 100}, {plain}, {-9000, 0, 2000, 100}, 1.28, {2560, 128}},
        SizeCase{"first_display_it_touches", {1400, 100, 200, 100}, {retina, plainRight}, {1400, 100, 200, 100}, 2,
                 {400, 200}},
        SizeCase{"second_display", {1600, 100, 200, 100}, {retina, plainRight}, {1600, 100, 200, 100}, 1,
                 {200, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- ease

TEST(DemoEase, IsCubicInAndOut)
{
    // The expected values follow 4p³ below one half and mirror it above: 4 × 0.25³ = 0.0625, and 1
    // − 0.0625 = 0.9375.
    const std::pair<double, double> cases[] = {{0, 0}, {0.25, 0.0625}, {0.5, 0.5}, {0.75, 0.9375}, {1, 1}};
    for (auto [p, eased] : cases)
        EXPECT_DOUBLE_EQ(DemoRecorder::ease(p), eased) << p;
    EXPECT_EQ(DemoRecorder::ease(1), 1.0); // exactly: the last step lands on the target
}

// ---------------------------------------------------------------- a recorder

// Pauses pass at once on the manual clock; their lengths are kept.
class InstantPauses final : public DemoPauses {
public:
    explicit InstantPauses(ManualClock& clock) : clock_(clock) {}
    // Records the length and moves the clock by it; returning false means nothing actually waits.
    bool waits(double seconds) override
    {
        lengths.push_back(seconds);
        clock_.advance(seconds);
        return false;
    }
    std::vector<double> lengths;

private:
    ManualClock& clock_;
};

// Runs a script whose pauses all pass at once; rethrows its error.
void run(DemoTask task)
{
    // With instant pauses the coroutine finishes within start, and result() then rethrows any
    // exception the script ended with.
    task.start();
    ASSERT_TRUE(task.isDone());
    task.result();
}

class Recorder : public ::testing::Test {
protected:
    // Every recorder time comes from this clock. TearDown clears the shared pointer so later tests
    // cannot reach a destroyed member.
    void SetUp() override { zumbly::Clock::setShared(&clock); }
    void TearDown() override { zumbly::Clock::setShared(nullptr); }

    // A started recorder over `region` at 30 fps.
    DemoRecorder& make(QRectF region = {100, 100, 200, 100})
    {
        recorder = std::make_unique<DemoRecorder>(folder, region, 30, QList<QColor>{Qt::white, Qt::black});
        // Pauses are set before start, so every pause goes through InstantPauses.
        recorder->setPauses(&pauses);
        recorder->start();
        return *recorder;
    }
    bool exists(const QString& name) const { return QFile::exists(QDir(folder).filePath(name)); }
    QJsonDocument json(const QString& name) const
    {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QJsonDocument::fromJson(file.readAll());
    }

    ManualClock clock{0};
    // Holds a reference to clock, so clock must be declared before it.
    InstantPauses pauses{clock};
    QString folder = zumbly::testing::testRoot() + QStringLiteral("/demo/take 1");
    std::unique_ptr<DemoRecorder> recorder;
};

// ---------------------------------------------------------------- captions

struct CaptionStep {
    double advance; // seconds before the action
    const char* show; // a caption's text, or null to clear
};
struct CaptionCase {
    const char* name;
    std::vector<CaptionStep> steps;
    std::vector<DemoRecorder::Caption> expected;
};
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }

class Captions : public Recorder, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(Captions, KeepOnlyThoseShownLongerThanAFifthOfASecond)
{
    DemoRecorder& r = make();
    // The clock advances before each action, so the times in expected are running sums of the
    // advance values.
    for (const CaptionStep& step : GetParam().steps) {
        clock.advance(step.advance);
        if (step.show)
            r.caption(QString::fromUtf8(step.show));
        else
            r.clearCaption();
    }
    const auto& got = r.captions();
    const auto& expected = GetParam().expected;
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].start, expected[i].start, 1e-9);
        EXPECT_NEAR(got[i].end, expected[i].end, 1e-9);
        EXPECT_EQ(got[i].text, expected[i].text);
    }
}

// A caption shown under 0.2 s is dropped. In the run, A lasts 0 to 0.5 and is kept, B lasts 0.5 to
// 0.6 and is dropped, C lasts 0.6 to 1.0 and is kept, and D is never closed and is absent. A
// second clear changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Captions,
    ::testing::Values(
        CaptionCase{"replaced_after_0_15_s", {{1, "One"}, {0.15, "Two"}, {0.5, nullptr}}, {{1.15, 1.65, "Two"}}},
        CaptionCase{"replaced_after_0_25_s", {{1, "One"}, {0.25, "Two"}, {0.1, nullptr}}, {{1, 1.25, "One"}}},
        CaptionCase{"cleared_twice", {{0, "Hi ☺"}, {0.3, nullptr}, {1, nullptr}}, {{0, 0.3, "Hi ☺"}}},
        CaptionCase{"cleared_with_none_shown", {{1, nullptr}}, {}},
        CaptionCase{"a_run_of_captions",
                    {{0, "A"}, {0.5, "B"}, {0.1, "C"}, {0.4, "D"}},
                    {{0, 0.5, "A"}, {0.6, 1.0, "C"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- typing

struct TypingCase {
    const char* name;
    QString text;
    QStringList typed;
    std::vector<double> pauses; // in units of the per-character pause
};
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class Typing : public Recorder, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(Typing, HandsOverTheGrowingTextAndPausesLongerAfterASpace)
{
    DemoRecorder& r = make();
    QStringList typed;
    // The callback gets the whole text typed so far, one user-perceived character per step. Each
    // step pauses 0.1 s, or 1.6 times that after a space.
    run(r.type(GetParam().text, [&](const QString& text) { typed << text; }, 0.1));
    EXPECT_EQ(typed, GetParam().typed);
    ASSERT_EQ(pauses.lengths.size(), GetParam().pauses.size());
    for (size_t i = 0; i < pauses.lengths.size(); ++i)
        EXPECT_NEAR(pauses.lengths[i], 0.1 * GetParam().pauses[i], 1e-12) << i;
    EXPECT_EQ(r.cursorLog().size(), 1u) << "typing logs nothing";
}

// An e with a combining accent is one step, as is a thumbs-up with its skin-tone modifier. Empty
// text calls nothing and pauses nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Typing,
    ::testing::Values(TypingCase{"a_space_b", "a b", {"a", "a ", "a b"}, {1, 1.6, 1}},
                      TypingCase{"combining_mark_is_one_character",
                                 QString::fromUtf8("e\u0301t"),
                                 {QString::fromUtf8("e\u0301"), QString::fromUtf8("e\u0301t")},
                                 {1, 1}},
                      TypingCase{"emoji_with_skin_tone_then_two_spaces",
                                 QString::fromUtf8("👍🏽  "),
                                 {QString::fromUtf8("👍🏽"), QString::fromUtf8("👍🏽 "), QString::fromUtf8("👍🏽  ")},
                                 {1, 1.6, 1.6}},
                      TypingCase{"nothing", "", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- moves

TEST_F(Recorder, MovesInEasedStepsWithEvenPausesEndingOnTheTarget)
{
    // Region 200 x 100 at (100, 100); the cursor starts at its centre (200, 150).
    DemoRecorder& r = make();
    run(r.moveTo({280, 170}, 0.4)); // 12 steps at 30 fps
    const auto& log = r.cursorLog();
    ASSERT_EQ(log.size(), 13u); // the one taken at start, then each step
    // The 0.4 s is split into twelve equal pauses.
    EXPECT_EQ(pauses.lengths, std::vector<double>(12, 0.4 / 12));
    // Step 6 of 12 is half-way in time and in space.
    EXPECT_NEAR(log[6][1], (240.0 - 100) / 200, 1e-12);
    EXPECT_NEAR(log[6][2], 1 - (160.0 - 100) / 100, 1e-12);
    // The first step is already under way; the last is on the target.
    EXPECT_NEAR(log[1][1], (200 + 80 * DemoRecorder::ease(1.0 / 12) - 100) / 200, 1e-12);
    EXPECT_EQ(r.cursor(), QPointF(280, 170));
    // Step 12 is stamped after eleven pauses: 11 × 0.4 / 12 ≈ 0.367 s.
    EXPECT_NEAR(log[12][0], 11 * 0.4 / 12, 1e-9) << "a sample is taken before its pause";

    const size_t before = log.size();
    run(r.moveTo({123.4, 567.8}, 0));
    EXPECT_EQ(r.cursorLog().size(), before + 1) << "a jump is one sample";
    EXPECT_EQ(r.cursor(), QPointF(123.4, 567.8));
}

TEST_F(Recorder, SamplesAreFractionsOfTheCurrentRegionFromItsTopLeft)
{
    DemoRecorder& r = make({100, 100, 200, 100});
    const auto clickAt = [&](QPointF p) {
        run(r.moveTo(p, 0));
        r.recordClick();
        return r.clicks().back();
    };
    // Fields 1 and 2 are the x and y fractions; field 0 is the time.
    const auto fractions = [](const Sample& s) { return std::pair(s[1], s[2]); };
    EXPECT_EQ(fractions(clickAt({200, 150})), std::pair(0.5, 0.5));
    EXPECT_EQ(fractions(clickAt({100, 200})), std::pair(0.0, 0.0)) << "top-left corner";
    // y 250 is 50 points above the upper edge at 200 in y-up points, so the y fraction is −50 /
    // 100.
    EXPECT_EQ(fractions(clickAt({200, 250})), std::pair(0.5, -0.5)) << "above the top edge";
    // x is (350 − 100) / 200 = 1.25, and y 100 is the lower edge, so the y fraction is 1.
    EXPECT_EQ(fractions(clickAt({350, 100})), std::pair(1.25, 1.0)) << "right of the region";

    // Same left edge, twice the width, edges widened to whole points.
    r.setRegion({100, 100, 399.5, 100.2});
    EXPECT_EQ(r.region(), QRectF(100, 100, 400, 101));
    r.recordClick();
    EXPECT_DOUBLE_EQ(r.clicks().back()[1], 0.625);
    EXPECT_EQ(r.pixelSize(), QSize(200, 100)) << "the frame keeps its size";
}

TEST_F(Recorder, ClickOnAMissingAnchorSaysSoAndStillClicksWhereTheCursorIs)
{
    DemoRecorder& r = make();
    // The save anchor's centre is (140, 120).
    DemoAnchors::shared().frames.insert("save", QRectF(120, 110, 40, 20));
    const QPointF start = r.cursor();

    ::testing::internal::CaptureStdout();
    // The y fraction 0.5 below comes from the cursor still being at the region's centre.
    run(r.click("nowhere", 0.5));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "demo: no anchor nowhere\n");
    EXPECT_EQ(r.cursor(), start);
    EXPECT_EQ(r.cursorLog().size(), 1u) << "no move, no sample";
    ASSERT_EQ(r.clicks().size(), 1u);
    EXPECT_EQ(r.clicks()[0][1], 0.5);
    // A click pauses 0.12 s before pressing and 0.18 s after. The 0.5 s move time is unused
    // because no move happened.
    EXPECT_EQ(pauses.lengths, (std::vector<double>{0.12, 0.18}));
    EXPECT_NEAR(r.clicks()[0][0], 0.12, 1e-12) << "the click comes between its two pauses";

    // A duration of 0 puts the cursor straight on the centre: 120 + 40/2 and 110 + 20/2.
    run(r.click("save", 0));
    EXPECT_EQ(r.cursor(), QPointF(140, 120)) << "the anchor's centre";
    EXPECT_EQ(r.clicks().size(), 2u);
}

// ---------------------------------------------------------------- finishing

// A window of the process; under the offscreen platform it is "on screen".
struct Window {
    QWidget widget;
    explicit Window(QRect qtGeometry)
    {
        widget.setStyleSheet("background: #3070c0");
        widget.setGeometry(qtGeometry);
        widget.show();
    }
    // Converts the widget's Qt geometry into the recorder's point space through the shared
    // Screens.
    QRectF points() const { return zumbly::Screens::shared().rectFromQt(QRectF(widget.geometry())); }
};

TEST_F(Recorder, FinishingWritesTheMovieAndThreeFiles)
{
    Window window({50, 60, 160, 90});
    // The region is the window widened by 20 points at each side and 10 at top and bottom: 200 x
    // 110. The cursor starts at x 100 of that width.
    DemoRecorder& r = make(window.points().adjusted(-20, -10, 20, 10));
    // clickAt over 0.1 s at 30 fps takes three steps, followed by the click's 0.12 and 0.18 s
    // pauses.
    DemoTask script = [](DemoRecorder& r, ManualClock& clock) -> DemoTask {
        r.caption("Hello");
        co_await r.clickAt(r.cursor() + QPointF(10, 0), 0.1);
        // Time passes with no pause, so this 0.5 s adds to the duration without a sample.
        clock.advance(0.5);
        co_await r.finish("Tour “one”"); // closes the caption, takes a last frame
    }(r, clock);
    run(std::move(script));

    // One frame comes from start and the last comes from finish.
    EXPECT_EQ(r.framesWritten(), 2);
    EXPECT_TRUE(exists("raw.mov"));
    EXPECT_FALSE(exists("raw.mov.part"));

    const QJsonObject events = json("events.json").object();
    // keys() is sorted, so this also shows there are no other keys.
    EXPECT_EQ(events.keys(), (QStringList{"clicks", "cursor", "duration", "version"}));
    EXPECT_EQ(events["version"].toInt(), 1);
    // 0.1 s of move, 0.12 and 0.18 s of click pauses, and 0.5 s advanced by hand.
    const double duration = 0.1 + 0.12 + 0.18 + 0.5;
    EXPECT_NEAR(events["duration"].toDouble(), duration, 1e-9);
    EXPECT_EQ(events["cursor"].toArray().size(), 4); // start + 3 steps
    const QJsonArray click = events["clicks"].toArray().at(0).toArray();
    ASSERT_EQ(click.size(), 3);
    // The click is stamped after the move and the first click pause: 0.22 s.
    EXPECT_NEAR(click[0].toDouble(), 0.1 + 0.12, 1e-9);
    // The cursor starts at x 100 of the 200-point width and moves 10 to the right: 110 / 200.
    EXPECT_NEAR(click[1].toDouble(), 110.0 / 200, 1e-9);
    EXPECT_NEAR(click[2].toDouble(), 0.5, 1e-9);

    const QJsonDocument captions = json("captions.json");
    ASSERT_TRUE(captions.isArray());
    EXPECT_EQ(captions.array().size(), 1);
    QFile raw(QDir(folder).filePath("captions.json"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray text = raw.readAll();
    // Checks the written bytes: the keys appear in sorted order, end, start, text.
    EXPECT_LT(text.indexOf("\"end\""), text.indexOf("\"start\""));
    EXPECT_LT(text.indexOf("\"start\""), text.indexOf("\"text\""));
    // The caption shown at the start is closed by finish at the full duration.
    EXPECT_NEAR(captions.array()[0].toObject()["end"].toDouble(), duration, 1e-9);

    const QJsonObject project = json("project.json").object();
    // Nine keys in all; each one is checked below.
    EXPECT_EQ(project.size(), 9);
    EXPECT_EQ(project["name"].toString(), "Tour “one”");
    EXPECT_NEAR(project["duration"].toDouble(), duration, 1e-9);
    EXPECT_EQ(project["width"].toInt(), r.pixelSize().width());
    EXPECT_EQ(project["height"].toInt(), r.pixelSize().height());
    EXPECT_EQ(project["hasCamera"], QJsonValue(false));
    EXPECT_EQ(project["hasAudio"], QJsonValue(false));
    EXPECT_EQ(project["revision"], QJsonValue(0));
    EXPECT_EQ(project["settings"], QJsonValue(QJsonObject{}));
    const QString created = project["created"].toString();
    EXPECT_TRUE(created.endsWith('Z')) << created.toStdString();
    // created must be a UTC ISO time within a minute of now.
    EXPECT_LE(std::abs(QDateTime::fromString(created, Qt::ISODate).secsTo(QDateTime::currentDateTimeUtc())), 60);
}

TEST_F(Recorder, NoWindowInTheRegionMeansNoMovieAndNoFiles)
{
    QDir().mkpath(folder);
    QFile old(QDir(folder).filePath("raw.mov"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    Window window({50, 60, 160, 90});
    // Shifted 1000 points right, so the region holds no window.
    DemoRecorder& r = make(window.points().translated(1000, 0));
    EXPECT_FALSE(exists("raw.mov")) << "an old movie goes at once";
    clock.advance(1);
    // With no window under the region, this capture adds no frame.
    r.captureFrame();
    try {
        // Awaited inside a script, the error reaches the script's end.
        run([](DemoRecorder& r) -> DemoTask { co_await r.finish("Empty"); }(r));
        FAIL() << "finished without frames";
    } catch (const DemoRecorder::Failure& e) {
        EXPECT_EQ(e.kind(), DemoRecorder::Failure::Kind::Writer);
        EXPECT_EQ(e.detail(),
                  "No frames were captured (0 failed). Is the window on screen inside the region?");
    }
    // The failed finish leaves no files, including the old movie.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{});
}

TEST_F(Recorder, AMovieThatCannotBeCompletedLeavesNothingBehind)
{
    Window window({50, 60, 160, 90});
    DemoRecorder& r = make(window.points());
    ASSERT_EQ(r.framesWritten(), 1);
    // While full exists, writes fail with the file system's "File too large".
    zumbly::testing::DiskFull full;
    try {
        run(r.finish("Full"));
        FAIL() << "finished on a full disk";
    } catch (const DemoRecorder::Failure& e) {
        EXPECT_EQ(e.detail(), "File too large");
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{});
}

// The first frame's work (the encoder's first frame, each window's first
// grab: a tenth of a second or more) is done before the clock starts, so
// the script starts at 0 and the second frame comes one interval after the
// first.
TEST_F(Recorder, TheFirstFrameIsTakenBeforeTheClockStarts)
{
    // The first paint after clock is set costs 0.3 s on the manual clock; exchange clears the
    // pointer so later paints cost nothing.
    struct SlowToPaint : QWidget {
        ManualClock* clock = nullptr;
        void paintEvent(QPaintEvent*) override
        {
            if (clock) // the next paint takes 0.3 s
                std::exchange(clock, nullptr)->advance(0.3);
            QPainter(this).fillRect(rect(), QColor(48, 112, 192));
        }
    } window;
    window.setGeometry(50, 60, 160, 90);
    window.show();
    window.clock = &clock;
    DemoRecorder& r = make(zumbly::Screens::shared().rectFromQt(QRectF(window.geometry())));
    EXPECT_EQ(r.framesWritten(), 1);
    // Although the first grab advanced the clock 0.3 s, elapsed reads 0, so the time base starts
    // after the first frame.
    EXPECT_EQ(r.elapsed(), 0.0);
    EXPECT_EQ(r.cursorLog().at(0)[0], 0.0);
    clock.advance(1.0 / 30);
    r.captureFrame();
    EXPECT_EQ(r.framesWritten(), 2);
}

// The disk fills up while recording: the frame whose bytes do not reach the
// file fails there and is not counted, the recording stops, and finishing
// fails with the file system's error, leaving nothing behind.
TEST_F(Recorder, AFullDiskStopsTheRecordingAtTheFailingWrite)
{
    Window window({50, 60, 160, 90});
    DemoRecorder& r = make(window.points());
    ASSERT_EQ(r.framesWritten(), 1);
    {
        zumbly::testing::DiskFull full;
        clock.advance(1.0 / 30);
        // This capture fails while the disk is full, and the count stays at 1.
        r.captureFrame();
    }
    EXPECT_EQ(r.framesWritten(), 1);
    // The disk has room again, but captures add nothing because the recording has stopped.
    for (int i = 0; i < 5; ++i) {
        clock.advance(1.0 / 30);
        r.captureFrame();
    }
    EXPECT_EQ(r.framesWritten(), 1) << "the recording stopped";
    try {
        run(r.finish("Full"));
        FAIL() << "finished after a failed write";
    } catch (const DemoRecorder::Failure& e) {
        EXPECT_EQ(e.detail(), "File too large");
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{});
}

TEST_F(Recorder, AFileThatCannotBeWrittenStopsTheRestWithTheFileSystemsError)
{
    Window window({50, 60, 160, 90});
    DemoRecorder& r = make(window.points());
    // A folder named captions.json blocks that file. Files written before it stay, and
    // project.json after it is never written.
    ASSERT_TRUE(QDir(folder).mkdir("captions.json"));
    try {
        run(r.finish("Blocked"));
        FAIL() << "finished over a folder";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), ::testing::EndsWith("captions.json: Not a regular file"));
    }
    EXPECT_TRUE(exists("raw.mov"));
    EXPECT_TRUE(exists("events.json"));
    EXPECT_FALSE(exists("project.json"));
}

TEST_F(Recorder, SetUpFailuresThrow)
{
    QFile file(zumbly::testing::testRoot() + "/a-file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto make = [](const QString& folder, QRectF region) {
        return std::make_unique<DemoRecorder>(folder, region, 30, QList<QColor>{});
    };
    // A folder path inside a regular file cannot be created, which throws filesystem_error.
    EXPECT_THROW(make(file.fileName() + "/demo", {0, 0, 100, 100}), std::filesystem::filesystem_error);
    try {
        make(folder, {0, 0, 0, 100}); // no pixels to encode
        FAIL();
    } catch (const DemoRecorder::Failure& e) {
        EXPECT_EQ(e.detail(), "can't add input");
    }
    // The zero-width failure leaves no partial movie in folder.
    EXPECT_FALSE(exists("raw.mov.part"));
}

// ---------------------------------------------------------------- scripts

TEST(DemoScript, CancellingEndsThePauseUnderWayAndSkipsTheRest)
{
    QStringList steps;
    DemoTask script = [](QStringList& steps) -> DemoTask {
        steps << "begin";
        // With null pauses the minute is waited on a real timer.
        co_await DemoPause(60, nullptr);
        steps << "after a minute";
        co_await DemoPause(60, nullptr);
        steps << "end";
    }(steps);
    bool done = false;
    QElapsedTimer wall;
    wall.start();
    // start runs until the first pause and returns with only begin done; the callback marks the
    // script's end.
    script.start([&] { done = true; });
    EXPECT_EQ(steps, QStringList{"begin"});
    QEventLoop loop;
    // Cancel after 20 ms. The 10 s shot and the wall-clock check stop the loop if cancel does not
    // end the script.
    QTimer::singleShot(20, [&] { script.cancel(); });
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    while (!done && wall.elapsed() < 10'000)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(done);
    EXPECT_NO_THROW(script.result());
    // Cancelling cuts the waits short but still runs every step between them.
    EXPECT_EQ(steps, (QStringList{"begin", "after a minute", "end"}));
}

// ---------------------------------------------------------------- anchors

TEST(DemoAnchors, ReportFramesInYUpPointsAndKeepThem)
{
    // One 1000x700 screen at scale 1, so a y-up y is 700 − Qt y − height.
    zumbly::FixedScreens screens({{{0, 0, 1000, 700}, {0, 0, 1000, 700}, 1}});
    zumbly::Screens::setShared(&screens);
    auto& frames = DemoAnchors::shared().frames;
    QWidget window;
    window.setGeometry(100, 50, 300, 200);
    auto* upper = demoAnchor(new QWidget(&window), "upper");
    auto* lower = demoAnchor(new QWidget(&window), "lower");
    upper->setGeometry(10, 20, 80, 30);
    lower->setGeometry(10, 120, 80, 30);
    EXPECT_FALSE(frames.contains("upper")) << "never shown";

    window.show();
    // 700 − 50 − 20 − 30 = 600.
    EXPECT_EQ(frames.value("upper"), QRectF(110, 700 - 50 - 20 - 30, 80, 30));
    // In y-up points the widget higher on screen has the larger y.
    EXPECT_GT(frames.value("upper").y(), frames.value("lower").y());

    lower->move(40, 140);
    // Moving reports again: 700 − 50 − 140 − 30 = 480.
    EXPECT_EQ(frames.value("lower"), QRectF(140, 700 - 50 - 140 - 30, 80, 30));

    // Renaming adds an entry under the new name with the current frame and keeps the old one.
    demoAnchor(lower, "renamed");
    EXPECT_EQ(frames.value("renamed"), frames.value("lower")) << "the old entry stays";

    const QRectF last = frames.value("upper");
    // Deleting a widget keeps its last frame. While the window is hidden a resize is not reported,
    // so renamed stays 80 x 30.
    delete upper;
    window.hide();
    lower->resize(10, 10);
    EXPECT_EQ(frames.value("upper"), last);
    EXPECT_EQ(frames.value("renamed").size(), QSizeF(80, 30)) << "hidden: no report";
    // Clears the shared pointer to the local screens before they go out of scope.
    zumbly::Screens::setShared(nullptr);
}

} // namespace

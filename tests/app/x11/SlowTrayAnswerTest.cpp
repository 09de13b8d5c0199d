// A launch asks the session bus whether a tray runs and goes on without
// waiting for the answer: a StatusNotifierWatcher that is slow to answer (a
// loaded bus, or one starting the service) holds up nothing. A login launch
// keeps its window closed if the answer is a tray, shows it if not or if
// no answer comes within a second; a tray that answers later still gets the
// paw.
#include "../AppFixture.h"
#include "support/FakeTrayWatcher.h"
#include "support/Waiting.h"

#include <QTimer>

using namespace zumbly;
using namespace zumbly::testing;

namespace {

enum class Answer {
    Soon,  // after a few turns of the event loop
    Late,  // once the window has opened
};

struct SlowCase {
    const char* name;
    bool hostRegistered;
    Answer answer;
    bool windowOpens;
};

void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.name; }

class SlowTrayAnswer : public AppFixture, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowTrayAnswer, LaunchGoesOnAndDecidesOnTheAnswer)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    const SlowCase c = GetParam();
    FakeTrayWatcher watcher(c.hostRegistered);
    // Qt asks the watcher again, blocking, as the paw docks.
    watcher.service().answerOnOwnThread();
    watcher.object().holdReplies();
    ASSERT_TRUE(watcher.publish());

    makeApp();
    int turns = 0;
    QTimer turning;
    QObject::connect(&turning, &QTimer::timeout, [&] {
        ++turns;
        const bool release = c.answer == Answer::Soon ? turns == 5 : !window->shown.empty();
        if (release)
            watcher.object().releaseReplies();
    });
    turning.start(10);

    delegate->didFinishLaunching(true);
    EXPECT_TRUE(window->shown.empty()) << "the launch decided before the bus answered";

    if (c.windowOpens) {
        EXPECT_TRUE(waitFor([&] { return !window->shown.empty(); })) << "the window did not open";
    }
    if (c.hostRegistered) {
        EXPECT_TRUE(waitFor([&] { return watcher.items().size() == 1; })) << "the paw went to no tray";
    }
    wait(1200); // past the launch's one-second bound: what stays undone
    EXPECT_GE(turns, 5);
    EXPECT_EQ(window->shown.size(), c.windowOpens ? 1u : 0u);
    EXPECT_EQ(watcher.items().size(), c.hostRegistered ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tray, SlowTrayAnswer,
    ::testing::Values(SlowCase{"HostSoon", true, Answer::Soon, false}, SlowCase{"NoHostSoon", false, Answer::Soon, true},
                      SlowCase{"HostTooLate", true, Answer::Late, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

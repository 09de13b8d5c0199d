// The session's idle time over D-Bus, as read where the X server cannot tell
// it (XWayland), from stand-in services on the test's own session bus.
#include "platform/SessionIdle.h"
#include "support/CapturedStandardError.h"
#include "support/FakeIdleServices.h"
#include "support/TestEnv.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

namespace {

using zumbly::SessionIdle;
using zumbly::testing::CapturedStandardError;
using zumbly::testing::FakeIdleServices;
using zumbly::testing::IdleServices;
using zumbly::testing::waitFor;

// A named connection of its own, apart from the default session connection.
QDBusConnection readerBus()
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("idle reader"));
}

// services holds Mutter's idle time in milliseconds and the ScreenSaver's in seconds, with an
// optional object path. seconds is what SessionIdle must report.
struct Case {
    const char* name;
    IdleServices services;
    double seconds;
};

// Lets gtest print a parameter by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SessionIdleSources : public ::testing::TestWithParam<Case> {};

TEST_P(SessionIdleSources, ReadsTheFirstServiceThatAnswers)
{
    ASSERT_TRUE(zumbly::testing::startSessionBus());
    FakeIdleServices fakes;
    ASSERT_TRUE(fakes.publish(GetParam().services));
    const CapturedStandardError err;
    SessionIdle idle(readerBus());
    // Polls for up to 10000 ms. The streamed value shows the last reading if it never matches.
    EXPECT_TRUE(waitFor([&] { return idle.seconds() == GetParam().seconds; }, 10000)) << idle.seconds();
    // When a service answers, nothing may be printed.
    EXPECT_EQ(err.text(), QByteArray());
}

// In the last case both services answer, and Mutter's 1000 ms is what must be read: 1.0 second,
// not 99.
INSTANTIATE_TEST_SUITE_P(
    Services, SessionIdleSources,
    ::testing::Values(Case{"Mutter", {90'500, std::nullopt}, 90.5},
                      Case{"ScreenSaver", {std::nullopt, 75}, 75.0},
                      Case{"ScreenSaverAtItsShortPath", {std::nullopt, 42, QStringLiteral("/ScreenSaver")}, 42.0},
                      Case{"MutterBeforeScreenSaver", {1'000, 99}, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionIdle, FollowsTheServiceOnceASecond)
{
    ASSERT_TRUE(zumbly::testing::startSessionBus());
    FakeIdleServices fakes;
    ASSERT_TRUE(fakes.publish({2'000, std::nullopt}));
    SessionIdle idle(readerBus());
    ASSERT_TRUE(waitFor([&] { return idle.seconds() == 2.0; }, 10000));
    // The fake's new value, 300000 ms, must show up as 300.0 without making a new reader.
    fakes.setMutterMs(300'000);
    EXPECT_TRUE(waitFor([&] { return idle.seconds() == 300.0; }, 10000)) << idle.seconds();
}

// Nothing answers, on a bus without the services or without a bus at all:
// idle stays 0 and one line says that pets will not nap.
class SessionIdleMissing : public ::testing::TestWithParam<bool> {};

TEST_P(SessionIdleMissing, SaysOnceThatNappingIsOff)
{
    // true runs on a bus that has none of the services; false runs with no bus started.
    const bool bus = GetParam();
    ASSERT_TRUE(!bus || zumbly::testing::startSessionBus());
    const CapturedStandardError err;
    SessionIdle idle(readerBus());
    ASSERT_TRUE(waitFor([&] { return !err.text().isEmpty(); }, 10000));
    // Waits three read intervals past the first message, so any repeated message would show.
    zumbly::testing::wait(3 * SessionIdle::kIntervalMs);
    EXPECT_EQ(err.text(), "Zumbly cannot tell how long you have been away (the X server has no MIT-SCREEN-SAVER "
                          "extension and no idle time service answers on D-Bus), so napping is off.\n");
    EXPECT_EQ(idle.seconds(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Idle, SessionIdleMissing, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OnABusWithoutThem" : "WithoutABus"; });

} // namespace

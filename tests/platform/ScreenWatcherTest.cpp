#include "platform/ScreenWatcher.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

TEST(ScreenWatcher, BurstOfSignalsIsOneChangeAndLaterChangesCountAgain)
{
    constexpr int settle = zumbly::ScreenWatcher::kSettleMs;
    zumbly::ScreenWatcher watcher;
    int changes = 0;
    QObject::connect(&watcher, &zumbly::ScreenWatcher::changed, [&] { ++changes; });
    // Five signals a quarter of the settle time apart, together longer than
    // it. A loaded machine can stall between two for longer than the settle
    // time: such a try was no burst, and is made again.
    bool burst = false;
    for (int attempt = 0; attempt < 20 && !burst; ++attempt) {
        changes = 0;
        burst = true;
        QElapsedTimer sinceLast;
        for (int i = 0; i < 5; ++i) {
            if (i > 0 && sinceLast.elapsed() >= settle / 2)
                burst = false;
            watcher.note();
            sinceLast.start();
            spin(settle / 4);
        }
        spin(settle * 3);
    }
    ASSERT_TRUE(burst) << "this machine never ran five signals in a row";
    EXPECT_EQ(changes, 1);
    watcher.note();
    spin(settle * 3);
    EXPECT_EQ(changes, 2);
}

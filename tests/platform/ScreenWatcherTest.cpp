#include "platform/ScreenWatcher.h"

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
    zumbly::ScreenWatcher watcher;
    int changes = 0;
    QObject::connect(&watcher, &zumbly::ScreenWatcher::changed, [&] { ++changes; });
    for (int i = 0; i < 5; ++i) {
        watcher.note();
        spin(zumbly::ScreenWatcher::kSettleMs / 4);
    }
    spin(zumbly::ScreenWatcher::kSettleMs * 3);
    EXPECT_EQ(changes, 1);
    watcher.note();
    spin(zumbly::ScreenWatcher::kSettleMs * 3);
    EXPECT_EQ(changes, 2);
}

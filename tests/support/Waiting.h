#pragma once
// For tests of real windows: waiting while this process keeps its event
// loop running (so it answers the X server), and child processes that are
// killed when the test ends.
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <functional>

namespace zumbly::testing {

inline void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Polls until the condition holds or `ms` have passed; the last answer. The
// limit is generous: a loaded machine may take seconds for what takes
// milliseconds alone, and a condition that holds ends the wait at once.
inline bool waitFor(const std::function<bool()>& condition, int ms = 30000)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (condition())
            return true;
        wait(50);
    }
    return condition();
}

// A child process that does not outlive the test.
struct ChildProcess : QProcess {
    ~ChildProcess() override
    {
        if (state() != NotRunning) {
            kill();
            waitForFinished();
        }
    }
};

} // namespace zumbly::testing

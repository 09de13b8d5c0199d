#pragma once
// For tests on a real X desktop: running the desktop's tools (xdotool,
// xclip, a tray host) while this process keeps answering the X server.
#include "platform/X11Display.h"
#include "support/Waiting.h"

#include <QPoint>
#include <QStringList>

namespace zumbly::testing {

// Runs a command to its end, feeding it `input` when given; its output.
inline QString run(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(program, args);
    if (!input.isNull()) {
        p.write(input);
        p.closeWriteChannel();
    }
    waitFor([&] { return p.state() == QProcess::NotRunning; }, 20000);
    return QString::fromLatin1(p.readAllStandardOutput());
}

// A left click at a point of the screen, by the X server's own pointer.
inline void clickAt(QPoint global)
{
    run("xdotool", {"mousemove", "--sync", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

// Starts a tray host at the top right and waits until it has taken the tray:
// a program launched earlier finds no tray at its launch.
inline bool startTrayHost(ChildProcess& host)
{
    host.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"});
    // Asked of the X server, not of Qt, which would settle this process's
    // choice of tray protocol for good.
    return host.waitForStarted() && waitFor([] { return X11Display::systemTrayRunning(); }, 30000);
}

} // namespace zumbly::testing

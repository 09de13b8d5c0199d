#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace zumbly::testing {

// Visible windows on `display` whose name matches `name` (a regular
// expression), as the X server lists them.
inline int windowsNamed(const QString& display, const QString& name)
{
    QProcess search;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    search.setProcessEnvironment(env);
    search.start("xdotool", {"search", "--onlyvisible", "--name", name});
    search.waitForFinished();
    return QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size();
}

} // namespace zumbly::testing

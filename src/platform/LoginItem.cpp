#include "platform/LoginItem.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

namespace zumbly {

QString LoginItem::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/zumbly.desktop");
}

bool LoginItem::isEnabled()
{
    QFile f(entryPath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool inMainGroup = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith('['))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.section('=', 0, 0).trimmed() == QLatin1String("Hidden")
                 && line.section('=', 1).trimmed() == QLatin1String("true"))
            return false;
    }
    return true;
}

QString LoginItem::execLine(const QString& program)
{
    // Inside double quotes, ", `, $ and \ take a backslash; the value is then
    // a string value, where a backslash is doubled again; % starts a field
    // code and is doubled.
    QString quoted;
    for (const QChar c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    QString value = '"' + quoted + '"';
    value.replace('\\', QStringLiteral("\\\\"));
    value.replace('\n', QStringLiteral("\\n"));
    value.replace('\t', QStringLiteral("\\t"));
    value.replace('\r', QStringLiteral("\\r"));
    value.replace('%', QStringLiteral("%%"));
    return value + ' ' + autostartSwitch();
}

void LoginItem::setEnabled(bool enabled, const QString& program)
{
    const QString path = entryPath();
    if (!enabled) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw std::runtime_error("cannot remove " + path.toStdString());
        return;
    }
    if (!QDir().mkpath(QFileInfo(path).path()))
        throw std::runtime_error("cannot create " + QFileInfo(path).path().toStdString());
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Zumbly\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execLine(program));
    // A full disk must not leave a cut-off entry behind while reporting success.
    if (!AtomicFile::write(path, text.toUtf8()))
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace zumbly

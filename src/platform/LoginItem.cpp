#include "platform/LoginItem.h"

#include "platform/AtomicFile.h"
#include "platform/DesktopEntry.h"
#include "platform/KeyValueStore.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>
#include <stdexcept>

namespace zumbly {

namespace {
// An autostart entry is a few lines; anything far larger is not one.
constexpr qint64 kMaxEntryBytes = 64 * 1024;
// As the launcher entry's comment (data/desktop-entry.in), which session
// settings show beside the name.
const QString kComment = QStringLiteral("Pixel-art pets that live on your desktop");
} // namespace

QString LoginItem::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/zumbly.desktop");
}

namespace {
// The entry's text when it is enabled. Read without blocking: a pipe put in
// its place must not hang the caller.
std::optional<QString> enabledEntry()
{
    const auto bytes = RegularFile::read(LoginItem::entryPath(), kMaxEntryBytes);
    if (!bytes)
        return std::nullopt;
    QString text = QString::fromUtf8(*bytes);
    if (DesktopEntry::value(text, QStringLiteral("Hidden")) == QStringLiteral("true"))
        return std::nullopt;
    return text;
}
} // namespace

bool LoginItem::isEnabled() { return enabledEntry().has_value(); }

bool LoginItem::follow(const QString& program)
{
    const auto text = enabledEntry();
    const auto exec = text ? DesktopEntry::value(*text, QStringLiteral("Exec")) : std::nullopt;
    if (!exec || !exec->endsWith(u' ' + autostartSwitch()))
        return false;
    const auto runs = DesktopEntry::execProgram(*exec);
    if (!runs || *runs == program || QFileInfo::exists(*runs))
        return false;
    return AtomicFile::write(entryPath(),
                             DesktopEntry::withValue(*text, QStringLiteral("Exec"), execLine(program)).toUtf8());
}

QString LoginItem::execLine(const QString& program)
{
    return DesktopEntry::execValue(program) + u' ' + autostartSwitch();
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
                                        "Comment=%2\n"
                                        "Icon=%3\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execLine(program), DesktopEntry::escaped(kComment),
                                  DesktopEntry::escaped(KeyValueStore::appIdentifier()));
    // A full disk must not leave a cut-off entry behind while reporting success.
    if (!AtomicFile::write(path, text.toUtf8()))
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace zumbly

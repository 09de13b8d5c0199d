/*
 * Keeps a bundle's desktop entry and icons in the user's data folder in step with the bundle.
 * refresh reads the bundle's template entry and checks any existing entry to decide whether it is
 * the bundle's own. It then copies the icons and writes the template with Exec and TryExec
 * pointing at the running program. Writes go through writeWhenDifferent, so unchanged files are
 * never rewritten.
 */
#include "kit/LauncherEntry.h"

#include "platform/AtomicFile.h"
#include "platform/DesktopEntry.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorix {

namespace {

namespace Entry = zumbly::DesktopEntry;

constexpr qint64 kMaxEntryBytes = 256 * 1024;
// 16 << 20 is 16 MiB per icon image; entries are capped at 256 KiB.
constexpr qint64 kMaxIconBytes = 16 << 20;

QString dataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

// A bundle's program: <folder>.app/bin/<name>.
bool isBundleProgram(const QString& program)
{
    // For "/opt/Pet.app/bin/pet" the parent is "bin" and its parent "/opt/Pet.app" ends in ".app",
    // so it counts.
    const QFileInfo bin(QFileInfo(program).absolutePath());
    return bin.fileName() == QStringLiteral("bin") && bin.absolutePath().endsWith(QStringLiteral(".app"));
}

// Writes `bytes` at `path` unless the file there holds them already.
bool writeWhenDifferent(const QString& path, const QByteArray& bytes)
{
    // The sum of both limits covers entries and icons alike; a missing, unreadable or different
    // file falls through to the write.
    if (zumbly::RegularFile::read(path, kMaxEntryBytes + kMaxIconBytes) == bytes)
        return true;
    return QDir().mkpath(QFileInfo(path).absolutePath()) && zumbly::AtomicFile::write(path, bytes);
}

// Copies the bundle's icon theme images named `icon` into the user's theme.
bool copyIcons(const Bundle& bundle, const QString& icon)
{
    // A path or an empty name is no theme icon.
    if (icon.isEmpty() || icon.contains(u'/'))
        return true;
    const QString from = bundle.path() + QStringLiteral("/share/icons/hicolor");
    const QString to = dataHome() + QStringLiteral("/icons/hicolor");
    const QString file = QStringLiteral("/apps/") + icon + QStringLiteral(".png");
    bool ok = true;
    for (const QString& size : QDir(from).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // The write comes before && ok, so one failed size never stops the other sizes from being
        // tried.
        if (const auto image = zumbly::RegularFile::read(from + u'/' + size + file, kMaxIconBytes))
            ok = writeWhenDifferent(to + u'/' + size + file, *image) && ok;
    }
    return ok;
}

} // namespace

QString LauncherEntry::entryPath(const QString& identifier)
{
    return dataHome() + QStringLiteral("/applications/") + identifier + QStringLiteral(".desktop");
}

LauncherEntry::Outcome LauncherEntry::refresh(const Bundle& bundle, const QString& program)
{
    const auto identifier = bundle.identifier();
    // A missing, empty or slashed identifier could not name a file under applications/, so it is
    // treated as having no template.
    if (!identifier || identifier->isEmpty() || identifier->contains(u'/'))
        return Outcome::NoTemplate;
    const QString templatePath =
        bundle.path() + QStringLiteral("/share/applications/") + *identifier + QStringLiteral(".desktop");
    const auto bytes = zumbly::RegularFile::read(templatePath, kMaxEntryBytes);
    if (!bytes)
        return Outcome::NoTemplate;
    const QString text = QString::fromUtf8(*bytes);

    const QString path = entryPath(*identifier);
    bool current = false;
    if (const auto existing = zumbly::RegularFile::read(path, kMaxEntryBytes)) {
        const auto exec = Entry::value(QString::fromUtf8(*existing), QStringLiteral("Exec"));
        const auto runs = exec ? Entry::execProgram(*exec) : std::nullopt;
        // An entry without a parseable Exec, or one running a program outside any bundle, is left
        // alone.
        if (!runs || !isBundleProgram(*runs))
            return Outcome::Foreign;
        // If the entry already names this very program, icons are still refreshed but the entry
        // text is kept.
        current = *runs == program;
    } else if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
        return Outcome::Foreign; // not a file we could read: not ours to replace
    }

    // Icons first: a launcher that sees the entry looks for its icon at once.
    bool ok = copyIcons(bundle, Entry::value(text, QStringLiteral("Icon")).value_or(QString()));
    if (current)
        return ok ? Outcome::Kept : Outcome::Failed;
    const QString entry = Entry::withValue(Entry::withValue(text, QStringLiteral("Exec"), Entry::execValue(program)),
                                           QStringLiteral("TryExec"), Entry::escaped(program));
    // ok carries the icon result, so an icon failure reports Failed even when the entry was
    // written.
    ok = writeWhenDifferent(path, entry.toUtf8()) && ok;
    return ok ? Outcome::Written : Outcome::Failed;
}

} // namespace quorix

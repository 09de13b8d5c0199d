#include "platform/FileKeyValueStore.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>

namespace zumbly {

namespace {

// Far beyond any preferences file; a bound so a huge file is not read whole.
constexpr qint64 kMaxSuiteBytes = 64 << 20;

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

} // namespace

bool FileKeyValueStore::Stamp::operator==(const Stamp& o) const
{
    if (exists != o.exists)
        return false;
    return !exists
        || (device == o.device && inode == o.inode && size == o.size && sameTime(modified, o.modified)
            && sameTime(changed, o.changed));
}

FileKeyValueStore::FileKeyValueStore(const QString& path, QObject* parent)
    : KeyValueStore(parent), path_(path)
{
    refresh(OnCorrupt::MoveAside);
    // The watch is renewed before the file is read: a write after that is
    // announced, one before it is read now. A file caught half written by a
    // program that writes in place reads as corrupt: wait for its next
    // change rather than move it aside.
    const auto follow = [this] {
        watch();
        refresh(OnCorrupt::Wait);
    };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, follow);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, follow);
    watch();
}

QString FileKeyValueStore::suitePath(const QString& suite)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Zumbly/")
        + suite + QStringLiteral(".json");
}

FileKeyValueStore::Stamp FileKeyValueStore::stampNow() const
{
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

void FileKeyValueStore::watch()
{
    // The folder tells of a file made or replaced (every atomic save, ours or
    // another program's). The file is watched as the file it was when added:
    // once replaced it stays on the list by name while its replacement goes
    // unwatched, so the watch is renewed every time.
    const QString folder = QFileInfo(path_).absolutePath();
    if (QFileInfo(folder).isDir() && !watcher_.directories().contains(folder))
        watcher_.addPath(folder);
    if (watcher_.files().contains(path_))
        watcher_.removePath(path_);
    if (QFileInfo::exists(path_))
        watcher_.addPath(path_);
}

void FileKeyValueStore::refresh(OnCorrupt onCorrupt)
{
    const Stamp now = stampNow();
    if (loaded_ && now == seen_)
        return;
    loaded_ = true;
    seen_ = now;
    if (!now.exists) {
        readable_ = true;
        replaceValues({});
        return;
    }
    const std::optional<QByteArray> bytes = RegularFile::read(path_, kMaxSuiteBytes);
    if (!bytes) {
        // Unreadable is not corrupt: whatever it holds is the user's.
        readable_ = false;
        return;
    }
    readable_ = true;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        replaceValues(doc.object());
        return;
    }
    if (onCorrupt == OnCorrupt::Wait) {
        loaded_ = false; // read it again next time
        return;
    }
    // Keep the damaged file for the user instead of overwriting it with the
    // next change; the values in memory stay.
    const QString aside = path_ + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (QFile::rename(path_, aside))
        qWarning().noquote() << QStringLiteral("The settings file %1 was damaged: it was kept as %2, and the settings "
                                               "start over.")
                                    .arg(path_, aside);
    seen_ = stampNow();
}

void FileKeyValueStore::replaceValues(const QJsonObject& values)
{
    QSet<QString> keys;
    for (auto it = values_.constBegin(); it != values_.constEnd(); ++it)
        keys.insert(it.key());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        keys.insert(it.key());
    QStringList changedKeys;
    for (const QString& key : keys) {
        if (values_.value(key) != values.value(key))
            changedKeys << key;
    }
    values_ = values;
    for (const QString& key : changedKeys)
        emit changed(key);
}

void FileKeyValueStore::save()
{
    if (!readable_) {
        saved_ = false;
        return;
    }
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QString why;
    const bool wasSaved = saved_;
    saved_ = AtomicFile::write(path_, QJsonDocument(values_).toJson(QJsonDocument::Indented), &why);
    // Said once until a save works again, not at every change.
    if (!saved_ && wasSaved)
        qWarning().noquote() << QStringLiteral("The settings couldn’t be saved to %1 (%2); changes stay until Zumbly "
                                               "quits unless a later save works.")
                                    .arg(path_, why.isEmpty() ? QStringLiteral("unknown reason") : why);
    seen_ = stampNow();
    watch();
}

QJsonValue FileKeyValueStore::value(const QString& key) const
{
    const auto it = values_.constFind(key);
    return it == values_.constEnd() ? QJsonValue(QJsonValue::Undefined) : *it;
}

void FileKeyValueStore::setValue(const QString& key, const QJsonValue& value)
{
    // Whatever another program wrote since we last looked stays.
    refresh(OnCorrupt::MoveAside);
    if (value.isUndefined()) {
        if (!values_.contains(key))
            return;
        values_.remove(key);
    } else {
        const auto it = values_.constFind(key);
        if (it != values_.constEnd() && *it == value)
            return;
        values_.insert(key, value);
    }
    save();
    emit changed(key);
}

QStringList FileKeyValueStore::keys() const { return values_.keys(); }

void FileKeyValueStore::clear()
{
    refresh(OnCorrupt::MoveAside);
    const QStringList removed = values_.keys();
    values_ = QJsonObject();
    if (readable_) {
        QFile::remove(path_);
        seen_ = stampNow();
    }
    saved_ = readable_;
    for (const QString& key : removed)
        emit changed(key);
}

} // namespace zumbly

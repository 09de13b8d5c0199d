#include "platform/FileKeyValueStore.h"

#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace zumbly {

FileKeyValueStore::FileKeyValueStore(const QString& path, QObject* parent)
    : KeyValueStore(parent), path_(path)
{
    load();
}

QString FileKeyValueStore::suitePath(const QString& suite)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Zumbly/")
        + suite + QStringLiteral(".json");
}

void FileKeyValueStore::load()
{
    QFile file(path_);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        values_ = doc.object();
        return;
    }
    // Keep the damaged file for the user instead of overwriting it with the
    // next change.
    const QString aside = path_ + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QFile::rename(path_, aside);
}

void FileKeyValueStore::save()
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    saved_ = AtomicFile::write(path_, QJsonDocument(values_).toJson(QJsonDocument::Indented));
}

QJsonValue FileKeyValueStore::value(const QString& key) const
{
    const auto it = values_.constFind(key);
    return it == values_.constEnd() ? QJsonValue(QJsonValue::Undefined) : *it;
}

void FileKeyValueStore::setValue(const QString& key, const QJsonValue& value)
{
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
    const QStringList removed = values_.keys();
    values_ = QJsonObject();
    QFile::remove(path_);
    saved_ = true;
    for (const QString& key : removed)
        emit changed(key);
}

} // namespace zumbly

#include "kit/update/Bundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace quorix {

std::optional<Bundle> Bundle::open(const QString& path)
{
    QFile file(QDir(path).filePath(QStringLiteral("Info.json")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        return std::nullopt;
    return Bundle(QDir::cleanPath(QFileInfo(path).absoluteFilePath()), doc.object());
}

std::optional<Bundle> Bundle::forExecutable(const QString& executablePath)
{
    if (executablePath.isEmpty())
        return std::nullopt;
    const QString folder = QFileInfo(QFileInfo(executablePath).absolutePath()).absolutePath();
    if (!folder.endsWith(QStringLiteral(".app")) || !QFileInfo(folder + QStringLiteral("/Info.json")).isFile())
        return std::nullopt;
    return open(folder);
}

const std::optional<Bundle>& Bundle::main()
{
    static const std::optional<Bundle> bundle =
        forExecutable(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    return bundle;
}

std::optional<QString> Bundle::string(const QString& key) const
{
    const QJsonValue value = info_.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace quorix

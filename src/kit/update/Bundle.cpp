/*
 * Reads a bundle's Info.json into a Bundle and answers how the running program is installed.
 * forExecutable treats the folder above the executable's folder as the bundle when its name ends
 * in ".app" and it holds Info.json. main() and mainInstallation() resolve /proc/self/exe once and
 * cache the answer in a function-local static.
 */
#include "kit/update/Bundle.h"

#include "platform/KeyValueStore.h"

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
    // The path is stored absolute and cleaned, so "x/./Foo.app" and its absolute form give the
    // same bundle.
    return Bundle(QDir::cleanPath(QFileInfo(path).absoluteFilePath()), doc.object());
}

std::optional<Bundle> Bundle::forExecutable(const QString& executablePath)
{
    if (executablePath.isEmpty())
        return std::nullopt;
    // For example, "/opt/Foo.app/bin/foo" gives "/opt/Foo.app".
    const QString folder = QFileInfo(QFileInfo(executablePath).absolutePath()).absolutePath();
    if (!folder.endsWith(QStringLiteral(".app")) || !QFileInfo(folder + QStringLiteral("/Info.json")).isFile())
        return std::nullopt;
    return open(folder);
}

const std::optional<Bundle>& Bundle::main()
{
    // canonicalFilePath follows the link to the real executable. It is empty when that fails, and
    // forExecutable then returns nothing.
    static const std::optional<Bundle> bundle =
        forExecutable(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    return bundle;
}

Bundle::Installation Bundle::installationOf(const QString& executablePath, const QString& applicationId)
{
    if (forExecutable(executablePath))
        return Installation::Bundle;
    if (executablePath.isEmpty())
        return Installation::None;
    // For example, "/usr/bin/foo" looks for "/usr/share/applications/<applicationId>.desktop".
    const QString prefix = QFileInfo(QFileInfo(executablePath).absolutePath()).absolutePath();
    const QString entry = prefix + QStringLiteral("/share/applications/") + applicationId + QStringLiteral(".desktop");
    return QFileInfo(entry).isFile() ? Installation::System : Installation::None;
}

Bundle::Installation Bundle::mainInstallation()
{
    static const Installation installation = installationOf(
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(), zumbly::KeyValueStore::appIdentifier());
    return installation;
}

std::optional<QString> Bundle::string(const QString& key) const
{
    // A missing key and a value that is not a string both give nothing.
    const QJsonValue value = info_.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace quorix

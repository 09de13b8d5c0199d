#pragma once
// An installed application bundle: a folder "<Name>.app" holding bin/ (its
// one program, which opening the bundle starts), share/, Info.json (the
// bundle keys) and Seal.json (see BundleSeal). A program can also be part of
// a system install, which its package manager keeps up to date, or of
// neither (a build tree).
#include <QJsonObject>
#include <QString>

#include <optional>

namespace quorix {

class Bundle {
public:
    enum class Installation { Bundle, System, None };
    // Bundle keys of Info.json.
    static inline const QString IdentifierKey = QStringLiteral("CFBundleIdentifier");
    static inline const QString NameKey = QStringLiteral("CFBundleName");
    static inline const QString ShortVersionKey = QStringLiteral("CFBundleShortVersionString");
    static inline const QString FeedURLKey = QStringLiteral("QuorixUpdateFeedURL");
    static inline const QString PublicKeyKey = QStringLiteral("QuorixUpdatePublicKey");

    // The bundle at `path`, or none when it holds no readable Info.json object.
    static std::optional<Bundle> open(const QString& path);
    // The bundle of an executable at <bundle>/bin/<exe>: two folders up, only
    // when that folder's name ends in ".app" and it holds Info.json.
    static std::optional<Bundle> forExecutable(const QString& executablePath);
    // The running program's bundle (from /proc/self/exe), read once.
    static const std::optional<Bundle>& main();

    // How the program at <prefix>/bin/<exe> was installed: in a bundle (as
    // forExecutable finds it), by the system (a prefix whose
    // share/applications holds the application's desktop entry
    // <applicationId>.desktop), or neither.
    static Installation installationOf(const QString& executablePath, const QString& applicationId);
    // The running program's installation, found once.
    static Installation mainInstallation();

    QString path() const { return path_; }
    const QJsonObject& info() const { return info_; }
    // The Info.json value under `key` when it is a string.
    std::optional<QString> string(const QString& key) const;
    std::optional<QString> identifier() const { return string(IdentifierKey); }

private:
    Bundle(QString path, QJsonObject info) : path_(std::move(path)), info_(std::move(info)) {}
    QString path_;
    QJsonObject info_;
};

} // namespace quorix

#pragma once
// Keeps the application up to date from a signed feed: checks 8 s after
// start and every six hours, offers or downloads, verifies and stages the new
// bundle, and installs it when the application quits.
#include "kit/update/Bundle.h"
#include "kit/update/UpdateFeed.h"
#include "kit/update/UpdateLogic.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QTimer;

namespace zumbly {
class KeyValueStore;
}

namespace quorix {

class Updater : public QObject {
    Q_OBJECT
public:
    struct Phase {
        enum class Kind { Idle, Checking, UpToDate, Available, Downloading, Ready, Failed };
        Kind kind = Kind::Idle;
        UpdateFeed feed;       // Available, Downloading, Ready
        double fraction = 0;   // Downloading, 0 to 1
        QString message;       // Failed

        static Phase idle() { return {}; }
        static Phase checking() { return {Kind::Checking, {}, 0, {}}; }
        static Phase upToDate() { return {Kind::UpToDate, {}, 0, {}}; }
        static Phase available(const UpdateFeed& f) { return {Kind::Available, f, 0, {}}; }
        static Phase downloading(const UpdateFeed& f, double fraction) { return {Kind::Downloading, f, fraction, {}}; }
        static Phase ready(const UpdateFeed& f) { return {Kind::Ready, f, 0, {}}; }
        static Phase failed(const QString& message) { return {Kind::Failed, {}, 0, message}; }
        // Same case with equal associated values.
        bool operator==(const Phase& other) const;
    };

    static inline const QString AutoUpdateKey = QStringLiteral("QuorixAutoUpdate");
    static inline const QString AnnouncedKeyPrefix = QStringLiteral("QuorixAnnounced-");
    static constexpr int FirstCheckDelayMs = 8'000;
    static constexpr int CheckIntervalMs = 21'600'000;
    // Caps: the buffer reserved up front, and the unpacked size of an archive.
    static constexpr qint64 MaxReservation = 64LL << 20;
    static constexpr qint64 MaxUnpackedBytes = 1LL << 30;

    // `bundle` is the running application's bundle (none: no feed, no install
    // in place, and the version is the build's own); `store` is the standard
    // key-value store, which must outlive the updater.
    Updater(std::optional<Bundle> bundle, zumbly::KeyValueStore* store, QObject* parent = nullptr);
    ~Updater() override;

    const Phase& phase() const { return phase_; }
    bool automaticallyDownloads() const { return automaticallyDownloads_; }
    void setAutomaticallyDownloads(bool on);
    std::optional<QDateTime> lastChecked() const { return lastChecked_; }
    std::optional<QUrl> feedURL() const { return feedURL_; }
    std::optional<QString> publicKey() const { return publicKey_; }
    QString currentVersion() const { return currentVersion_; }
    QString appName() const { return appName_; }
    const std::optional<Bundle>& bundle() const { return bundle_; }
    // The bundle and its folder are writable.
    bool canInstallInPlace() const;
    // A system install: its package manager brings the updates, so no feed
    // is ever checked.
    bool updatedBySystem() const { return updatedBySystem_; }
    void setUpdatedBySystem(bool on) { updatedBySystem_ = on; }

    // Begins the schedule; does nothing without a feed address.
    void start();
    // Runs one check (and any download it starts); `done` runs when it ends.
    void check(bool userInitiated, std::function<void()> done = {});
    // Downloads, verifies and stages the feed's archive; `done` runs at the end.
    void download(const UpdateFeed& feed, std::function<void()> done = {});
    // Marks the relaunch and asks the application to quit.
    void installAndRelaunch();
    // At quit: starts the install of a staged update, which waits for this
    // process to end. Connected to the application's quit by start().
    void installOnQuit();

    // Unpacks `zip` into <stagingRoot>/<version> (emptying the root first) and
    // returns the staged application's path. Runs off the main thread.
    static QString stage(const QByteArray& zip, const QString& version, const QString& stagingRoot,
                         qint64 maxUnpackedBytes = MaxUnpackedBytes);
    // The folder every staging empties: caches/<identifier>/QuorixUpdate.
    QString stagingRoot() const;

    // Seams for the host and for tests.
    void setStore(zumbly::KeyValueStore* store);
    void setCachesFolder(const QString& folder) { cachesFolder_ = folder; }
    void setSystemVersion(SystemVersion version) { systemVersion_ = version; }
    void setProcessId(qint64 pid) { processId_ = pid; }
    // The text of the install script run with /bin/sh -c.
    static QString installScript();

signals:
    void phaseChanged();
    void automaticallyDownloadsChanged();
    void lastCheckedChanged();

private:
    using Done = std::function<void()>;
    void setPhase(const Phase& phase);
    // Another check or download has reached downloading or ready.
    bool busy() const;
    void finishCheck(QObject* reply, bool userInitiated, const Done& done);
    void fetch(const UpdateFeed& feed, quint64 token, const Done& done);
    void fetched(const UpdateFeed& feed, quint64 token, const QByteArray& data, const Done& done);
    void staged(const UpdateFeed& feed, quint64 token, const QString& app, const QString& error, const Done& done);
    // Throws UpdateError unless the staged bundle carries `identifier`, the
    // expected version and an intact seal. Reads every file of the bundle,
    // so it runs on the staging thread.
    static void validate(const QString& staged, const std::optional<QString>& identifier,
                         const QString& expectedVersion);
    void failDownload(quint64 token, const QString& message, const Done& done);
    void showWindow();
    bool shouldAnnounce(const UpdateFeed& feed);

    friend class UpdaterTestAccess;

    Phase phase_;
    bool automaticallyDownloads_ = true;
    std::optional<QDateTime> lastChecked_;
    std::optional<QUrl> feedURL_;
    std::optional<QString> publicKey_;
    QString currentVersion_;
    QString appName_;
    std::optional<Bundle> bundle_;
    std::optional<QString> stagedApp_;
    bool relaunchAfterInstall_ = false;
    bool updatedBySystem_ = false;
    bool started_ = false;
    QTimer* timer_ = nullptr;
    zumbly::KeyValueStore* store_;
    QNetworkAccessManager* network_;
    QString cachesFolder_;
    SystemVersion systemVersion_;
    qint64 processId_;
    quint64 downloadToken_ = 0;
};

} // namespace quorix

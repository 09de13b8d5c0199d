#pragma once
// Helpers for updater tests: a local HTTP server, throwaway keys, small
// sealed bundles, zip archives and folder snapshots.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace quorix::testing {

// Runs the event loop until `done` holds or `timeoutMs` passes (generous:
// a loaded machine is slow, and a wait ends as soon as `done` holds).
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 30'000);

// Serves fixed responses on 127.0.0.1 (any free port) and closes itself
// after `lifetimeMs`.
class TestServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<int> delaysMs; // per request, in order; the last one repeats
        QList<QByteArray> laterBodies; // bodies of the second, third, ... request
        qint64 declaredLength = -1;    // else the body's: more, and the connection drops midway
    };
    explicit TestServer(int lifetimeMs = 60'000);
    QString url(const QString& path) const;
    void route(const QString& path, const Response& response) { routes_[path] = response; }
    int hits(const QString& path) const { return hits_.value(path); }
    QByteArray userAgent(const QString& path) const { return userAgents_.value(path); }

private:
    void serve(class QTcpSocket* socket);
    QTcpServer server_;
    QHash<QString, Response> routes_;
    QHash<QString, int> hits_;
    QHash<QString, QByteArray> userAgents_;
};

struct KeyPair {
    QByteArray publicKey; // raw 32 bytes
    QByteArray secretKey;
    static KeyPair make();
    QString publicBase64() const { return QString::fromLatin1(publicKey.toBase64()); }
    QString sign(const QByteArray& data) const; // base64
};

struct BundleSpec {
    QString version = QStringLiteral("1.0");
    QString identifier = QStringLiteral("org.example.Zumbly");
    QString feedURL;
    QString publicKey;
    QString launchMark; // bin/zumbly appends its version to this file when run
    QByteArray payload; // share/payload.bin
};

// Writes a small bundle (Info.json, bin/zumbly, share/payload.bin) at `path`.
void makeBundle(const QString& path, const BundleSpec& spec);
// Seals a bundle with the build's own seal script.
bool sealBundle(const QString& path);

struct ZipEntry {
    enum class Type { File, Dir, Symlink } type = Type::File;
    QString name;
    QByteArray data;  // File: content; Symlink: target
    int mode = 0644;
};
// Every entry of `folder`, named under `prefix` (for example "Zumbly.app").
QList<ZipEntry> entriesOf(const QString& folder, const QString& prefix);
QByteArray makeZip(const QList<ZipEntry>& entries);

// Path -> "d", "f:<sha256>:<mode>" or "l:<target>" for everything under `folder`.
QMap<QString, QString> snapshot(const QString& folder);

} // namespace quorix::testing

#include "kit/update/Updater.h"
#include "platform/KeyValueStore.h"

#include <memory>

namespace quorix::testing {

// An installed, sealed Zumbly 1.0 whose feed is served by a local server,
// and an updater for it.
struct UpdateScenario {
    QString root;
    KeyPair keys = KeyPair::make();
    TestServer server;
    QString installed;  // <root>/Applications/Zumbly.app
    QString launchMark; // each launched bundle appends its version here
    zumbly::MemoryKeyValueStore store;
    std::unique_ptr<Updater> updater;
    QList<Updater::Phase> phases; // every phase the updater published

    UpdateScenario();
    // Replaces the installed bundle and makes a fresh updater for it.
    void install(const BundleSpec& spec);
    BundleSpec spec(const QString& version) const;
    // A sealed bundle built under <root>/release/<version>; `tamper` runs
    // after sealing.
    QString release(const BundleSpec& spec, const std::function<void(const QString&)>& tamper = {});
    QByteArray zipOf(const QString& bundle) const { return makeZip(entriesOf(bundle, QStringLiteral("Zumbly.app"))); }
    // Serves the feed and the archive; the feed's download names `length`
    // and `signature` (its real values when left out).
    void publish(const QByteArray& zip, const QString& version = QStringLiteral("1.1"),
                 std::optional<qint64> length = std::nullopt, std::optional<QString> signature = std::nullopt);
    // Runs one check to its end.
    void check(bool userInitiated);
};

} // namespace quorix::testing

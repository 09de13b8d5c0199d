/*
 * Shared helpers for the update tests: a polling wait, a loopback HTTP server with scripted
 * replies, libsodium signing keys, bundles built on disk and sealed through a CMake script, zips
 * built with libarchive, and folder snapshots to compare. UpdateScenario ties them together: it
 * installs a sealed 1.0 bundle, points an Updater at it and records each phase the updater
 * reports. Tests call install, release and publish to set the scene on disk and on the server,
 * then check, which spins the event loop until the updater's callback runs.
 */
#include "UpdateFixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix::testing {

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    // Pumps the event loop in 20 ms slices with a 2 ms sleep between, so queued signals and
    // network replies arrive while waiting; done is tested before the deadline, so a condition
    // already true returns true even with a zero timeout.
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

TestServer::TestServer(int lifetimeMs)
{
    // Port 0 lets the system choose a free port; url() reads it back with serverPort().
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection())
            serve(socket);
    });
    // After lifetimeMs, close() stops new connections; replies already scheduled on accepted
    // sockets still go out.
    QTimer::singleShot(lifetimeMs, this, [this] { server_.close(); });
}

QString TestServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void TestServer::serve(QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The buffer lives on the heap so the readyRead handler can keep adding to it across calls; it
    // is freed when the socket is destroyed, which deleteLater arranges after disconnect.
    auto* request = new QByteArray;
    connect(socket, &QObject::destroyed, [request] { delete request; });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
        *request += socket->readAll();
        // Only a full header block, up to the blank line, is handled; any request body is not
        // read. The path is the second word of the request line, so "GET /feed.json HTTP/1.1"
        // gives "/feed.json".
        const qsizetype end = request->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = request->left(end).split('\n');
        const QString path = QString::fromLatin1(lines.value(0).split(' ').value(1));
        for (const QByteArray& line : lines) {
            if (line.toLower().startsWith("user-agent:"))
                userAgents_[path] = line.mid(11).trimmed();
        }
        request->clear();
        // hits_ counts requests per path, and hit is the count before this one, so the first
        // request sees 0.
        const int hit = hits_[path]++;
        Response response = routes_.value(path, Response{404, "not found", {}, {}});
        // Request 0 gets body; request n gets laterBodies[n-1], and past the end the last one
        // repeats. With two later bodies, requests 0 to 3 get body, later[0], later[1], later[1].
        if (hit > 0 && !response.laterBodies.isEmpty())
            response.body = response.laterBodies.value(hit - 1, response.laterBodies.last());
        // delaysMs is indexed by hit directly, reusing its last value past the end; an empty list
        // replies at once.
        const int delay = response.delaysMs.isEmpty() ? 0 : response.delaysMs.value(hit, response.delaysMs.last());
        // With the socket as context, a socket deleted before the delay ends never gets the reply.
        QTimer::singleShot(delay, socket, [socket, response] {
            // A declaredLength of zero or more replaces the real body size in Content-Length, so a
            // route can announce more or fewer bytes than it sends; the disconnect after writing
            // ends each exchange after one reply.
            QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Test\r\nContent-Length: "
                + QByteArray::number(response.declaredLength >= 0 ? response.declaredLength : response.body.size())
                + "\r\nConnection: close\r\n\r\n";
            socket->write(head + response.body);
            socket->disconnectFromHost();
        });
    });
}

KeyPair KeyPair::make()
{
    // sodium_init returns a negative value only on failure and may be called again; without it no
    // key can be made.
    if (sodium_init() < 0)
        qFatal("libsodium unavailable");
    KeyPair keys;
    // Both buffers are sized to libsodium's key lengths before crypto_sign_keypair fills them in
    // place.
    keys.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    keys.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(keys.publicKey.data()),
                        reinterpret_cast<unsigned char*>(keys.secretKey.data()));
    return keys;
}

QString KeyPair::sign(const QByteArray& data) const
{
    // A detached signature always has crypto_sign_BYTES bytes, so no length output is needed; it
    // is returned as base64 text.
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.constData()),
                         static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return QString::fromLatin1(signature.toBase64());
}

namespace {

// A file that cannot be opened is fatal, so a broken layout stops the run at once; empty
// permissions keep the file's default mode.
void writeFile(const QString& path, const QByteArray& data, QFile::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(data);
    file.close();
    if (permissions)
        file.setPermissions(permissions);
}

} // namespace

void makeBundle(const QString& path, const BundleSpec& spec)
{
    // Identifier, name and version are always written; the feed URL and public key are added only
    // when the spec sets them.
    QJsonObject info{{QStringLiteral("CFBundleIdentifier"), spec.identifier},
                     {QStringLiteral("CFBundleName"), QStringLiteral("Zumbly")},
                     {QStringLiteral("CFBundleShortVersionString"), spec.version}};
    if (!spec.feedURL.isEmpty())
        info.insert(QStringLiteral("QuorixUpdateFeedURL"), spec.feedURL);
    if (!spec.publicKey.isEmpty())
        info.insert(QStringLiteral("QuorixUpdatePublicKey"), spec.publicKey);
    writeFile(path + QStringLiteral("/Info.json"), QJsonDocument(info).toJson());
    // bin/zumbly is a shell script that appends its version to launchMark, so a test can see
    // whether and which version ran; the single quotes keep a path with spaces as one word.
    const QByteArray script = "#!/bin/sh\necho " + spec.version.toUtf8() + " >> '" + spec.launchMark.toUtf8() + "'\n";
    writeFile(path + QStringLiteral("/bin/zumbly"), script,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                  | QFile::ReadOther | QFile::ExeOther);
    writeFile(path + QStringLiteral("/share/payload.bin"), spec.payload);
}

bool sealBundle(const QString& path)
{
    QProcess cmake;
    // The CMake command and seal script paths are compile-time macros; -DBUNDLE comes before -P
    // because CMake's script mode only takes definitions given ahead of the script.
    cmake.start(QStringLiteral(ZUMBLY_CMAKE_COMMAND),
                {QStringLiteral("-DBUNDLE=") + path, QStringLiteral("-P"), QStringLiteral(ZUMBLY_SEAL_SCRIPT)});
    return cmake.waitForFinished(30'000) && cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
}

QList<ZipEntry> entriesOf(const QString& folder, const QString& prefix)
{
    // Produces a folder entry for prefix itself, then one entry per item below folder, hidden ones
    // included, named prefix/relative path.
    QList<ZipEntry> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths << it.next();
    // Sorting full paths puts each folder before anything inside it, since a parent path is a
    // prefix of its children's paths.
    paths.sort();
    entries.append({ZipEntry::Type::Dir, prefix, {}, 0755});
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString name = prefix + u'/' + QDir(folder).relativeFilePath(path);
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        // Links are tested first because QFileInfo follows them, so a link to a folder would
        // otherwise count as a folder; the entry holds the raw target from readlink.
        if (info.isSymLink()) {
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            entries.append({ZipEntry::Type::Symlink, name, QByteArray(target, n), 0777});
        } else if (info.isDir()) {
            entries.append({ZipEntry::Type::Dir, name, {}, static_cast<int>(st.st_mode & 07777)});
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            entries.append({ZipEntry::Type::File, name, file.readAll(), static_cast<int>(st.st_mode & 07777)});
        }
    }
    return entries;
}

QByteArray makeZip(const QList<ZipEntry>& entries)
{
    // Grows with what is written: a fixed buffer large enough for any
    // archive here costs more to clear than the archive costs to make.
    QByteArray out;
    // Each chunk libarchive produces is appended to out, passed in as the client pointer, and
    // reported as fully written.
    const auto append = [](archive*, void* client, const void* data, size_t length) -> la_ssize_t {
        static_cast<QByteArray*>(client)->append(static_cast<const char*>(data), static_cast<qsizetype>(length));
        return static_cast<la_ssize_t>(length);
    };
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_set_bytes_in_last_block(writer, 1); // no padding after the archive
    archive_write_open2(writer, &out, nullptr, append, nullptr, nullptr);
    for (const ZipEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.toUtf8().constData());
        archive_entry_set_perm(entry, static_cast<mode_t>(e.mode));
        // A file's size must be set before its header is written; a link stores e.data as its
        // target text; a folder needs only its type.
        switch (e.type) {
        case ZipEntry::Type::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, e.data.size());
            break;
        case ZipEntry::Type::Dir:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case ZipEntry::Type::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.data.constData());
            break;
        }
        archive_write_header(writer, entry);
        // Only files carry a body, written after their header.
        if (e.type == ZipEntry::Type::File)
            archive_write_data(writer, e.data.constData(), static_cast<size_t>(e.data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

// Maps each path relative to folder to "d" for a folder, "l:" plus the link target, or "f:" plus
// the SHA-256 of the contents and the permission flags, so two snapshots match only when contents,
// modes and links match; the folder itself is not listed.
QMap<QString, QString> snapshot(const QString& folder)
{
    QMap<QString, QString> result;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = QDir(folder).relativeFilePath(path);
        // As in entriesOf, links are tested first because isDir follows them.
        if (info.isSymLink()) {
            result[rel] = QStringLiteral("l:") + info.symLinkTarget();
        } else if (info.isDir()) {
            result[rel] = QStringLiteral("d");
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            result[rel] = QStringLiteral("f:%1:%2")
                              .arg(QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()))
                              .arg(static_cast<int>(info.permissions()));
        }
    }
    return result;
}

} // namespace quorix::testing

#include "support/TestEnv.h"
#include "kit/update/UpdateFeed.h"

namespace quorix::testing {

UpdateScenario::UpdateScenario()
    : root(zumbly::testing::testRoot()),
      installed(root + QStringLiteral("/Applications/Zumbly.app")),
      launchMark(root + QStringLiteral("/launched.txt"))
{
    // Every scenario starts with a sealed 1.0 bundle and a ready updater.
    install(spec(QStringLiteral("1.0")));
}

void UpdateScenario::install(const BundleSpec& s)
{
    // Any earlier install is removed first, so files from a previous spec cannot linger inside the
    // new sealed bundle.
    QDir(installed).removeRecursively();
    makeBundle(installed, s);
    if (!sealBundle(installed))
        qFatal("sealing failed");
    phases.clear();
    updater = std::make_unique<Updater>(Bundle::open(installed), &store);
    // The updater itself is the context, so the connection ends with it; phases holds each
    // reported phase in order for the current updater only.
    QObject::connect(updater.get(), &Updater::phaseChanged, updater.get(),
                     [this] { phases.append(updater->phase()); });
}

BundleSpec UpdateScenario::spec(const QString& version) const
{
    BundleSpec s;
    s.version = version;
    // The feed URL and public key tie the bundle to this scenario's server and keys, so a check
    // reaches the local server.
    s.feedURL = server.url(QStringLiteral("/feed.json"));
    s.publicKey = keys.publicBase64();
    s.launchMark = launchMark;
    // Incompressible, so the download spans several progress steps.
    s.payload.resize(2 << 20);
    randombytes_buf(s.payload.data(), static_cast<size_t>(s.payload.size()));
    return s;
}

QString UpdateScenario::release(const BundleSpec& s, const std::function<void(const QString&)>& tamper)
{
    const QString path = root + QStringLiteral("/release/") + s.version + QStringLiteral("/Zumbly.app");
    QDir(path).removeRecursively();
    makeBundle(path, s);
    if (!sealBundle(path))
        qFatal("sealing failed");
    // tamper runs after sealing, so it can change a sealed bundle and make its seal fail.
    if (tamper)
        tamper(path);
    return path;
}

void UpdateScenario::publish(const QByteArray& zip, const QString& version, std::optional<qint64> length,
                             std::optional<QString> signature)
{
    // The length and signature default to the zip's real size and a signature with the scenario's
    // keys; passing either lets a feed disagree with the zip.
    UpdateFeed feed{version, QStringLiteral("https://example.org/zumbly"), QStringLiteral("Faster pets."), {},
                    UpdateFeed::Download{server.url(QStringLiteral("/Zumbly.zip")), length.value_or(zip.size()),
                                         signature.value_or(keys.sign(zip))}};
    // Each publish replaces both routes; with no later bodies or delays, every request gets the
    // same reply at once.
    server.route(QStringLiteral("/feed.json"), {200, feed.encode(), {}, {}});
    server.route(QStringLiteral("/Zumbly.zip"), {200, zip, {}, {}});
}

void UpdateScenario::check(bool userInitiated)
{
    bool done = false;
    updater->check(userInitiated, [&done] { done = true; });
    // done is set by the updater's callback; not seeing it within waitUntil's default timeout is
    // fatal.
    if (!waitUntil([&done] { return done; }))
        qFatal("the check did not end");
    QCoreApplication::processEvents(); // queued progress reports
}

} // namespace quorix::testing

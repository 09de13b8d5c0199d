// Downloading, verifying and staging an update.
#include "kit/update/Updater.h"

#include "kit/update/ArchiveExtractor.h"
#include "kit/update/BundleSeal.h"
#include "kit/update/UpdateError.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>

#include <algorithm>
#include <limits>
#include <memory>

namespace quorix {

namespace {

// Both the read-buffer size and the progress granularity. A report goes out once more than 256 KiB
// has arrived since the last one.
constexpr qint64 ProgressStep = 262'144;
// Slack over the announced length before a stream counts as too large; fetched checks the exact
// length afterwards.
constexpr qint64 SizeMargin = 1'024;

bool isHttp(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

// What went wrong, as a sentence for the update window: Qt's own texts are
// terse ("Connection closed") and say a transfer that timed out was
// cancelled, which the user did not do.
QString failureText(const QNetworkReply* reply)
{
    // Known error codes map to fixed sentences; any other code falls through to Qt's own text.
    switch (reply->error()) {
    case QNetworkReply::OperationCanceledError: // our transfer time-out; nothing else cancels
    case QNetworkReply::TimeoutError:
        return QStringLiteral("The request timed out.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The network connection was lost.");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Could not connect to the server.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("A server with the specified hostname could not be found.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("The Internet connection appears to be offline.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("A secure connection to the server couldn’t be made.");
    default:
        break;
    }
    // Trimmed, and closed with a period when it lacks one: "Connection closed" becomes "Connection
    // closed.", and an empty text stays empty.
    QString text = reply->errorString().trimmed();
    if (!text.isEmpty() && !text.endsWith(u'.'))
        text += u'.';
    return text;
}

} // namespace

void Updater::download(const UpdateFeed& feed, std::function<void()> done)
{
    // One download at a time, and never over a staged update.
    if (busy()) {
        if (done)
            done();
        return;
    }
    // A relative address parses; fetching it fails below, as a download.
    const QUrl url = feed.download ? QUrl(feed.download->url, QUrl::StrictMode) : QUrl();
    // Without a download entry, a parseable address or a key to verify with, the feed is offered
    // as Available instead, and done still runs.
    if (!feed.download || !url.isValid() || !publicKey_) {
        setPhase(Phase::available(feed));
        if (done)
            done();
        return;
    }
    // Each download takes a new token. Callbacks compare their token with downloadToken_, so
    // results from a superseded download cannot change the phase.
    const quint64 token = ++downloadToken_;
    setPhase(Phase::downloading(feed, 0));
    fetch(feed, token, done);
}

void Updater::fetch(const UpdateFeed& feed, quint64 token, const Done& done)
{
    const QUrl url(feed.download->url, QUrl::StrictMode);
    // Any scheme other than http or https fails as not downloaded, including a relative address
    // that parsed above.
    if (!isHttp(url))
        return failDownload(token, UpdateError::FileNotDownloaded, done);

    // The announced length is untrusted: reserve at most a cap, and saturate
    // rather than overflow when adding the margin.
    const qint64 expected = feed.download->length;
    // The limit is the length plus 1,024, saturating: a length of 10,000 allows 11,024 bytes, and
    // a length near qint64's maximum gives the maximum instead of wrapping around.
    const qint64 limit = expected > std::numeric_limits<qint64>::max() - SizeMargin
        ? std::numeric_limits<qint64>::max()
        : expected + SizeMargin;
    struct State {
        QByteArray data;
        qint64 lastReported = 0;
        bool ended = false;
    };
    // Shared by both handlers, so the buffer and the ended flag outlive this call, and whichever
    // handler ends the transfer first stops the other.
    auto state = std::make_shared<State>();
    // A negative length reserves nothing and a huge one at most 64 MiB; the buffer still grows
    // past that if the data does.
    state->data.reserve(static_cast<qsizetype>(std::clamp<qint64>(expected, 0, MaxReservation)));

    // Progress is queued back to this object and dropped unless this download is still current and
    // still Downloading, so a late report cannot revive an ended download.
    const auto report = [this, token, feed](double fraction) {
        QMetaObject::invokeMethod(
            this,
            [this, token, feed, fraction] {
                if (token == downloadToken_ && phase_.kind == Phase::Kind::Downloading)
                    setPhase(Phase::downloading(feed, fraction));
            },
            Qt::QueuedConnection);
    };
    // A stalled transfer must end (a download blocks every later check):
    // give up after a minute without data.
    QNetworkRequest request(url);
    request.setTransferTimeout(60'000);
    QNetworkReply* reply = network_->get(request);
    // Bounds how much the reply buffers, so data reaches readyRead in chunks of about one progress
    // step.
    reply->setReadBufferSize(ProgressStep);
    const auto statusOk = [reply] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return status.isValid() && status.toInt() == 200;
    };
    // Appends what has arrived; false once the stream is over the limit.
    const auto take = [state, reply, limit, expected, report] {
        // The fraction is count divided by expected (at least 1), capped at 1; for example,
        // 300,000 of 1,000,000 bytes reports 0.3.
        state->data += reply->readAll();
        const qint64 count = state->data.size();
        if (count - state->lastReported > ProgressStep) {
            state->lastReported = count;
            report(std::min(static_cast<double>(count) / static_cast<double>(std::max<qint64>(expected, 1)), 1.0));
        }
        // False only once count exceeds the limit; exactly reaching the limit is still accepted.
        return count <= limit;
    };

    connect(reply, &QNetworkReply::readyRead, this, [=, this] {
        if (state->ended)
            return;
        // A non-200 status ends the transfer at the first data, before any of the body is kept.
        if (!statusOk()) {
            state->ended = true;
            failDownload(token, UpdateError::FileNotDownloaded, done);
            // ended is set before abort, so the finished handler this abort leads to only deletes
            // the reply.
            reply->abort();
            return;
        }
        if (!take()) {
            state->ended = true;
            failDownload(token, UpdateError::LargerThanExpected, done);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [=, this] {
        reply->deleteLater();
        if (state->ended)
            return;
        state->ended = true;
        // The status is checked before the error, so a non-200 reply counts as not downloaded
        // rather than as a network error. A missing status with no error also counts as not
        // downloaded.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 200)
            return failDownload(token, UpdateError::FileNotDownloaded, done);
        if (reply->error() != QNetworkReply::NoError)
            return failDownload(token, UpdateError::GenericPrefix + failureText(reply), done);
        if (!status.isValid())
            return failDownload(token, UpdateError::FileNotDownloaded, done);
        // Takes any data readyRead had not read yet, then applies the limit once more.
        if (!take())
            return failDownload(token, UpdateError::LargerThanExpected, done);
        report(1.0);
        fetched(feed, token, std::move(state->data), done);
    });
}

void Updater::fetched(const UpdateFeed& feed, quint64 token, const QByteArray& data, const Done& done)
{
    // The stream must match the announced length exactly; the margin only bounded the stream. One
    // byte more or less fails as incomplete.
    if (data.size() != feed.download->length)
        return failDownload(token, UpdateError::Incomplete, done);
    // The archive is checked against the bundle's public key before anything is unpacked.
    if (!UpdateLogic::verify(data, feed.download->edSignature, *publicKey_))
        return failDownload(token, UpdateError::BadSignature, done);

    const QString root = stagingRoot();
    const std::optional<QString> identifier = bundle_ ? bundle_->identifier() : std::nullopt;
    // Unpacking and validation run on the global thread pool. The task works on copies of the
    // data, root, identifier and feed, and uses this only to queue its result back to staged on
    // this object's thread.
    QThreadPool::globalInstance()->start([this, data, root, identifier, feed, token, done] {
        QString app;
        QString error;
        try {
            app = stage(data, feed.version, root);
            validate(app, identifier, feed.version);
        } catch (const UpdateError& e) {
            error = e.message();
        } catch (const std::exception& e) {
            error = UpdateError::GenericPrefix + QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(
            this, [this, feed, token, app, error, done] { staged(feed, token, app, error, done); },
            Qt::QueuedConnection);
    });
}

void Updater::staged(const UpdateFeed& feed, quint64 token, const QString& app, const QString& error,
                     const Done& done)
{
    // Failure goes through failDownload, which ignores stale tokens. A current token stores the
    // staged path, moves to Ready and announces the version once; done runs in every case.
    if (!error.isEmpty())
        return failDownload(token, error, done);
    if (token == downloadToken_) {
        stagedApp_ = app;
        setPhase(Phase::ready(feed));
        if (shouldAnnounce(feed))
            showWindow();
    }
    if (done)
        done();
}

void Updater::failDownload(quint64 token, const QString& message, const Done& done)
{
    // A stale token changes nothing, but done still runs, so the caller's wait always ends.
    if (token == downloadToken_)
        setPhase(Phase::failed(message));
    if (done)
        done();
}

QString Updater::stage(const QByteArray& zip, const QString& version, const QString& stagingRoot,
                       qint64 maxUnpackedBytes)
{
    // The version names a folder directly inside the staging root.
    if (!UpdateLogic::isSafeVersion(version))
        throw UpdateError(UpdateError::Mismatch);
    // The root is emptied first, so only the newest staging stays on disk; staging 2.0 removes an
    // earlier staged 1.9.
    QDir(stagingRoot).removeRecursively();
    const QString folder = QDir(stagingRoot).filePath(version);
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("The folder “%1” couldn’t be created.").arg(folder).toStdString());
    ArchiveExtractor::extractZip(zip, folder, maxUnpackedBytes);

    // The first real folder named *.app, in name order.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    // Hidden folders count and symbolic links do not; files and folders not ending in .app are
    // passed over.
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().endsWith(QStringLiteral(".app")))
            return entry.absoluteFilePath();
    }
    throw UpdateError(UpdateError::NoApp);
}

void Updater::validate(const QString& staged, const std::optional<QString>& identifier, const QString& expectedVersion)
{
    const std::optional<Bundle> app = Bundle::open(staged);
    if (!app)
        throw UpdateError(UpdateError::Mismatch);
    // The identifiers are compared as optionals, so a staged app without an identifier matches
    // only when the running bundle has none either.
    if (app->identifier() != identifier || app->string(Bundle::ShortVersionKey) != expectedVersion)
        throw UpdateError(UpdateError::Mismatch);
    if (!BundleSeal::verify(staged))
        throw UpdateError(UpdateError::SealDamaged);
}

} // namespace quorix

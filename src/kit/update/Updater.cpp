/*
 * Runs the update checks. The constructor reads the feed address, public key, version and name
 * from the bundle, and reads the auto-download setting from the store. start arms a first check, a
 * repeating timer and the quit hook. check sends one uncached request, and finishCheck turns the
 * reply into the next phase. From there it either hands off to download when it may install
 * automatically, or offers the version and announces it once per version. Every phase change goes
 * through setPhase, which emits only for a phase that differs, so the update window rebuilds only
 * on real changes.
 */
#include "kit/update/Updater.h"

#include "kit/update/UpdateError.h"
#include "kit/update/UpdateView.h"
#include "kit/WindowHost.h"
#include "platform/KeyValueStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace quorix {

namespace {

// The feed decides what gets installed, so it must come over https; plain
// http is allowed only from this machine (tests and local servers).
std::optional<QUrl> feedAddress(const std::optional<QString>& text)
{
    // Keeps an https address that has a host. Plain http is kept only when the host parses as a
    // loopback IP address, which QHostAddress does not do for a host name. Anything else,
    // including a missing text, gives nullopt.
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return url;
    if (scheme == QStringLiteral("http") && QHostAddress(url.host()).isLoopback())
        return url;
    return std::nullopt;
}

// Asks the OS through access(2), with the path in the file-system encoding; true only when this
// process may write there.
bool writable(const QString& path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }

} // namespace

// Compares only the fields the kind uses. Two Downloading phases of one feed differ when the
// fraction differs, while two Checking phases are always equal.
bool Updater::Phase::operator==(const Phase& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::Available:
    case Kind::Ready:
        return feed == other.feed;
    case Kind::Downloading:
        return feed == other.feed && fraction == other.fraction;
    case Kind::Failed:
        return message == other.message;
    default:
        return true;
    }
}

Updater::Updater(std::optional<Bundle> bundle, zumbly::KeyValueStore* store, QObject* parent)
    : QObject(parent),
      bundle_(std::move(bundle)),
      store_(store),
      network_(new QNetworkAccessManager(this)),
      cachesFolder_(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)),
      systemVersion_(SystemVersion::current()),
      processId_(QCoreApplication::applicationPid())
{
    // Every key reads as nullopt without a bundle, so the feed address and public key are absent
    // and the fallbacks below apply.
    const auto key = [this](const QString& name) {
        return bundle_ ? bundle_->string(name) : std::nullopt;
    };
    feedURL_ = feedAddress(key(Bundle::FeedURLKey));
    publicKey_ = key(Bundle::PublicKeyKey);
    // Without a bundle (a system install, a build tree) the program is the
    // version it was built as.
    currentVersion_ = bundle_ ? key(Bundle::ShortVersionKey).value_or(QStringLiteral("1.0"))
                              : QStringLiteral(ZUMBLY_SHORT_VERSION);
    appName_ = key(Bundle::NameKey).value_or(QStringLiteral("App"));
    // A stored value that is missing or not a bool means on; without a store, the member's default
    // of true stays.
    if (store_) {
        const QJsonValue stored = store_->value(AutoUpdateKey);
        automaticallyDownloads_ = stored.isBool() ? stored.toBool() : true;
    }
}

Updater::~Updater() = default;

// Takes the store's setting only when it holds a bool, and signals only when that changes the
// current value. A store without the key keeps the current value and writes nothing.
void Updater::setStore(zumbly::KeyValueStore* store)
{
    store_ = store;
    if (store_ && store_->value(AutoUpdateKey).isBool()) {
        const bool on = store_->value(AutoUpdateKey).toBool();
        if (on != automaticallyDownloads_) {
            automaticallyDownloads_ = on;
            emit automaticallyDownloadsChanged();
        }
    }
}

// Always emits, even when the value is unchanged, and writes through to the store when there is
// one.
void Updater::setAutomaticallyDownloads(bool on)
{
    automaticallyDownloads_ = on;
    emit automaticallyDownloadsChanged();
    if (store_)
        store_->setValue(AutoUpdateKey, on);
}

// Equal phases emit nothing, so a repeated Checking phase or an identical progress report causes
// no rebuild.
void Updater::setPhase(const Phase& phase)
{
    if (phase_ == phase)
        return;
    phase_ = phase;
    emit phaseChanged();
}

// Downloading and Ready both block new downloads and keep finishCheck from overwriting the phase.
bool Updater::busy() const
{
    return phase_.kind == Phase::Kind::Downloading || phase_.kind == Phase::Kind::Ready;
}

// True only when the bundle exists and both its parent folder and the bundle itself are writable.
bool Updater::canInstallInPlace() const
{
    if (!bundle_)
        return false;
    const QString path = bundle_->path();
    return writable(QFileInfo(path).absolutePath()) && writable(path);
}

// Returns at once without a feed, for a system install, or after the first call, so the quit hook
// and timers are made only once. The first check runs after 8 s. The repeating timer starts here
// too, so its checks fall six hours apart counted from start, not from the first check.
void Updater::start()
{
    if (!feedURL_ || updatedBySystem_ || started_)
        return;
    started_ = true;
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Updater::installOnQuit);
    // Precise: a coarse timer may fire up to 5 % early.
    QTimer::singleShot(FirstCheckDelayMs, Qt::PreciseTimer, this, [this] { check(false); });
    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(CheckIntervalMs);
    connect(timer_, &QTimer::timeout, this, [this] { check(false); });
    timer_->start();
}

// done runs on every path: immediately when nothing is checked, otherwise when finishCheck, or a
// download it starts, ends.
void Updater::check(bool userInitiated, std::function<void()> done)
{
    const auto finish = [&done] {
        if (done)
            done();
    };
    // A running download is left alone even when the user asks. With a staged update, only a
    // user's request shows the window again.
    if (!feedURL_ || updatedBySystem_ || phase_.kind == Phase::Kind::Downloading)
        return finish();
    if (phase_.kind == Phase::Kind::Ready) {
        if (userInitiated)
            showWindow();
        return finish();
    }
    // The phase is set before the window opens, so the window first reads Checking.
    setPhase(Phase::checking());
    if (userInitiated)
        showWindow();

    QNetworkRequest request(*feedURL_);
    // Bypasses the HTTP cache for both loading and saving; 20 s without transfer progress aborts
    // the request.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(20'000);
    // The User-Agent is name/version, for example "App/1.0".
    request.setHeader(QNetworkRequest::UserAgentHeader, appName_ + u'/' + currentVersion_);
    QNetworkReply* reply = network_->get(request);
    // done moves into the handler, so only finishCheck runs the caller's function.
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, userInitiated, done = std::move(done)] { finishCheck(reply, userInitiated, done); });
}

void Updater::finishCheck(QObject* object, bool userInitiated, const Done& done)
{
    auto* reply = static_cast<QNetworkReply*>(object);
    // Uses deleteLater rather than delete, because this runs inside the reply's finished signal.
    reply->deleteLater();
    const auto finish = [&done] {
        if (done)
            done();
    };
    std::optional<UpdateFeed> feed;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Only a reply with status 200 and no network error is decoded; any other status or error
    // leaves feed empty.
    if (reply->error() == QNetworkReply::NoError && status.isValid() && status.toInt() == 200)
        feed = UpdateFeed::decode(reply->readAll());
    // lastChecked moves only for a decoded feed, so a failed check keeps the previous time.
    if (feed) {
        lastChecked_ = QDateTime::currentDateTime();
        emit lastCheckedChanged();
    }
    // Checks are not serialised: one that ends after another check or a
    // download has moved on to downloading or ready leaves that state alone.
    if (busy())
        return finish();
    if (!feed) {
        // A background failure quietly returns to Idle; only a check the user asked for shows
        // Failed.
        setPhase(userInitiated ? Phase::failed(UpdateError::CheckFailed) : Phase::idle());
        return finish();
    }
    // An update is offered only when it is newer than the running version and the feed's minimum
    // system version is met. Any other feed, including an older one, ends as UpToDate.
    if (UpdateLogic::isNewer(feed->version, currentVersion_)
        && UpdateLogic::systemSupports(feed->minimumSystemVersion, systemVersion_)) {
        // On the automatic path, download takes over done, so finish is not called here.
        if (automaticallyDownloads_ && feed->download && publicKey_ && canInstallInPlace())
            return download(*feed, done);
        setPhase(Phase::available(*feed));
        // A background check shows the window only the first time a version is seen; a user's
        // check has already opened it.
        if (!userInitiated && shouldAnnounce(*feed))
            showWindow();
        return finish();
    }
    setPhase(Phase::upToDate());
    finish();
}

// On first sight of a version it sets AnnouncedKeyPrefix + version to true, for example
// "QuorixAnnounced-2.0", and later calls for 2.0 return false. Without a store, every call returns
// true.
bool Updater::shouldAnnounce(const UpdateFeed& feed)
{
    const QString key = AnnouncedKeyPrefix + feed.version;
    if (!store_)
        return true;
    const QJsonValue announced = store_->value(key);
    if (announced.isBool() && announced.toBool())
        return false;
    store_->setValue(key, true);
    return true;
}

void Updater::showWindow()
{
    WindowHost::show(QStringLiteral("update"), QStringLiteral("Software Update"), QSize(420, 0),
                     [this] { return new UpdateView(this); });
}

QString Updater::stagingRoot() const
{
    // Falls back to a fixed identifier when there is no bundle or no identifier; identifier X
    // gives <caches>/X/QuorixUpdate.
    const QString identifier =
        bundle_ && bundle_->identifier() ? *bundle_->identifier() : QStringLiteral("app.quorix.updater");
    return QDir(cachesFolder_).filePath(identifier + QStringLiteral("/QuorixUpdate"));
}

} // namespace quorix

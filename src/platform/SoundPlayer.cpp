#include "platform/SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace zumbly {

namespace {
SoundPlayer* g_player = nullptr;

// Sounds that never report their end (no audio device) must not pile up;
// our own sounds are all far shorter than this.
constexpr int kEffectLifetimeMs = 15000;
} // namespace

SoundPlayer& SoundPlayer::shared()
{
    if (g_player)
        return *g_player;
    static QtSoundPlayer* qt = new QtSoundPlayer();
    return *qt;
}

void SoundPlayer::setShared(SoundPlayer* player) { g_player = player; }

namespace {

// Qt's PulseAudio engine reports on standard error when no sound server
// answers, as it starts on the first list of devices. Without a server sounds
// simply do not play; that is nothing to tell the user.
QtMessageHandler g_previousHandler = nullptr;

void withoutNoServerNote(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message == QLatin1String("PulseAudioService: pa_context_connect() failed"))
        return;
    g_previousHandler(type, context, message);
}

// Qt's own audio output (the effects) goes through PulseAudio only.
bool pulseAudioOutput()
{
    g_previousHandler = qInstallMessageHandler(&withoutNoServerNote);
    const bool any = !QMediaDevices::audioOutputs().isEmpty();
    qInstallMessageHandler(g_previousHandler);
    return any;
}

// Media players go through GStreamer, which also plays straight to ALSA.
// Without any device it tries every output it knows and each one complains.
bool anyAudioOutput()
{
    return pulseAudioOutput()
        || !QDir(QStringLiteral("/proc/asound")).entryList({QStringLiteral("card*")}, QDir::Dirs).isEmpty();
}

// On the media thread: one player for one file, deleted when it ends.
void playMedia(QObject* owner, const QUrl& url, double volume)
{
    auto* player = new QMediaPlayer(owner);
    auto* output = new QAudioOutput(player);
    output->setVolume(static_cast<float>(volume));
    player->setAudioOutput(output);
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [player](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            player->deleteLater();
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, &QObject::deleteLater);
    // A file that never gets going (no usable audio output) is given up;
    // one that plays runs to its end, however long.
    QTimer::singleShot(kEffectLifetimeMs, player, [player] {
        if (player->mediaStatus() == QMediaPlayer::LoadingMedia || player->playbackState() != QMediaPlayer::PlayingState)
            player->deleteLater();
    });
    player->setSource(url);
    player->play();
}

} // namespace

QtSoundPlayer::QtSoundPlayer(QObject* parent) : QObject(parent) {}

QtSoundPlayer::~QtSoundPlayer() { stopMedia(); }

void QtSoundPlayer::stopMedia()
{
    if (!mediaThread_ || mediaStopped_)
        return;
    mediaStopped_ = true;
    // The players go with their owner, on their own thread, before it ends.
    QMetaObject::invokeMethod(mediaOwner_, [owner = mediaOwner_] { delete owner; });
    mediaThread_->quit();
    mediaThread_->wait();
}

QObject* QtSoundPlayer::mediaOwner()
{
    if (!mediaThread_) {
        mediaThread_ = new QThread(this);
        mediaThread_->setObjectName(QStringLiteral("zumbly-sounds"));
        mediaOwner_ = new QObject;
        mediaOwner_->moveToThread(mediaThread_);
        mediaThread_->start();
        // The thread must not outlive the application object.
        if (auto* app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, this, &QtSoundPlayer::stopMedia);
    }
    return mediaStopped_ ? nullptr : mediaOwner_;
}

void QtSoundPlayer::prepare()
{
    if (mediaThread_)
        return;
    // A player made and dropped starts the backend.
    QMetaObject::invokeMethod(mediaOwner(), [] { delete new QMediaPlayer; });
}

void QtSoundPlayer::play(const QString& source, double volume)
{
    const bool resource = source.startsWith(QLatin1Char(':'));
    const QUrl url = resource ? QUrl(QStringLiteral("qrc") + source) : QUrl::fromLocalFile(source);

    // Our own short WAV sounds: the low-latency effect path. Added files of
    // any length and format go through the media player.
    if (resource && source.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) {
        if (!pulseAudioOutput())
            return;
        auto* effect = new QSoundEffect(this);
        effect->setSource(url);
        effect->setVolume(static_cast<float>(volume));
        bool started = false;
        connect(effect, &QSoundEffect::playingChanged, effect, [effect, started]() mutable {
            if (effect->isPlaying())
                started = true;
            else if (started)
                effect->deleteLater();
        });
        connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
            if (effect->status() == QSoundEffect::Error)
                effect->deleteLater();
        });
        QTimer::singleShot(kEffectLifetimeMs, effect, &QObject::deleteLater);
        effect->play();
        return;
    }

    if (!anyAudioOutput())
        return;
    if (QObject* owner = mediaOwner())
        QMetaObject::invokeMethod(owner, [owner, url, volume] { playMedia(owner, url, volume); });
}

} // namespace zumbly

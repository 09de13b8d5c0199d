#include "platform/SoundPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSoundEffect>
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

void QtSoundPlayer::play(const QString& source, double volume)
{
    const bool resource = source.startsWith(QLatin1Char(':'));
    const QUrl url = resource ? QUrl(QStringLiteral("qrc") + source) : QUrl::fromLocalFile(source);

    // Our own short WAV sounds: the low-latency effect path. Added files of
    // any length and format go through the media player.
    if (resource && source.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) {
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

    auto* player = new QMediaPlayer(this);
    auto* output = new QAudioOutput(player);
    output->setVolume(static_cast<float>(volume));
    player->setAudioOutput(output);
    connect(player, &QMediaPlayer::mediaStatusChanged, player, [player](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            player->deleteLater();
    });
    connect(player, &QMediaPlayer::errorOccurred, player, &QObject::deleteLater);
    // A file that never gets going (no usable audio output) is given up;
    // one that plays runs to its end, however long.
    QTimer::singleShot(kEffectLifetimeMs, player, [player] {
        if (player->mediaStatus() == QMediaPlayer::LoadingMedia || player->playbackState() != QMediaPlayer::PlayingState)
            player->deleteLater();
    });
    player->setSource(url);
    player->play();
}

} // namespace zumbly

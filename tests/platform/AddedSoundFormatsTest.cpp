// Added sound files must decode on a machine set up by scripts/setup: the
// GStreamer plugins for MP3, M4A and AIFF are easy to miss.
#include "support/TestEnv.h"

#include <QAudioOutput>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Plays the file to its end (silently when there is no audio device) and
// gives the last media status.
QMediaPlayer::MediaStatus playThrough(const QString& path)
{
    QMediaPlayer player;
    QAudioOutput output;
    output.setVolume(0);
    player.setAudioOutput(&output);
    player.setSource(QUrl::fromLocalFile(path));
    player.play();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        const auto status = player.mediaStatus();
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            return status;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return player.mediaStatus();
}

} // namespace

TEST(AddedSoundFormats, Mp3M4aAndAiffPlayToTheEnd)
{
    for (const char* name : {"tone.mp3", "tone.m4a", "tone.aiff"}) {
        const QString path = zumbly::testing::fixturePath(QString("fixtures/sounds/") + name);
        ASSERT_TRUE(QFile::exists(path)) << name;
        EXPECT_EQ(playThrough(path), QMediaPlayer::EndOfMedia) << name;
    }
    // And a file that is no sound at all is refused, so the check above means something.
    EXPECT_EQ(playThrough(zumbly::testing::fixturePath("fixtures/not-an-image.png")), QMediaPlayer::InvalidMedia);
}

// Sounds on a computer without any audio output (the test machine has no
// sound server and no sound card): they do not play, and nothing is said.
#include "platform/SoundPlayer.h"
#include "support/CapturedStandardError.h"
#include "support/TestEnv.h"
#include "support/Waiting.h"

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>

#include <gtest/gtest.h>

namespace {

TEST(SoundPlayer, WithoutAnAudioOutputSoundsPlayQuietly)
{
    if (!QDir(QStringLiteral("/proc/asound")).entryList({QStringLiteral("card*")}, QDir::Dirs).isEmpty())
        GTEST_SKIP() << "this computer has a sound card";
    QByteArray said;
    {
        zumbly::testing::CapturedStandardError err;
        zumbly::QtSoundPlayer player;
        player.play(QStringLiteral(":/sounds/Pop.wav"), 1.0); // our own, an effect
        player.play(zumbly::testing::fixturePath(QStringLiteral("fixtures/sounds/tone.mp3")), 1.0); // an added file
        player.play(QStringLiteral(":/sounds/Pop.wav"), 1.0);
        // Time for the media backend to start and try every output it knows.
        zumbly::testing::wait(6000);
        said = err.text();
    }
    // Asked only now: the first question about devices is what prints the
    // sound system's complaints, and it must come from the player.
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "a sound server answers here";
    EXPECT_EQ(said.toStdString(), "");
}

} // namespace

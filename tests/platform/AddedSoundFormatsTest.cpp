// Added sound files must decode on a machine set up by scripts/setup: the
// GStreamer plugins for MP3, M4A and AIFF are easy to miss. Decoding needs
// no audio device, so this holds on headless machines too.
#include "support/TestEnv.h"

#include <QAudioDecoder>
#include <QAudioFormat>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Decodes the whole file; the number of audio frames, or -1 on an error.
qint64 decodedFrames(const QString& path)
{
    QAudioDecoder decoder;
    qint64 frames = 0;
    bool done = false;
    bool failed = false;
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, [&] { frames += decoder.read().frameCount(); });
    QObject::connect(&decoder, &QAudioDecoder::finished, [&] { done = true; });
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), [&] {
        failed = done = true;
        qWarning("decode error: %s", qPrintable(decoder.errorString()));
    });
    QAudioFormat format;
    format.setSampleRate(22050);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    decoder.setAudioFormat(format);
    decoder.setSource(QUrl::fromLocalFile(path));
    decoder.start();
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return failed || !done ? -1 : frames;
}

} // namespace

TEST(AddedSoundFormats, Mp3M4aAndAiffDecode)
{
    // Each fixture holds about a third of a second at 22,050 Hz.
    for (const char* name : {"tone.mp3", "tone.m4a", "tone.aiff"}) {
        const QString path = zumbly::testing::fixturePath(QString("fixtures/sounds/") + name);
        ASSERT_TRUE(QFile::exists(path)) << name;
        EXPECT_GT(decodedFrames(path), 5000) << name;
    }
    // A file that is no sound at all is refused, so the check above means something.
    EXPECT_EQ(decodedFrames(zumbly::testing::fixturePath("fixtures/not-an-image.png")), -1);
}

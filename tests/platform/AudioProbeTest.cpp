// What the sound import takes for audio: real files of the four formats
// (the fixtures, which the media player decodes, and a compiled-in WAV) and
// their variants pass; other files and broken or cut-off headers do not.
#include "platform/AudioProbe.h"
#include "platform/SystemSounds.h"
#include "support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zumbly {
namespace {

using Format = AudioProbe::Format;

QByteArray read(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

QByteArray fixture(const char* name) { return read(testing::fixturePath(QStringLiteral("fixtures/") + name)); }

// A byte string with `from` replaced by `to` (once, where it first occurs).
QByteArray patched(QByteArray bytes, const QByteArray& from, const QByteArray& to)
{
    const qsizetype at = bytes.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    return bytes.replace(at, from.size(), to);
}

// The MPEG audio stream of the MP3 fixture, without its ID3v2 tag.
QByteArray bareMp3()
{
    const QByteArray mp3 = fixture("sounds/tone.mp3");
    const qsizetype tag = 10 + ((mp3[6] << 21) | (mp3[7] << 14) | (mp3[8] << 7) | mp3[9]);
    return mp3.mid(tag);
}

TEST(AudioProbe, TellsTheFourFormatsFromEverythingElse)
{
    const QByteArray wav = read(SystemSounds::resourcePath(QStringLiteral("Pop")));
    const QByteArray aiff = fixture("sounds/tone.aiff");
    const QByteArray m4a = fixture("sounds/tone.m4a");
    const QByteArray mp3 = fixture("sounds/tone.mp3");
    const QByteArray frames = bareMp3();
    ASSERT_FALSE(frames.isEmpty());
    ASSERT_EQ(quint8(frames[0]), 0xFF) << "the tag is followed by a frame";

    const struct {
        const char* what;
        QByteArray bytes;
        Format format;
    } cases[] = {
        {"WAV", wav, Format::wav},
        {"AIFF", aiff, Format::aiff},
        {"AIFF-C", patched(aiff, "AIFF", "AIFC"), Format::aiff},
        {"M4A", m4a, Format::m4a},
        {"MP3 with an ID3 tag", mp3, Format::mp3},
        {"MP3 without one", frames, Format::mp3},
        {"MP3 after some padding", QByteArray(100, '\0') + frames, Format::mp3},

        {"nothing", QByteArray(), Format::none},
        {"text", QByteArray(3000, 'x'), Format::none},
        {"a picture", fixture("not-an-image.png"), Format::none},
        {"WAV without a data chunk", patched(wav, "data", "junk"), Format::none},
        {"WAV without a format chunk", patched(wav, "fmt ", "junk"), Format::none},
        {"WAV of no channels", patched(wav, QByteArray("fmt \x10\0\0\0\x01\0\x01\0", 12),
                                       QByteArray("fmt \x10\0\0\0\x01\0\0\0", 12)), Format::none},
        {"WAV cut inside its format chunk", wav.left(30), Format::none},
        {"AIFF without sound data", patched(aiff, "SSND", "junk"), Format::none},
        {"AIFF cut inside its common chunk", aiff.left(24), Format::none},
        {"an MPEG-4 file with a video track only", patched(m4a, "soun", "vide"), Format::none},
        {"MPEG-4 boxes cut off", m4a.left(m4a.size() / 2), Format::none},
        {"an ID3 tag alone", mp3.left(mp3.size() - frames.size()), Format::none},
        {"an MP3 frame header before other bytes", frames.left(4) + QByteArray(2000, 'x'), Format::none},
        {"AAC in ADTS frames", QByteArray("\xFF\xF1\x50\x80\x02\x1F\xFC", 7).repeated(40), Format::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioProbe::detect(c.bytes), c.format) << c.what;
}

} // namespace
} // namespace zumbly

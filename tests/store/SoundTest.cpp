/*
 * Tests Sound in three roles: choosing what a stored sound value plays, naming it with label(),
 * and importing a user's file into the custom folder. The fixture installs a fresh Settings over
 * an in-memory store and a RecordingPlayer as shared instances. play() therefore reads the
 * "sounds" and "volume" keys from that store and hands its choice to the recorder instead of to an
 * audio device. Import tests build source files under an "outside" folder and use DiskFull and a
 * FIFO to make copies fail. They check that each failure throws SoundError and never costs the
 * file already in the folder.
 */
#include "platform/SoundPlayer.h"
#include "platform/SystemSounds.h"
#include "store/Settings.h"
#include "store/Sound.h"
#include "store/SoundError.h"
#include "support/DiskFull.h"
#include "support/Fifo.h"
#include "support/SoundFiles.h"
#include "support/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace Sound = zumbly::Sound;
using zumbly::Settings;
using zumbly::SoundError;

namespace {

// One call to play(), as the recorder saw it.
struct Played {
    QString source;
    double volume;
};

// Plays nothing and keeps every call in order; tests clear `played` before each case so the count
// belongs to that case alone.
class RecordingPlayer final : public zumbly::SoundPlayer {
public:
    void play(const QString& source, double volume) override { played.push_back({source, volume}); }
    std::vector<Played> played;
};

// Creates missing parent folders first, so sources can go into nested folders; a failed open ends
// this helper with a fatal test failure.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray wav(qint64 size) { return zumbly::testing::silentWav(size); }

// A file that cannot be opened reads as "<missing>", so it never compares equal to an empty file's
// contents.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct SoundFixture : ::testing::Test {
    zumbly::MemoryKeyValueStore store;
    Settings settings{store};
    RecordingPlayer player;
    // Source files live here, outside the custom folder, so importing them is a real copy and
    // escaping paths have a real target.
    QString outside = zumbly::testing::testRoot() + "/outside";
    void SetUp() override
    {
        Settings::setShared(&settings);
        zumbly::SoundPlayer::setShared(&player);
    }
    void TearDown() override
    {
        Settings::setShared(nullptr);
        zumbly::SoundPlayer::setShared(nullptr);
    }
    // A sound file of exactly `size` bytes.
    QString source(const QString& name, qint64 size)
    {
        const QString path = outside + "/" + name;
        writeFile(path, wav(size));
        return path;
    }
};

using SoundPlay = SoundFixture;
using SoundImport = SoundFixture;

} // namespace

// Each of the 14 system sounds must resolve to a resource that starts like a WAV file, with "RIFF"
// first and "WAVE" at byte 8. The size floor works out to 44100 / 10 * 2 = 8820 bytes. Hashing
// every file into a set collapses equal contents, so a final count of 14 means no two sounds share
// their data.
TEST(SystemSounds, FourteenDistinctCompiledInSounds)
{
    ASSERT_EQ(Sound::systemNames().size(), 14);
    QSet<QByteArray> digests;
    for (const QString& name : Sound::systemNames()) {
        const QString path = zumbly::SystemSounds::resourcePath(name);
        ASSERT_FALSE(path.isEmpty()) << name.toStdString();
        const QByteArray wav = readFile(path);
        EXPECT_TRUE(wav.startsWith("RIFF") && wav.mid(8, 4) == "WAVE") << name.toStdString();
        EXPECT_GT(wav.size(), 44100 / 10 * 2) << name.toStdString(); // at least a tenth of a second
        digests.insert(QCryptographicHash::hash(wav, QCryptographicHash::Sha256));
    }
    EXPECT_EQ(digests.size(), 14);
    // Lookup is by exact name only: lowercase, path-like and extension-bearing names all get an
    // empty path.
    for (const char* notASound : {"", "Nope", "pop", "../Pop", "Pop.wav"})
        EXPECT_TRUE(zumbly::SystemSounds::resourcePath(notASound).isEmpty()) << notASound;
}

// The "system:" prefix is dropped; "file:" is dropped together with the last extension only
// ("a.b.wav" gives "a.b"), and a name that starts with a dot is kept whole.
TEST(Sound, Labels)
{
    const std::pair<const char*, const char*> cases[] = {
        {"none", "None"},       {"system:Pop", "Pop"},        {"system:", ""},
        {"file:meow.mp3", "meow"}, {"file:a.b.wav", "a.b"},   {"file:noext", "noext"},
        {"file:.hidden", ".hidden"}, {"bogus", "bogus"},      {"", ""},
    };
    for (const auto& [value, label] : cases)
        EXPECT_EQ(Sound::label(value), label) << value;
}

// System names map to ":/sounds/<Name>.wav" and file names to the custom folder. A file name with
// a folder part or made of ".." plays nothing, while dots inside a name ("a..b.wav") are fine.
// Missing files, unknown system names, "none" and values without a prefix stay silent. A false
// "sounds" setting silences only unforced plays.
TEST_F(SoundPlay, ChoosesWhatToPlay)
{
    const QString folder = Sound::customFolder();
    writeFile(folder + "/meow.mp3", "m");
    writeFile(folder + "/a..b.wav", "ab");
    // These files exist, so the refused paths are refused for their form and not merely because
    // nothing is there.
    writeFile(outside + "/secret.wav", "s");
    QDir().mkpath(folder + "/sub");
    writeFile(folder + "/sub/a.wav", "a");
    struct Case {
        const char* value;
        QJsonValue soundsOn;
        bool force;
        QString expected; // empty: silent
    };
    const QJsonValue absent(QJsonValue::Undefined);
    const Case cases[] = {
        {"system:Pop", absent, false, ":/sounds/Pop.wav"},
        {"system:Submarine", true, false, ":/sounds/Submarine.wav"},
        {"system:Pop", false, false, ""},
        {"system:Pop", false, true, ":/sounds/Pop.wav"},
        {"system:Nope", absent, true, ""},
        {"file:meow.mp3", absent, false, folder + "/meow.mp3"},
        {"file:gone.mp3", absent, true, ""},
        {"file:a..b.wav", absent, true, folder + "/a..b.wav"},
        {"file:../outside/secret.wav", absent, true, ""},
        {"file:..", absent, true, ""},
        {"file:sub/a.wav", absent, true, ""},
        {"file:", absent, true, ""},
        {"none", absent, true, ""},
        {"meow.mp3", absent, true, ""},
    };
    for (const Case& c : cases) {
        // Rewritten on every case; the Undefined value leaves sounds at their default, which
        // plays.
        store.setValue("sounds", c.soundsOn);
        player.played.clear();
        Sound::play(c.value, c.force);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(player.played.empty()) << c.value;
        } else {
            ASSERT_EQ(player.played.size(), 1u) << c.value;
            EXPECT_EQ(player.played[0].source, c.expected);
        }
    }
}

// The volume handed to the player is kept within 0..1 (7 gives 1.0, -1 gives 0.0), and a
// non-number gives the 0.6 default.
TEST_F(SoundPlay, UsesTheVolumeSetting)
{
    const std::pair<QJsonValue, double> cases[] = {
        {QJsonValue(QJsonValue::Undefined), 0.6}, {0.25, 0.25}, {0, 0.0}, {7, 1.0}, {-1, 0.0}, {QString("x"), 0.6},
    };
    for (const auto& [stored, expected] : cases) {
        store.setValue("volume", stored);
        player.played.clear();
        Sound::play("system:Pop", false);
        ASSERT_EQ(player.played.size(), 1u);
        EXPECT_DOUBLE_EQ(player.played[0].volume, expected);
    }
}

// Exactly 3,000,000 bytes is imported and copied whole; one byte more throws error code 1 in
// domain "Zumbly" and leaves nothing behind, so only fits.wav is listed.
TEST_F(SoundImport, SizeLimitIsThreeMillionBytes)
{
    EXPECT_EQ(Sound::importFile(source("fits.wav", 3000000)), "file:fits.wav");
    EXPECT_EQ(QFileInfo(Sound::customFolder() + "/fits.wav").size(), 3000000);
    try {
        Sound::importFile(source("big.wav", 3000001));
        // Reached only if importFile() returned instead of throwing.
        FAIL() << "no error";
    } catch (const SoundError& e) {
        EXPECT_STREQ(e.what(), "Sound files can be up to 3 MB.");
        EXPECT_EQ(e.domain(), "Zumbly");
        EXPECT_EQ(e.code(), 1);
    }
    EXPECT_EQ(Sound::customFiles(), QStringList{"fits.wav"});
}

// The imported file keeps its source name, so a second file of the same name replaces the first
// one's contents; the listing is sorted and is empty while the folder does not exist yet.
TEST_F(SoundImport, ReplacesByNameAndLists)
{
    EXPECT_TRUE(Sound::customFiles().isEmpty()); // folder missing
    // Real MP3 data, so the replacement is told apart from the first file's silent WAV.
    const QByteArray second = readFile(zumbly::testing::fixturePath("fixtures/sounds/tone.mp3"));
    writeFile(outside + "/a/meow.mp3", wav(100));
    writeFile(outside + "/b/meow.mp3", second);
    writeFile(outside + "/b.wav", wav(200));
    EXPECT_EQ(Sound::importFile(outside + "/a/meow.mp3"), "file:meow.mp3");
    EXPECT_EQ(Sound::importFile(outside + "/b/meow.mp3"), "file:meow.mp3");
    EXPECT_EQ(Sound::importFile(outside + "/b.wav"), "file:b.wav");
    EXPECT_EQ(readFile(Sound::customFolder() + "/meow.mp3"), second);
    EXPECT_EQ(Sound::customFiles(), (QStringList{"b.wav", "meow.mp3"}));
    EXPECT_EQ(Sound::label("file:meow.mp3"), "meow");
}

TEST_F(SoundImport, NeverLosesTheFileAlreadyThere)
{
    const QString dest = Sound::customFolder() + "/meow.mp3";
    const QByteArray old = wav(100);
    writeFile(dest, old);
    // Importing the folder's own file onto itself keeps it.
    EXPECT_EQ(Sound::importFile(dest), "file:meow.mp3");
    EXPECT_EQ(readFile(dest), old);
    // A source that cannot be copied (a folder of that name) leaves the old file.
    QDir().mkpath(outside + "/meow.mp3");
    EXPECT_THROW(Sound::importFile(outside + "/meow.mp3"), SoundError);
    EXPECT_EQ(readFile(dest), old);
    // Nor does a copy cut off by a full disk.
    writeFile(outside + "/c/meow.mp3", wav(5000));
    {
        // The default limit is 16 bytes, so the 5000-byte copy cannot finish.
        zumbly::testing::DiskFull full;
        EXPECT_THROW(Sound::importFile(outside + "/c/meow.mp3"), SoundError);
    }
    EXPECT_EQ(readFile(dest), old);
    // A failed copy leaves no extra entry that the listing would show.
    EXPECT_EQ(Sound::customFiles(), QStringList{"meow.mp3"});
    // A missing source is an error with its own text.
    try {
        Sound::importFile(outside + "/missing.wav");
        FAIL() << "no error";
    } catch (const SoundError& e) {
        // A missing source gets a code other than the size limit's 1, and its message names the
        // file.
        EXPECT_NE(e.code(), 1);
        EXPECT_NE(QString(e.what()).indexOf("missing.wav"), -1);
    }
}

TEST_F(SoundImport, TakesOnlyRegularFilesHoldingSound)
{
    const auto fixture = [](const char* name) { return zumbly::testing::fixturePath(QString("fixtures/sounds/") + name); };
    const QString fifo = outside + "/pipe.wav";
    QDir().mkpath(outside);
    ASSERT_TRUE(zumbly::testing::makeFifo(fifo));
    writeFile(outside + "/notes.mp3", "Remember the milk");
    writeFile(outside + "/picture.wav", readFile(zumbly::testing::fixturePath("fixtures/not-an-image.png")));

    // The expected messages use curly quotes, and %1 is the file name without its folder.
    const QString notRegular = "The file “%1” couldn’t be opened because it isn’t a regular file.";
    const QString notSound = "The file “%1” couldn’t be opened because it isn’t in the correct format.";
    const struct {
        QString path;
        QString error; // empty: imported
    } cases[] = {
        {fixture("tone.mp3"), ""},
        {fixture("tone.m4a"), ""},
        {fixture("tone.aiff"), ""},
        {source("tone.wav", 1000), ""},
        {fifo, notRegular.arg("pipe.wav")},
        {"/dev/zero", notRegular.arg("zero")},
        {outside + "/notes.mp3", notSound.arg("notes.mp3")},
        {outside + "/picture.wav", notSound.arg("picture.wav")},
    };
    for (const auto& c : cases) {
        const QString name = QFileInfo(c.path).fileName();
        // An endless copy must not fill the disk, nor a wait on the pipe
        // hang the test.
        zumbly::testing::FifoRescue rescue(fifo);
        zumbly::testing::DiskFull full(2 * Sound::kMaxImportBytes);
        try {
            const QString value = Sound::importFile(c.path);
            EXPECT_TRUE(c.error.isEmpty()) << name.toStdString() << " was imported";
            // A file that was wrongly imported has already failed above; skipping the content
            // checks keeps the report to that one failure.
            if (!c.error.isEmpty())
                continue;
            EXPECT_EQ(value, "file:" + name);
            EXPECT_EQ(readFile(Sound::customFolder() + "/" + name), readFile(c.path));
        } catch (const SoundError& e) {
            EXPECT_EQ(QString(e.what()), c.error) << name.toStdString() << (rescue.fired() ? ", which waited on the pipe" : "");
            EXPECT_FALSE(Sound::customFiles().contains(name)) << name.toStdString();
        }
    }
    // Only the four real sound files end up in the folder, sorted by name.
    EXPECT_EQ(Sound::customFiles(), (QStringList{"tone.aiff", "tone.m4a", "tone.mp3", "tone.wav"}));
}

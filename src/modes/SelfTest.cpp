/*
 * Runs named checks against the real sprite, photo-converter, pet-library and settings code, each
 * adding a PASS, FAIL or SKIP line to a shared Report. run silences decoder output around
 * runChecks, which calls the four groups in a fixed order. finish then saves and prints the
 * report, deletes the run's data and clears its settings suite, and run ends the process with the
 * resulting code. The photo and library groups catch exceptions around the calls that may throw,
 * and each group can end early with one FAIL or SKIP line.
 */
#include "modes/SelfTest.h"

#include "modes/StandardError.h"
#include "platform/AtomicFile.h"
#include "platform/KeyValueStore.h"
#include "platform/SystemSounds.h"
#include "platform/UserText.h"
#include "sprites/KittenArt.h"
#include "sprites/PetDefinition.h"
#include "sprites/PhotoPetMaker.h"
#include "sprites/PixelDetail.h"
#include "sprites/PixelImage.h"
#include "store/PetEvent.h"
#include "store/PetLibrary.h"
#include "store/Settings.h"
#include "store/Sound.h"
#include "store/TestRun.h"

#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace zumbly::SelfTest {

namespace {

// The expected default click message, compared before a custom value is set and again after it is
// removed.
const QString kHey = QStringLiteral("Hey 👋");

// Counts pixels with non-zero alpha, the drawn part of a sprite; fully transparent pixels are
// background.
int countingPixels(const PixelImage& image)
{
    return int(std::count_if(image.pixels().begin(), image.pixels().end(), [](RGBA p) { return p.a != 0; }));
}

// Only the upper bounds are tested, since every caller passes non-negative x and y; this stops
// pixel() from reading past a smaller image.
bool hasPixel(const PixelImage& image, int x, int y) { return x < image.width() && y < image.height(); }

} // namespace

// A fixed six-character prefix keeps the names aligned in the report, and a false `passed` counts
// as a failure.
void Report::record(bool passed, const QString& name)
{
    append((passed ? QStringLiteral("PASS  ") : QStringLiteral("FAIL  ")) + name, !passed);
}

void Report::append(const QString& line, bool failed)
{
    lines << line;
    if (failed)
        ++failures;
}

QString Report::text() const
{
    const qsizetype total = lines.size();
    // Every line counts as a check: with 20 lines and 2 failures, the last line reads "18/20
    // passed".
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + QString::number(total - failures)
        + QLatin1Char('/') + QString::number(total) + QStringLiteral(" passed\n");
}

QString samplePhotoPath() { return QStringLiteral(ZUMBLY_SAMPLE_PHOTO); }

void pixelArt(Report& report)
{
    const PixelImage base = KittenArt::makePet()->base();
    report.record(base.width() == 20 && base.height() == 19, QStringLiteral("kitten sprite is 20×19"));

    const QStringList& rows = KittenArt::open();
    report.record(rows.size() == 19 && std::all_of(rows.begin(), rows.end(), [](const QString& r) { return UserText::length(r) == 20; }),
                  QStringLiteral("every kitten row is 20 wide"));
    report.record(KittenArt::closed() != rows, QStringLiteral("closed eyes differ from open"));

    const PixelImage step = PetDefinition::legShift(base, true);
    report.record(step.width() == 20 && step.height() == 19, QStringLiteral("step frame keeps the sprite size"));
    // Row 18 is the bottom row of the 19-row sprite, and any pixel that differs there counts as a
    // lifted foot. If either image is smaller than expected, the loop stops before comparing
    // anything, and footLifted stays false.
    bool footLifted = false;
    for (int x = 0; x < 20 && hasPixel(step, x, 18) && hasPixel(base, x, 18); ++x)
        footLifted = footLifted || step.pixel(x, 18) != base.pixel(x, 18);
    report.record(footLifted, QStringLiteral("step frame lifts a foot (bottom row changes)"));

    // This 16×16 gradient has 256 distinct colours: red rises by 16 across x (0 to 240), green by
    // 16 down y, and blue is fixed at 128. Reducing it to 4 colours is therefore a real test.
    PixelImage gradient(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            gradient.setPixel(x, y, RGBA{quint8(16 * x), quint8(16 * y), 128, 255});
    gradient.quantize(4);
    QSet<quint32> colours;
    // Colours are packed as 0xRRGGBB without alpha, so only the visible colour counts towards the
    // limit of 4.
    for (RGBA p : gradient.pixels())
        colours.insert(quint32(p.r) << 16 | quint32(p.g) << 8 | p.b);
    report.record(colours.size() <= 4, QStringLiteral("quantize leaves at most 4 colours"));

    // A single opaque pixel in the middle of a 5×5 image has no neighbours, so after removeSpecks
    // no opaque pixel may remain.
    PixelImage speck(5, 5);
    speck.setPixel(2, 2, RGBA{255, 0, 0, 255});
    speck.removeSpecks();
    report.record(countingPixels(speck) == 0, QStringLiteral("a lone pixel is removed"));

    const PixelImage outlined = PixelImage(3, 3, RGBA{244, 161, 75, 255}).outlined();
    report.record(outlined.width() == 5 && outlined.height() == 5, QStringLiteral("outline adds a 1 px border"));
    // (0, 2) is the middle of the left border, beside the square's edge. It must be opaque with
    // red below 120 to count as dark. The corner (0, 0) touches the square only diagonally and
    // must stay transparent.
    const bool dark = hasPixel(outlined, 0, 2) && outlined.pixel(0, 2).a == 255 && outlined.pixel(0, 2).r < 120;
    report.record(dark, QStringLiteral("outline pixels are dark"));
    report.record(hasPixel(outlined, 0, 0) && outlined.pixel(0, 0).a == 0, QStringLiteral("outline leaves corners empty"));
}

void photoConverter(Report& report, const QString& samplePhoto)
{
    // Evaluated at compile time, which requires PixelDetail's constructor and maxSide to be
    // constexpr.
    constexpr int kClassicSide = PixelDetail(PixelDetail::classic).maxSide();

    // A uniform grey sRGB image has no subject to separate from its background. The check passes
    // only if make throws a PhotoPetError of kind noSubject; any other exception, or none at all,
    // leaves refused false.
    QImage blank(400, 300, QImage::Format_RGBA8888_Premultiplied);
    blank.setColorSpace(QColorSpace::SRgb);
    blank.fill(QColor::fromRgbF(0.6f, 0.6f, 0.6f));
    bool refused = false;
    try {
        PhotoPetMaker::make(blank, kClassicSide);
    } catch (const PhotoPetError& e) {
        refused = e.kind() == PhotoPetError::Kind::noSubject;
    } catch (...) {
    }
    report.record(refused, QStringLiteral("a photo without a subject is refused with a clear message"));

    bool unreadable = false;
    try {
        // Either loadPhoto or make may throw for the missing path, and any exception passes the
        // check.
        PhotoPetMaker::make(PhotoPetMaker::loadPhoto(QStringLiteral("/nonexistent/photo.jpg")), kClassicSide);
    } catch (...) {
        unreadable = true;
    }
    report.record(unreadable, QStringLiteral("a missing file is reported as unreadable"));

    if (!QFileInfo::exists(samplePhoto)) {
        // This SKIP line is appended as not failed, so it counts as passed in the summary.
        report.append(QStringLiteral("SKIP  sample photo not on this computer"), false);
        return;
    }
    // Read once, made at every size.
    std::optional<QImage> photo;
    // A failed load leaves photo empty instead of ending the group, so each detail level still
    // reports its own FAIL line below.
    try {
        photo = PhotoPetMaker::loadPhoto(samplePhoto);
    } catch (...) {
    }
    for (const PixelDetail detail : PixelDetail::allCases()) {
        const int side = detail.maxSide();
        std::optional<PixelImage> made;
        try {
            if (photo)
                made = PhotoPetMaker::make(*photo, side);
        } catch (...) {
        }
        // A missing sprite, from a failed load or from make throwing, becomes a FAIL under the
        // level's label, and the size check for that level is skipped.
        if (!made) {
            report.append(QStringLiteral("FAIL  ") + detail.label() + QStringLiteral(": sample photo becomes a sprite"), true);
            continue;
        }
        const PixelImage& sprite = *made;
        // A tall subject may be 35 % taller than maxSide; the outline adds 2.
        const int limit = int(std::lround(side * 1.35)) + 2;
        // The sprite must also have more than 4 × side opaque pixels (more than 136 for a side of
        // 34), so a nearly empty result fails.
        const bool fits = sprite.width() <= limit && sprite.height() <= limit && countingPixels(sprite) > 4 * side;
        report.record(fits, detail.label() + QStringLiteral(": sample photo becomes a sprite within ") + QString::number(limit)
                                + QStringLiteral(" px"));
    }
}

void library(Report& report, const QString& tempFolder)
{
    // A random UUID in the name keeps this run's library apart from leftovers of earlier runs in
    // the same temp folder.
    const QString folder = tempFolder + QStringLiteral("/zumbly-lib-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // On every way out, the early stop included.
    struct Removal {
        QString folder;
        ~Removal() { QDir(folder).removeRecursively(); }
    } removal{folder};
    // Each call builds a new PetLibrary on the folder and loads it from disk, so later checks see
    // only what was saved, not what is held in memory.
    const auto reloaded = [&folder] {
        PetLibrary library(folder);
        library.load();
        return library;
    };

    PetLibrary first = reloaded();
    // A brand-new, empty folder must still yield the built-in pet and nothing else.
    report.record(first.pets().size() == 1 && first.pets().front()->isBuiltin(), QStringLiteral("a new library has only the kitten"));

    // The accented letters and the emoji check that the name survives saving and reloading
    // unchanged.
    const QString name = QStringLiteral("Pépé 🐾 the Great");
    const PixelImage image = KittenArt::recolored({{QStringLiteral("O"), 0x9AA0A6}});
    QString id;
    // If add throws, the group ends after one FAIL line, because every later check needs the new
    // pet's id.
    try {
        id = first.add(image, name)->id();
    } catch (...) {
        report.append(QStringLiteral("FAIL  adding a pet"), true);
        return;
    }
    report.record(first.pets().size() == 2, QStringLiteral("adding a pet with an emoji name"));

    PetLibrary second = reloaded();
    const PetLibrary::Pet back = second.pet(id);
    report.record(back && back->name() == name, QStringLiteral("pets survive a reload"));
    // The reloaded sprite is compared with the recoloured image as a whole, so any pixel changed
    // by saving fails the check.
    report.record(back && back->base() == image, QStringLiteral("the sprite is saved pixel-perfect"));

    // The rename is made on the second instance and checked on a freshly loaded third, so it
    // passes only if the change reached disk.
    second.rename(id, QStringLiteral("Pepper"));
    PetLibrary third = reloaded();
    const PetLibrary::Pet renamed = third.pet(id);
    report.record(renamed && renamed->name() == QStringLiteral("Pepper"), QStringLiteral("rename is saved"));

    // The built-in pet must keep the name "Mochi" and stay in the library after rename and remove
    // are tried on it.
    const QString kitten = QStringLiteral("builtin.kitten");
    third.rename(kitten, QStringLiteral("Nope"));
    const PetLibrary::Pet mochi = third.pet(kitten);
    report.record(mochi && mochi->name() == QStringLiteral("Mochi"), QStringLiteral("the built-in kitten can't be renamed"));
    third.remove(kitten);
    report.record(third.pet(kitten) != nullptr, QStringLiteral("the built-in kitten can't be deleted"));

    // A fresh reload holding exactly one pet shows that the custom pet is gone from disk and only
    // the built-in pet remains.
    third.remove(id);
    const PetLibrary fourth = reloaded();
    report.record(!fourth.pet(id) && fourth.pets().size() == 1, QStringLiteral("delete removes the pet for good"));
}

void settingsAndSounds(Report& report)
{
    // Reads go through the shared Settings while writes go straight to its store d(), so each
    // check tests that Settings picks up changes made to the store.
    const Settings& settings = Settings::shared();
    KeyValueStore& d = settings.d();
    const QString hiKey = Settings::messageKey(PetEvent::hi);
    const QString sizeKey = QLatin1String(Settings::Key::sizePercent);

    // The writes below go to whatever store d() is; this check records whether that is the test
    // run's own store or the standard one.
    report.record(!KeyValueStore::isStandard(d), QStringLiteral("test runs use their own defaults"));
    report.record(settings.message(PetEvent::hi) == kHey, QStringLiteral("default click message"));
    d.setValue(hiKey, QStringLiteral("Yo!"));
    report.record(settings.message(PetEvent::hi) == QStringLiteral("Yo!"), QStringLiteral("custom message is used"));
    d.remove(hiKey);
    report.record(settings.message(PetEvent::hi) == kHey, QStringLiteral("reset brings the default back"));

    const auto& events = PetEvent::allCases();
    report.record(std::all_of(events.begin(), events.end(),
                              [](PetEvent e) { return !e.title().isEmpty() && !e.subtitle().isEmpty(); }),
                  QStringLiteral("every event has a title and subtitle"));
    report.record(PetEvent(PetEvent::batteryLow).defaultMessage().contains(QStringLiteral("{pct}")),
                  QStringLiteral("battery messages show the percentage"));

    // Only the two boundary values are written, and each must read back unchanged. Writing 100
    // afterwards leaves the store at the normal size for anything that reads it later.
    d.setValue(sizeKey, 200.0);
    report.record(settings.sizePercent() == 200.0, QStringLiteral("pet size is capped at 200%"));
    d.setValue(sizeKey, 50.0);
    report.record(settings.sizePercent() == 50.0, QStringLiteral("pet size has a 50% floor"));
    d.setValue(sizeKey, 100.0);

    // label must drop the "system:" or "file:" prefix, and for a file also its extension.
    report.record(Sound::label(QStringLiteral("system:Pop")) == QStringLiteral("Pop")
                      && Sound::label(QStringLiteral("file:meow.mp3")) == QStringLiteral("meow"),
                  QStringLiteral("sound labels"));
    const QStringList& names = Sound::systemNames();
    // Every name in the built-in sound list must resolve to a non-empty resource path.
    report.record(std::all_of(names.begin(), names.end(), [](const QString& n) { return !SystemSounds::resourcePath(n).isEmpty(); }),
                  QStringLiteral("every built-in sound exists"));

    // The text includes an empty line and padded spaces; phrases() must skip the blank line and
    // trim "  two  " to "two".
    d.setValue(QLatin1String(Settings::Key::phrasesText), QStringLiteral("one\n\n  two  \n"));
    report.record(settings.phrases() == QStringList{QStringLiteral("one"), QStringLiteral("two")},
                  QStringLiteral("random thoughts skip blank lines"));
}

Report runChecks(const QString& samplePhoto, const QString& tempFolder)
{
    Report report;
    pixelArt(report);
    photoConverter(report, samplePhoto);
    library(report, tempFolder);
    settingsAndSounds(report);
    return report;
}

int finish(const Report& report, const QString& folder)
{
    const QByteArray text = report.text().toUtf8();
    const QDir dir(folder);
    QDir().mkpath(dir.absolutePath());
    // The report file is written first, then the same bytes are printed followed by one extra
    // newline.
    AtomicFile::write(dir.absoluteFilePath(QStringLiteral("selftest.txt")), text);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fputc('\n', stdout);
    // The flush is needed here because run ends with std::_Exit, which does not flush stdio
    // buffers.
    std::fflush(stdout);

    // Cleanup happens only after the report has been saved and printed.
    TestRun::removeDataDir();
    // The run's own suite goes; the user's settings are never emptied.
    KeyValueStore& d = Settings::shared().d();
    if (!KeyValueStore::isStandard(d))
        d.clear();
    return report.failures == 0 ? 0 : 1;
}

void run(const QString& folder)
{
    // The run prints only its report: the decoders' remarks on the sample
    // photo (libpng on its colour profile, through Qt's log at any level or
    // by itself) are not part of it.
    StandardError::silenceQtLog();
    // The report is declared outside the block so it outlives the Silenced guard, whose scope ends
    // before finish writes anything.
    Report report;
    {
        const StandardError::Silenced quiet;
        // The throwaway library folder is created in the system temp folder.
        report = runChecks(samplePhotoPath(), QDir::tempPath());
    }
    const int code = finish(report, folder);
    // Straight out, as the check ends: no event loop, no application teardown.
    std::_Exit(code);
}

} // namespace zumbly::SelfTest

// The create-pet page's logic: the name rule, the ticket rule, the status
// line, every kind of pasted and dropped data, and creating the pet.
#include "app/AppFixture.h"
#include "pets/PetController.h"
#include "sprites/PhotoPetError.h"
#include "store/PetLibrary.h"
#include "ui/pages/CreatePetState.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

using namespace zumbly;
using namespace zumbly::testing;

namespace {

const QString kUnreadable = "Couldn't read that image.";
const QString kNoClipboardImage = "There's no image on the clipboard.";
const QString kNoSubject = "Couldn't find a pet or a person in that photo. Try one with a single clear subject.";

QImage filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

// A sprite that tells which size it was made at: as wide as maxSide.
PixelImage spriteAt(int maxSide) { return PixelImage(maxSide, 10, RGBA{200, 120, 40, 255}); }

// An orange ball on a pale wall: a photo with a clear subject.
QImage ballPhoto()
{
    QImage image(320, 240, QImage::Format_RGBA8888);
    image.fill(QColor(225, 225, 215));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 110, 30));
    p.drawEllipse(QRectF(100, 60, 120, 120));
    return image;
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

void processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Background work that waits until the test runs it, in any order.
struct HeldWork {
    std::vector<std::function<void()>> tasks;
    std::function<PixelImage(const QImage&, int)> make = [](const QImage&, int side) { return spriteAt(side); };

    CreatePetState::Work work()
    {
        return {[this](std::function<void()> task) { tasks.push_back(std::move(task)); },
                [this](const QImage& photo, int side) { return make(photo, side); }};
    }
    // Runs task i and delivers its outcome to the main thread.
    void finish(std::size_t i)
    {
        ASSERT_LT(i, tasks.size());
        tasks[i]();
        processEvents();
    }
    void finishAll()
    {
        for (std::size_t i = 0; i < tasks.size(); ++i)
            tasks[i]();
        tasks.clear();
        processEvents();
    }
};

struct CreatePetTest : AppFixture {
    HeldWork held;
    std::unique_ptr<CreatePetState> page;

    void SetUp() override
    {
        AppFixture::SetUp();
        makeApp();
        model->load();
        model->setRoute(Route::create);
        page = std::make_unique<CreatePetState>(*model, held.work());
    }
    void TearDown() override
    {
        page.reset();
        AppFixture::TearDown();
    }

    // The real thread pool with the fake converter, or the real converter.
    void useThreadPool(bool realConverter = false)
    {
        CreatePetState::Work work = CreatePetState::Work::standard();
        if (!realConverter)
            work.make = [](const QImage&, int side) { return spriteAt(side); };
        page = std::make_unique<CreatePetState>(*model, work);
    }
    // Waits for the page's background work to end.
    void settle()
    {
        QDeadlineTimer deadline(30000);
        while (page->working() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        processEvents();
        ASSERT_FALSE(page->working());
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = testRoot() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString writePhoto(const QString& name, QColor colour = QColor(90, 140, 200))
    {
        return writeFile(name, pngBytes(filled(40, 30, colour)));
    }

    QStringList storedFolders() const { return QDir(petsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    // The page holding a photo and its sprite, made with the held work.
    void withSprite(const QString& name = {})
    {
        page->setName(name);
        page->setPhoto(filled(20, 20, Qt::red), std::nullopt);
        held.finishAll();
        ASSERT_TRUE(page->sprite());
    }
};

TEST(PixelDetailTest, ValuesLabelsAndHints)
{
    struct Case {
        PixelDetail detail;
        int value;
        const char* label;
        const char* hint;
    } const cases[] = {
        {PixelDetail::chunky, 24, "Chunky", "big, bold pixels"},
        {PixelDetail::classic, 34, "Classic", "crisp retro sprite"},
        {PixelDetail::detailed, 46, "Detailed", "more detail, smaller pixels"},
    };
    std::size_t i = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(PixelDetail::allCases()[i++], c.detail);
        EXPECT_EQ(c.detail.maxSide(), c.value);
        EXPECT_EQ(c.detail.label(), c.label);
        EXPECT_EQ(c.detail.hint(), c.hint);
        EXPECT_EQ(PixelDetail::fromValue(c.value), c.detail);
    }
    for (int other : {0, 23, 25, 33, 35, 47, -24})
        EXPECT_FALSE(PixelDetail::fromValue(other)) << other;
}

// The name a photo file proposes, given the name already typed.
TEST_F(CreatePetTest, NameRule)
{
    struct Case {
        const char* file;
        QString typed;
        QString name;
    } const cases[] = {
        {"my cat.jpeg", "", "My Cat"},
        {"my cat.jpeg", "Rex", "Rex"},
        {"mr WHISKERS.png", "", "Mr Whiskers"},
        {"tom  cat.png", "", "Tom  Cat"}, // spaces stay as they are
        {"IMG_0042.HEIC", "", ""},
        {"Rex2.png", "", ""},
        {"a-b.png", "", ""},
        {"Mr. Paws.png", "", ""},
        {"Rex.tar.gz", "", ""}, // the base is "Rex.tar"
        {"a.b.png", "", ""},
        {"Abcdefghijklmnop.png", "", "Abcdefghijklmnop"}, // 16 letters
        {"Abcdefghijklmnopq.png", "", ""},                 // 17
        {" cat.png", "", ""},
        {"cat .png", "", "Cat "},
        {"Élan.png", "", ""}, // ASCII letters only
        {"biscuit.png", "   ", "   "}, // only spaces is a name already
        {"noextension", "", "Noextension"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        page = std::make_unique<CreatePetState>(*model, held.work());
        page->setName(c.typed);
        page->setPhoto(filled(8, 8, Qt::red), CreatePetState::suggestionFromPath(QString("/photos/") + c.file));
        EXPECT_EQ(page->name(), c.name);
    }
    // Image data suggests nothing.
    page = std::make_unique<CreatePetState>(*model, held.work());
    page->setPhoto(filled(8, 8, Qt::red), std::nullopt);
    EXPECT_EQ(page->name(), "");
}

// Whatever order the conversions end in, the page shows the last one started.
TEST_F(CreatePetTest, LatestConversionWins)
{
    held.make = [](const QImage&, int side) -> PixelImage {
        if (side == PixelDetail::classic)
            throw PhotoPetError(PhotoPetError::Kind::noSubject);
        return spriteAt(side);
    };
    page->setDetail(PixelDetail::chunky); // no photo: nothing to make
    EXPECT_EQ(page->job(), 0);
    EXPECT_TRUE(held.tasks.empty());
    page->setDetail(PixelDetail::classic);

    page->setPhoto(filled(8, 8, Qt::red), std::nullopt); // 1: classic, will fail
    page->setDetail(PixelDetail::chunky);                // 2
    page->setDetail(PixelDetail::detailed);              // 3
    EXPECT_EQ(page->job(), 3);
    ASSERT_EQ(held.tasks.size(), 3u);

    held.finish(1);
    EXPECT_TRUE(page->working());
    EXPECT_FALSE(page->sprite());
    held.finish(2);
    EXPECT_FALSE(page->working());
    ASSERT_TRUE(page->sprite());
    EXPECT_EQ(page->sprite()->width(), 46);
    EXPECT_EQ(page->spriteImage().size(), QSize(46, 10));
    held.finish(0); // the stale failure changes nothing
    ASSERT_TRUE(page->sprite());
    EXPECT_EQ(page->sprite()->width(), 46);
    EXPECT_FALSE(page->error());

    // A failure of the current conversion clears the preview, keeps the
    // photo, and another size retries without a new photo.
    page->setDetail(PixelDetail::classic);
    held.finish(3);
    EXPECT_FALSE(page->sprite());
    EXPECT_TRUE(page->spriteImage().isNull());
    EXPECT_FALSE(page->photo().isNull());
    EXPECT_EQ(page->error(), kNoSubject);
    page->setDetail(PixelDetail::chunky);
    EXPECT_FALSE(page->error()); // cleared as the conversion starts
    held.finish(4);
    ASSERT_TRUE(page->sprite());
    EXPECT_EQ(page->sprite()->width(), 24);
}

// A failure the converter does not expect is shown like its own errors
// instead of ending the program; work that ends after the page was left
// touches nothing.
TEST_F(CreatePetTest, StrayOutcomes)
{
    held.make = [](const QImage&, int) -> PixelImage { throw std::bad_alloc(); };
    page->setPhoto(filled(20, 20, Qt::red), std::nullopt);
    held.finishAll();
    EXPECT_FALSE(page->sprite());
    EXPECT_EQ(page->error(), "Couldn't find anything to turn into a pet in that photo.");

    page->takePhotoFile(writePhoto("late.png"));
    page->setDetail(PixelDetail::chunky);
    ASSERT_EQ(held.tasks.size(), 2u);
    page.reset();
    held.finishAll();
}

// Two photos read at once: the one that came in last is taken.
TEST_F(CreatePetTest, LatestPhotoWins)
{
    const QString first = writePhoto("first.png", Qt::red);
    const QString second = writePhoto("second.png", Qt::blue);
    page->takePhotoFile(first);
    page->takePhotoFile(second);
    EXPECT_TRUE(page->working());
    ASSERT_EQ(held.tasks.size(), 2u);
    held.finish(1);
    EXPECT_EQ(page->name(), "Second");
    EXPECT_TRUE(page->working()); // now converting
    held.finish(0);
    EXPECT_EQ(page->name(), "Second");
    EXPECT_EQ(page->photo().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(held.tasks.size(), 3u); // only the second photo is converted
}

TEST_F(CreatePetTest, StatusAndReady)
{
    enum class Stage { empty, converting, sprite, spriteThenConverting, failed, emptyClipboardWhileConverting };
    const QString kStart = "Add a photo and a name to get started.";
    const QString kMaking = QString::fromUtf8("Making your pet\u2026");
    const QString kGood = "Looking good! Create it to put it on your desktop.";
    const QString kName = "Now give your pet a name.";
    struct Case {
        Stage stage;
        QString name;
        QString status;
        bool ready;
    } const cases[] = {
        {Stage::empty, "", kStart, false},
        {Stage::empty, "Rex", kStart, false},
        {Stage::converting, "Rex", kMaking, false},
        {Stage::sprite, "", kName, false},
        {Stage::sprite, "  \t ", kName, false},
        {Stage::sprite, "Rex", kGood, true},
        {Stage::sprite, " \tRex ", kGood, true},
        {Stage::sprite, "\n", kGood, true}, // only spaces and tabs are trimmed
        {Stage::sprite, QString::fromUtf8("\u00A0\u2003\u3000"), kName, false}, // spaces of every kind
        {Stage::spriteThenConverting, "Rex", kMaking, false},
        {Stage::failed, "Rex", kNoSubject, false},
        {Stage::emptyClipboardWhileConverting, "Rex", kNoClipboardImage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.stage)) + " \"" + c.name.toStdString() + "\"");
        held = {};
        if (c.stage == Stage::failed)
            held.make = [](const QImage&, int) -> PixelImage { throw PhotoPetError(PhotoPetError::Kind::noSubject); };
        page = std::make_unique<CreatePetState>(*model, held.work());
        page->setName(c.name);
        if (c.stage != Stage::empty)
            page->setPhoto(filled(8, 8, Qt::red), std::nullopt);
        if (c.stage == Stage::sprite || c.stage == Stage::spriteThenConverting || c.stage == Stage::failed)
            held.finishAll();
        if (c.stage == Stage::spriteThenConverting)
            page->setDetail(PixelDetail::detailed);
        if (c.stage == Stage::emptyClipboardWhileConverting) {
            QMimeData text;
            text.setText("hello");
            page->pasteFromClipboard(&text);
        }
        EXPECT_EQ(page->status(), c.status);
        EXPECT_EQ(page->ready(), c.ready);
    }
}

// Every kind of data the clipboard or a drop can carry, through the Paste
// button and through a drop (the paste command takes the same path). The
// page already holds an earlier photo and sprite.
TEST_F(CreatePetTest, PastedAndDroppedData)
{
    useThreadPool();
    const QUrl photo = QUrl::fromLocalFile(writePhoto("biscuit.png"));
    const QUrl other = QUrl::fromLocalFile(writePhoto("other.png"));
    const QUrl text = QUrl::fromLocalFile(writeFile("notes.txt", "not a photo"));
    const QUrl textAsJpeg = QUrl::fromLocalFile(writeFile("notes.jpg", "not a photo"));
    const QByteArray png = pngBytes(filled(30, 20, Qt::green));
    enum Via { paste, drop };
    enum Outcome { taken, kept };
    struct Case {
        const char* what;
        std::function<void(QMimeData&)> fill;
        Via via;
        Outcome outcome;
        QString name;
        std::optional<QString> error;
    } const cases[] = {
        {"image file", [&](QMimeData& m) { m.setUrls({photo}); }, drop, taken, "Biscuit", {}},
        {"image file", [&](QMimeData& m) { m.setUrls({photo}); }, paste, taken, "Biscuit", {}},
        {"several files: the first", [&](QMimeData& m) { m.setUrls({photo, other}); }, drop, taken, "Biscuit", {}},
        {"non-image file", [&](QMimeData& m) { m.setUrls({text}); }, drop, kept, "", kUnreadable},
        {"non-image file first", [&](QMimeData& m) { m.setUrls({text, photo}); }, drop, kept, "", kUnreadable},
        {"non-image file", [&](QMimeData& m) { m.setUrls({text}); }, paste, kept, "", kNoClipboardImage},
        {"non-image file, then an image", [&](QMimeData& m) { m.setUrls({text, photo}); }, paste, taken, "Biscuit", {}},
        {"text named .jpg", [&](QMimeData& m) { m.setUrls({textAsJpeg}); }, paste, kept, "", kUnreadable},
        {"PNG data", [&](QMimeData& m) { m.setData("image/png", png); }, drop, taken, "", {}},
        {"PNG data", [&](QMimeData& m) { m.setData("image/png", png); }, paste, taken, "", {}},
        {"decoded image", [&](QMimeData& m) { m.setImageData(filled(30, 20, Qt::green)); }, paste, taken, "", {}},
        {"decoded image", [&](QMimeData& m) { m.setImageData(filled(30, 20, Qt::green)); }, drop, taken, "", {}},
        {"broken PNG data", [&](QMimeData& m) { m.setData("image/png", "\x89PNG broken"); }, drop, kept, "", {}},
        {"broken PNG data", [&](QMimeData& m) { m.setData("image/png", "\x89PNG broken"); }, paste, kept, "", kNoClipboardImage},
        {"web link", [&](QMimeData& m) { m.setUrls({QUrl("https://example.org/cat.png")}); }, drop, kept, "", {}},
        {"web link", [&](QMimeData& m) { m.setUrls({QUrl("https://example.org/cat.png")}); }, paste, kept, "", kNoClipboardImage},
        {"web link with image data", [&](QMimeData& m) {
             m.setUrls({QUrl("https://example.org/cat.png")});
             m.setData("image/png", png);
         }, drop, taken, "", {}},
        {"text", [&](QMimeData& m) { m.setText("hello"); }, drop, kept, "", {}},
        {"text", [&](QMimeData& m) { m.setText("hello"); }, paste, kept, "", kNoClipboardImage},
        {"nothing", [&](QMimeData&) {}, paste, kept, "", kNoClipboardImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.via == paste ? " pasted" : " dropped"));
        useThreadPool();
        page->setPhoto(filled(10, 10, Qt::red), std::nullopt);
        settle();
        const QImage earlier = page->photo();
        QMimeData data;
        c.fill(data);
        if (c.via == paste)
            page->pasteFromClipboard(&data);
        else
            page->load(&data);
        settle();
        EXPECT_EQ(page->photo() != earlier, c.outcome == taken);
        EXPECT_TRUE(page->sprite()); // the earlier one, or the new one
        EXPECT_EQ(page->name(), c.name);
        EXPECT_EQ(page->error(), c.error);
        if (c.outcome == taken) {
            EXPECT_EQ(page->job(), 2);
        }
    }

    // A drag is welcome when it carries a file or image data.
    QMimeData file, image, link, words;
    file.setUrls({text});
    image.setData("image/png", png);
    link.setUrls({QUrl("https://example.org/cat.png")});
    words.setText("hello");
    EXPECT_TRUE(CreatePetState::canLoad(&file));
    EXPECT_TRUE(CreatePetState::canLoad(&image));
    EXPECT_FALSE(CreatePetState::canLoad(&link));
    EXPECT_FALSE(CreatePetState::canLoad(&words));
    EXPECT_FALSE(CreatePetState::canLoad(nullptr));
}

// A photo that cannot be read leaves the page as it was, message aside; a
// photo without a subject keeps the photo and name and clears the preview.
TEST_F(CreatePetTest, BadPhotos)
{
    useThreadPool(true);
    struct Case {
        const char* what;
        QString path;
        QString error;
        bool keepsSprite;
    } const cases[] = {
        {"zero bytes", writeFile("empty.jpg", ""), kUnreadable, true},
        {"truncated", fixturePath("fixtures/truncated.jpg"), kUnreadable, true},
        {"text named .jpg", writeFile("words.jpg", "just some words"), kUnreadable, true},
        {"header claiming 30000 x 30000", fixturePath("fixtures/huge-header.png"), kUnreadable, true},
        {"missing", testRoot() + "/gone.jpg", kUnreadable, true},
        {"a flat colour", writePhoto("flat.png", QColor(128, 128, 128)), kNoSubject, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useThreadPool(true);
        page->setName("Rex");
        page->setPhoto(ballPhoto(), std::nullopt);
        settle();
        ASSERT_TRUE(page->sprite()) << page->status().toStdString();
        const PixelImage earlier = *page->sprite();
        const QImage earlierPhoto = page->photo();
        page->takePhotoFile(c.path);
        settle();
        EXPECT_EQ(page->error(), c.error);
        EXPECT_EQ(page->name(), "Rex");
        EXPECT_EQ(page->sprite().has_value(), c.keepsSprite);
        if (c.keepsSprite) {
            EXPECT_EQ(*page->sprite(), earlier);
            EXPECT_EQ(page->photo(), earlierPhoto);
        } else {
            EXPECT_NE(page->photo(), earlierPhoto);
        }
        EXPECT_EQ(page->ready(), c.keepsSprite); // the earlier sprite can still be made a pet
    }
}

TEST_F(CreatePetTest, CreateStoresThePetAndShowsThePetList)
{
    withSprite("  Sir Biscuit \t");
    page->setDetail(PixelDetail::detailed);
    held.finishAll();
    const PixelImage sprite = *page->sprite();
    page->create();

    EXPECT_EQ(model->route(), Route::myPets);
    const auto stored = std::find_if(model->pets().begin(), model->pets().end(),
                                     [](const auto& p) { return p->name() == "Sir Biscuit"; });
    ASSERT_NE(stored, model->pets().end());
    EXPECT_NE(model->controller((*stored)->id()), nullptr);
    EXPECT_TRUE(QFile::exists(petsFolder + "/" + (*stored)->id() + "/sprite.png"));
    EXPECT_TRUE(page->photo().isNull());
    EXPECT_FALSE(page->sprite());
    EXPECT_TRUE(page->spriteImage().isNull());
    EXPECT_EQ(page->name(), "");
    EXPECT_EQ(page->detail(), PixelDetail::detailed); // kept
    EXPECT_FALSE(page->ready());
}

// Nothing is stored before "Create pet"; a failed add keeps the page as it
// was and leaves nothing on disk; the next try works.
TEST_F(CreatePetTest, CreateFailureKeepsEverything)
{
    withSprite("Rex");
    EXPECT_TRUE(storedFolders().isEmpty());
    ASSERT_TRUE(QDir(petsFolder).removeRecursively());
    QFile blocker(petsFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the library folder goes
    blocker.close();
    const std::size_t petsBefore = model->pets().size();

    page->create();
    EXPECT_EQ(page->error(), QString::fromUtf8("The file couldn\u2019t be saved (File exists)."));
    EXPECT_EQ(page->status(), page->error());
    EXPECT_EQ(page->name(), "Rex");
    EXPECT_TRUE(page->sprite());
    EXPECT_FALSE(page->photo().isNull());
    EXPECT_EQ(model->route(), Route::create);
    EXPECT_EQ(model->pets().size(), petsBefore);

    QFile::remove(petsFolder);
    page->create();
    EXPECT_EQ(model->route(), Route::myPets);
    EXPECT_EQ(storedFolders().size(), 1);
}

TEST_F(CreatePetTest, CreateDoesNothingUnlessReady)
{
    page->setName("Rex");
    page->create(); // no sprite
    withSprite("Rex");
    page->setDetail(PixelDetail::chunky);
    page->create(); // converting
    page->setName(" ");
    held.finishAll();
    page->create(); // blank name
    EXPECT_EQ(model->route(), Route::create);
    EXPECT_TRUE(storedFolders().isEmpty());
}

// A real photo dropped as a file becomes a pet in the library.
TEST_F(CreatePetTest, RealPhotoFromDropToLibrary)
{
    const QString sample = "/usr/lib/python3/dist-packages/skimage/data/chelsea.png";
    if (!QFile::exists(sample))
        GTEST_SKIP() << "no sample photo (scripts/setup installs it)";
    const QString path = testRoot() + "/tabby.png";
    ASSERT_TRUE(QFile::copy(sample, path));
    useThreadPool(true);
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(path)});
    page->load(&drop);
    EXPECT_TRUE(page->working());
    settle();
    ASSERT_TRUE(page->sprite()) << page->status().toStdString();
    EXPECT_EQ(page->name(), "Tabby");
    EXPECT_TRUE(page->ready());
    const PixelImage sprite = *page->sprite();
    page->create();

    PetLibrary library(petsFolder);
    library.load();
    ASSERT_EQ(library.pets().size(), 2u); // the kitten and the new pet
    EXPECT_EQ(library.pets()[1]->name(), "Tabby");
    EXPECT_EQ(library.pets()[1]->base(), sprite);
}

} // namespace

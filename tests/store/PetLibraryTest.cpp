#include "sprites/FileWriteError.h"
#include "store/PetLibrary.h"
#include "store/PetMeta.h"
#include "support/DiskFull.h"
#include "support/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>


using zumbly::PetLibrary;
using zumbly::PetMeta;
using zumbly::PixelImage;
using zumbly::RGBA;

namespace {

// Opaque pixels of several colours around clear ones, as photo sprites are.
PixelImage sprite(int w = 12, int h = 14, std::uint8_t seed = 0)
{
    PixelImage img(w, h);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            img.setPixel(x, y, RGBA{static_cast<std::uint8_t>(x * 20 + seed), static_cast<std::uint8_t>(y * 17),
                                    static_cast<std::uint8_t>(255 - x * y), 255});
    return img;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every entry under `folder` with its mode and contents, to tell whether
// anything at all changed.
std::map<std::string, std::string> snapshot(const QString& folder)
{
    std::map<std::string, std::string> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        const QByteArray digest = QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha1).toHex().left(12);
        entries[QDir(folder).relativeFilePath(path).toStdString()] = QString::number(st.st_mode, 8).toStdString() + " " + digest.toStdString();
    }
    return entries;
}

QStringList ids(const PetLibrary& lib)
{
    QStringList out;
    for (const auto& p : lib.pets())
        out << p->id();
    return out;
}

struct Library : ::testing::Test {
    QString folder = zumbly::testing::testRoot() + "/lib/Pets";

    // A pet folder written the way the library writes it.
    void store(const QString& dirName, const PetMeta& meta, const PixelImage& img = sprite())
    {
        QDir().mkpath(folder + "/" + dirName);
        PixelImage::writePNG(img.makeQImage(), folder + "/" + dirName + "/sprite.png");
        writeFile(folder + "/" + dirName + "/pet.json", meta.encode());
    }
    PetLibrary loaded()
    {
        PetLibrary lib(folder);
        lib.load();
        return lib;
    }
};

} // namespace

TEST_F(Library, EmptyFolderHoldsOnlyTheKitten)
{
    PetLibrary lib(folder);
    EXPECT_TRUE(lib.pets().empty()); // nothing before load
    lib.load();
    ASSERT_EQ(lib.pets().size(), 1u);
    EXPECT_EQ(lib.pets()[0]->id(), "builtin.kitten");
    EXPECT_EQ(lib.pets()[0]->name(), "Mochi");
    EXPECT_TRUE(QDir(folder).exists());
}

TEST_F(Library, AddedPetSurvivesAReload)
{
    const QString name = QString::fromUtf8("P\u00e9p\u00e9 \U0001F43E the Great / \"2\"");
    PetLibrary lib(folder);
    lib.load();
    const PixelImage img = sprite();
    const auto pet = lib.add(img, name);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(pet->id())
                    .hasMatch());
    EXPECT_EQ(lib.pets().back(), pet);
    EXPECT_EQ(QDir(folder + "/" + pet->id()).entryList(QDir::Files), (QStringList{"pet.json", "sprite.png"}));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{pet->id()});

    // Compact, in key order, UTF-8 unescaped, slashes escaped.
    const QByteArray json = readFile(folder + "/" + pet->id() + "/pet.json");
    const QByteArray prefix = "{\"id\":\"" + pet->id().toUtf8() + "\",\"name\":\"P\xC3\xA9p\xC3\xA9 \xF0\x9F\x90\xBE the Great \\/ \\\"2\\\"\",\"created\":";
    EXPECT_TRUE(json.startsWith(prefix)) << json.toStdString();
    EXPECT_TRUE(json.endsWith("}"));
    EXPECT_NEAR(PetMeta::decode(json)->created, PetMeta::now(), 5.0);

    PetLibrary again = loaded();
    ASSERT_EQ(ids(again), (QStringList{"builtin.kitten", pet->id()}));
    const auto back = again.pets()[1];
    EXPECT_EQ(back->name(), name);
    EXPECT_FALSE(back->isBuiltin());
    EXPECT_EQ(back->base(), img);
    EXPECT_EQ(back->closedImage(), back->baseImage()); // stored pets do not blink
    EXPECT_EQ(back->eyes(), (std::vector<QPointF>{{0.3, 0.58}, {0.7, 0.58}}));
}

TEST_F(Library, LoadsByCreationTimeWhateverTheListingOrder)
{
    store("C", {"C", "third", 725760300.5});
    store("A", {"A", "first", 725760000});
    store("B", {"B", "second", 725760100.25});
    EXPECT_EQ(ids(loaded()), (QStringList{"builtin.kitten", "A", "B", "C"}));

    // Equal times keep the order the folder lists them in.
    store("D", {"D", "tie", 725760100.25});
    QStringList listing;
    for (QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot); it.hasNext();)
        listing << QFileInfo(it.next()).fileName();
    listing.removeAll("A");
    listing.removeAll("C");
    EXPECT_EQ(ids(loaded()), (QStringList{"builtin.kitten", "A", listing[0], listing[1], "C"}));
}

TEST_F(Library, UnreadableEntriesAreSkipped)
{
    store("good", {"GOOD", "kept", 1});
    QDir().mkpath(folder + "/onlysprite");
    PixelImage::writePNG(sprite().makeQImage(), folder + "/onlysprite/sprite.png"); // an interrupted add
    store("nosprite", {"NOSPRITE", "x", 2});
    QFile::remove(folder + "/nosprite/sprite.png");
    const std::pair<const char*, QByteArray> badJson[] = {
        {"noname", "{\"id\":\"N1\",\"created\":1}"},
        {"numname", "{\"id\":\"N2\",\"name\":3,\"created\":1}"},
        {"strdate", "{\"id\":\"N3\",\"name\":\"x\",\"created\":\"1\"}"},
        {"notjson", "{\"id\":"},
    };
    for (const auto& [dir, json] : badJson) {
        store(dir, {"X", "x", 1});
        writeFile(folder + "/" + dir + "/pet.json", json);
    }
    writeFile(folder + "/plainfile", "x");
    // Other keys and any key order are fine.
    store("reordered", {"R", "r", 3});
    writeFile(folder + "/reordered/pet.json", "{\"created\": 3, \"extra\": [1], \"name\": \"r\", \"id\": \"R\"}");
    EXPECT_EQ(ids(loaded()), (QStringList{"builtin.kitten", "GOOD", "R"}));
}

TEST_F(Library, IdsThatLeaveTheLibraryAreSkipped)
{
    const QString victim = zumbly::testing::testRoot() + "/lib/victim";
    writeFile(victim + "/precious.txt", "keep");
    const char* bad[] = {"", ".", "..", "../victim", "a/b", "/abs", "builtin.kitten"};
    int n = 0;
    for (const char* id : bad)
        store(QString("bad%1").arg(n++), {id, "evil", 1});
    writeFile(folder + "/nul/pet.json", QByteArray("{\"id\":\"..\\u0000x\",\"name\":\"e\",\"created\":1}"));
    PixelImage::writePNG(sprite().makeQImage(), folder + "/nul/sprite.png");

    PetLibrary lib = loaded();
    EXPECT_EQ(ids(lib), QStringList{"builtin.kitten"});
    for (const char* id : bad) {
        lib.rename(id, "x");
        lib.remove(id);
    }
    lib.remove("builtin.kitten");
    lib.rename("builtin.kitten", "Other");
    EXPECT_EQ(readFile(victim + "/precious.txt"), "keep");
    EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), n + 1);
    ASSERT_EQ(lib.pets().size(), 1u);
    EXPECT_EQ(lib.pets()[0]->name(), "Mochi");
}

TEST_F(Library, JsonIdRulesOverTheFolderName)
{
    store("folder-name", {"JSON-ID", "Tom", 1});
    store("OTHER", {"OTHER", "Jerry", 2});
    PetLibrary lib = loaded();
    ASSERT_EQ(ids(lib), (QStringList{"builtin.kitten", "JSON-ID", "OTHER"}));
    lib.rename("JSON-ID", "Tommy");
    // The pet's own folder is the one written and removed.
    EXPECT_EQ(PetMeta::decode(readFile(folder + "/folder-name/pet.json"))->name, "Tommy");
    EXPECT_EQ(ids(loaded()), (QStringList{"builtin.kitten", "JSON-ID", "OTHER"}));
    lib.remove("JSON-ID");
    EXPECT_FALSE(QDir(folder + "/folder-name").exists());
    EXPECT_EQ(ids(loaded()), (QStringList{"builtin.kitten", "OTHER"}));
}

// A folder copied or restored by hand repeats its id. One pet per id is
// shown, and each one shown can be renamed and removed for good.
TEST_F(Library, AFolderCopiedByHandIsOnePetThatCanBeRemoved)
{
    store("copy-of-A", {"A", "Copy", 1});
    store("A", {"A", "Original", 2});
    store("another-copy", {"A", "Copy 2", 3});

    PetLibrary lib = loaded();
    ASSERT_EQ(ids(lib), (QStringList{"builtin.kitten", "A"}));
    EXPECT_EQ(lib.pet("A")->name(), "Original");
    lib.remove("A");
    EXPECT_FALSE(QDir(folder + "/A").exists());

    // Each copy shows up on its own later and leaves with its own folder.
    for (int left = 2; left > 0; --left) {
        lib = loaded();
        ASSERT_EQ(ids(lib), (QStringList{"builtin.kitten", "A"}));
        lib.rename("A", "Renamed");
        EXPECT_EQ(loaded().pet("A")->name(), "Renamed");
        lib.remove("A");
        EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), left - 1);
    }
    EXPECT_EQ(ids(loaded()), QStringList{"builtin.kitten"});
}

// Entries a hand or another program put there: pipes and devices would block
// or never end, a huge sprite would cover the screen. Each is skipped.
TEST_F(Library, EntriesThatAreNotPlainPetFilesAreSkipped)
{
    const auto fifo = [](const QString& path) {
        QFile::remove(path);
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    };
    struct Case {
        const char* what;
        std::function<void(const QString& dir)> spoil; // applied to a good pet folder
        bool loads;
    };
    const Case cases[] = {
        {"a good pet", [](const QString&) {}, true},
        {"pet.json is a FIFO", [&](const QString& dir) { fifo(dir + "/pet.json"); }, false},
        {"sprite.png is a FIFO", [&](const QString& dir) { fifo(dir + "/sprite.png"); }, false},
        {"pet.json links to an endless device",
         [](const QString& dir) {
             QFile::remove(dir + "/pet.json");
             QFile::link("/dev/zero", dir + "/pet.json");
         },
         false},
        {"pet.json links to a good record",
         [](const QString& dir) {
             QFile::rename(dir + "/pet.json", dir + "/real.json");
             QFile::link(dir + "/real.json", dir + "/pet.json");
         },
         true},
        {"a sprite 256 pixels wide", [](const QString& dir) { PixelImage::writePNG(sprite(256, 3).makeQImage(), dir + "/sprite.png"); }, true},
        {"a sprite 257 pixels tall", [](const QString& dir) { PixelImage::writePNG(sprite(3, 257).makeQImage(), dir + "/sprite.png"); }, false},
        {"a sprite that is not a PNG",
         [](const QString& dir) {
             QFile::remove(dir + "/sprite.png");
             QImageWriter(dir + "/sprite.png", "bmp").write(sprite().makeQImage());
         },
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        QDir(folder).removeRecursively();
        const QString id = QString("P%1").arg(++n);
        store(id, {id, c.what, 1});
        c.spoil(folder + "/" + id);
        const QStringList expected = c.loads ? QStringList{"builtin.kitten", id} : QStringList{"builtin.kitten"};
        EXPECT_EQ(ids(loaded()), expected) << c.what;
    }
}

TEST_F(Library, RenameRewritesTheRecordInPlace)
{
    store("P1", {"P1", "Old", 725760000.125});
    PetLibrary lib = loaded();
    const auto pet = lib.pet("P1");
    ASSERT_TRUE(pet);
    lib.rename("P1", "  New  ");
    EXPECT_EQ(pet->name(), "  New  "); // same object, no trimming
    EXPECT_EQ(*PetMeta::decode(readFile(folder + "/P1/pet.json")), (PetMeta{"P1", "  New  ", 725760000.125}));
    EXPECT_EQ(QDir(folder + "/P1").entryList(QDir::Files | QDir::Hidden), (QStringList{"pet.json", "sprite.png"}));
    EXPECT_EQ(loaded().pet("P1")->name(), "  New  ");

    // The disk is full: the record on disk stays whole.
    const QByteArray whole = readFile(folder + "/P1/pet.json");
    {
        zumbly::testing::DiskFull full;
        lib.rename("P1", QString(100, 'n'));
    }
    EXPECT_EQ(readFile(folder + "/P1/pet.json"), whole);
    EXPECT_EQ(QDir(folder + "/P1").entryList(QDir::Files | QDir::Hidden), (QStringList{"pet.json", "sprite.png"}));

    // A record that cannot be read: the new name lives in memory only.
    writeFile(folder + "/P1/pet.json", "garbage");
    lib.rename("P1", "Memory");
    EXPECT_EQ(pet->name(), "Memory");
    EXPECT_EQ(readFile(folder + "/P1/pet.json"), "garbage");
}

TEST_F(Library, RenameNeverWritesThroughALink)
{
    // A pet whose record or whole folder is a link to a pet kept outside the
    // library loads, but a rename leaves the file behind the link alone.
    const QString outside = zumbly::testing::testRoot() + "/lib/outside";
    struct Case {
        const char* what;
        QString link, target;
    };
    const Case cases[] = {
        {"pet.json is a link", folder + "/P1/pet.json", outside + "/pet.json"},
        {"the folder is a link", folder + "/P1", outside},
    };
    for (const Case& c : cases) {
        QDir(folder).removeRecursively();
        QDir(outside).removeRecursively();
        store("P1", {"P1", "Old", 1});
        QDir().mkpath(outside);
        ASSERT_TRUE(QFile::rename(folder + "/P1/pet.json", outside + "/pet.json"));
        ASSERT_TRUE(QFile::rename(folder + "/P1/sprite.png", outside + "/sprite.png"));
        if (c.target == outside)
            QDir(folder + "/P1").removeRecursively();
        ASSERT_TRUE(QFile::link(c.target, c.link)) << c.what;
        if (c.target != outside) {
            ASSERT_TRUE(QFile::link(outside + "/sprite.png", folder + "/P1/sprite.png"));
        }
        const QByteArray record = readFile(outside + "/pet.json");

        PetLibrary lib = loaded();
        ASSERT_TRUE(lib.pet("P1")) << c.what;
        lib.rename("P1", "New");
        EXPECT_EQ(lib.pet("P1")->name(), "New") << c.what;
        EXPECT_EQ(readFile(outside + "/pet.json"), record) << c.what;
        EXPECT_TRUE(QFileInfo(c.link).isSymLink()) << c.what;
    }
}

TEST_F(Library, RemoveDeletesTheFolderForGood)
{
    PetLibrary lib = loaded();
    const auto a = lib.add(sprite(), "A");
    const auto b = lib.add(sprite(10, 10, 7), "B");
    lib.remove(a->id());
    lib.remove("NO-SUCH-ID");
    EXPECT_EQ(ids(lib), (QStringList{"builtin.kitten", b->id()}));
    EXPECT_FALSE(QDir(folder + "/" + a->id()).exists());
    EXPECT_EQ(ids(loaded()), (QStringList{"builtin.kitten", b->id()}));

    // A link in place of a pet folder is removed, not its target.
    const QString outside = zumbly::testing::testRoot() + "/lib/outside";
    store("real", {"LINKED", "L", 1});
    QDir().rename(folder + "/real", outside);
    ASSERT_TRUE(QFile::link(outside, folder + "/LINKED"));
    PetLibrary withLink = loaded();
    withLink.remove("LINKED");
    EXPECT_TRUE(QFile::exists(outside + "/pet.json"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/LINKED"));
}

// Runs `body` in a child process as an ordinary user who owns `folder` (for
// root, as nobody): for root file modes do not bind, and Qt's removal
// widens a file's mode only for a user who cannot write it. Whether the
// child got through `body` (which returns whether it went as expected).
bool asOrdinaryUser(const QString& folder, const std::function<bool()>& body)
{
    const bool root = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    // The way down to the folder must be open to that user.
    for (QString dir = QFileInfo(folder).path(); root && dir.startsWith(zumbly::testing::testRoot());
         dir = QFileInfo(dir).path()) {
        struct stat st {};
        if (::stat(QFile::encodeName(dir).constData(), &st) == 0)
            ::chmod(QFile::encodeName(dir).constData(), (st.st_mode & 07777) | S_IXOTH);
    }
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    if (root)
        ::lchown(QFile::encodeName(folder).constData(), kNobody, kNobody);
    while (root && it.hasNext())
        ::lchown(QFile::encodeName(it.next()).constData(), kNobody, kNobody);
    const pid_t child = ::fork();
    if (child == 0) {
        const bool becameUser
            = !root || (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
        ::_exit(becameUser && body() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Nothing to remove: the library (and the pet's folder) cannot be changed.
// The pet leaves the list for now; on disk not a mode or a byte changes.
TEST_F(Library, AFailedRemoveChangesNothingOnDisk)
{
    struct Case {
        const char* what;
        mode_t petFolder;
        mode_t files;
    };
    const Case cases[] = {
        {"a read-only library and pet", 0555, 0444},
        {"a read-only library with a writable pet folder", 0755, 0644},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = QString("P%1").arg(++n);
        store(id, {id, "Stays", 1});
        const QByteArray dir = QFile::encodeName(folder + "/" + id);
        for (const char* file : {"/pet.json", "/sprite.png"})
            ASSERT_EQ(::chmod((dir + file).constData(), c.files), 0);
        ASSERT_EQ(::chmod(dir.constData(), c.petFolder), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        const auto before = snapshot(folder);
        EXPECT_TRUE(asOrdinaryUser(folder, [&] {
            PetLibrary lib = loaded();
            const bool loadedIt = lib.pet(id) != nullptr;
            lib.remove(id);
            return loadedIt && !lib.pet(id);
        }));
        EXPECT_EQ(snapshot(folder), before);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        ASSERT_EQ(::chmod(dir.constData(), 0755), 0);
        EXPECT_TRUE(loaded().pet(id)) << "back at the next launch";
    }
}

// An add killed half way (here by the file-size signal, as kill -9 would)
// leaves no folder that stays: the next load removes what it left, and only
// that, never a folder or file someone else put in the library.
TEST_F(Library, AnAddKilledHalfWayLeavesNothingAfterTheNextLoad)
{
    QDir().mkpath(folder);
    writeFile(folder + "/Holiday photos/cat.jpg", "a user's photo");
    QDir().mkpath(folder + "/empty");
    writeFile(folder + "/.notes", "hidden, but not ours");
    QDir().mkpath(folder + "/0C9E5B1A-7A42-4A57-9B0E-2D1F3C4B5A69");
    PixelImage::writePNG(sprite().makeQImage(), folder + "/0C9E5B1A-7A42-4A57-9B0E-2D1F3C4B5A69/sprite.png");
    const auto others = snapshot(folder);

    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        PetLibrary lib(folder);
        try {
            lib.add(sprite(), "Half");
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the add was not cut short";

    EXPECT_EQ(ids(loaded()), QStringList{"builtin.kitten"});
    EXPECT_EQ(snapshot(folder), others);
}

TEST_F(Library, FailedAddLeavesNothingBehind)
{
    // A library folder so deep that the pet's folder (under its temporary
    // name, about 60 characters) can be made but no file inside it can (the
    // path would pass PATH_MAX).
    QString deep = zumbly::testing::testRoot();
    while (deep.size() < 4030 - 101)
        deep += "/" + QString(100, 'd');
    deep += "/" + QString(4030 - deep.size() - 1, 'p');
    ASSERT_EQ(deep.size(), 4030);
    PetLibrary lib(deep);
    lib.load();
    // What the create page shows says why, as the system does.
    const auto refusal = [](PetLibrary& library) -> std::string {
        try {
            library.add(sprite(), "Nope");
        } catch (const zumbly::FileWriteError& e) {
            return e.what();
        }
        return "added";
    };
    EXPECT_EQ(refusal(lib), "The file couldn’t be saved (File name too long).");
    EXPECT_TRUE(QDir(deep).exists());
    EXPECT_TRUE(QDir(deep).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_EQ(ids(lib), QStringList{"builtin.kitten"});

    const QString shallow = zumbly::testing::testRoot() + "/full";
    PetLibrary full(shallow);
    full.load();
    {
        zumbly::testing::DiskFull disk;
        EXPECT_EQ(refusal(full), "The file couldn’t be saved (File too large).");
    }
    EXPECT_TRUE(QDir(shallow).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    PetLibrary nowhere{QString()}; // no safe folder
    nowhere.load();
    EXPECT_EQ(ids(nowhere), QStringList{"builtin.kitten"});
    EXPECT_THROW(nowhere.add(sprite(), "x"), zumbly::FileWriteError);
}

// A pet library folder as found on disk, then renames and removals. Input:
// a byte of entries (modulo 6); per entry a byte of its kind (modulo 4: a
// folder, a link to a pet folder outside, a file, a FIFO) and a chunk with
// its name; a file has a chunk of bytes, a folder its pet.json and then its
// sprite.png, each a byte of kind (modulo 8: the chunk's bytes, a PNG whose
// sides the chunk's first two bytes give, a FIFO, a link to /dev/zero, a
// link to the outside pet's file, a folder, missing) and a chunk. Then, to
// the end, operations: a byte (even: rename, followed by a chunk with the
// name; odd: remove; the rest picks the pet). Loading removes what an add or
// remove cut short left (entries named with the library's temporary prefix)
// and changes nothing else, is the same twice and keeps only sound pets;
// nothing outside the library is ever touched, inside it only the addressed
// pet's folder; a renamed pet reads back with its new name unless its own
// folder or record is a link; pet.json records survive encoding.
#include "store/PetLibrary.h"
#include "store/PetMeta.h"
#include "support/Fuzz.h"

#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QImage>

#include <set>
#include <sys/stat.h>

using namespace zumbly;
using namespace zumbly::fuzz;

namespace {

QByteArray pngOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(QColor(200, 120, 40, 255));
    image.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One of pet.json and sprite.png, as the input says.
void makeFile(Input& input, const QString& path, const QString& outside)
{
    const uint8_t kind = input.byte();
    const QByteArray bytes = input.chunk();
    const QByteArray encoded = QFile::encodeName(path);
    switch (kind % 8) {
    case 0:
        writeFile(path, bytes);
        break;
    case 1: // a PNG of the size the first two bytes give, up to 510 a side
        writeFile(path, pngOfSize(1 + 2 * uint8_t(bytes.size() > 0 ? bytes[0] : 0),
                                  1 + 2 * uint8_t(bytes.size() > 1 ? bytes[1] : 0)));
        break;
    case 2:
        ::mkfifo(encoded.constData(), 0600);
        break;
    case 3:
        QFile::link(QStringLiteral("/dev/zero"), path);
        break;
    case 4: // a link to a file outside the library
        QFile::link(outside + QStringLiteral("/pet/") + QFileInfo(path).fileName(), path);
        break;
    case 5:
        QDir().mkpath(path);
        break;
    default: // missing
        break;
    }
}

struct Seen {
    QString id, name;
    PixelImage sprite;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen(const PetLibrary& library)
{
    std::vector<Seen> pets;
    for (const PetLibrary::Pet& pet : library.pets())
        pets.push_back({pet->id(), pet->name(), pet->base()});
    return pets;
}

// The library's top-level entries ("Pets/<name>", as in a snapshot of its
// parent) that may hold the pet `id`: the one named by the id and those whose
// record names it.
QStringList holdersOf(const QString& folder, const QString& id)
{
    QStringList holders{QStringLiteral("Pets/") + id};
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString meta = folder + u'/' + name + QStringLiteral("/pet.json");
        if (!QFileInfo(meta).isFile())
            continue;
        const std::optional<PetMeta> decoded = PetMeta::decode(readFile(meta).value_or(QByteArray()));
        if (decoded && decoded->id == id)
            holders << QStringLiteral("Pets/") + name;
    }
    return holders;
}

// One of those entries, or its record, is a link.
bool linked(const QString& work, const QStringList& holders)
{
    for (const QString& holder : holders) {
        const QString path = work + u'/' + holder;
        if (QFileInfo(path).isSymLink() || QFileInfo(path + QStringLiteral("/pet.json")).isSymLink())
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    start(argc, argv, App::gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input(data, size);
    const QString work = freshWorkFolder();
    const QString folder = work + QStringLiteral("/Pets");
    const QString outside = work + QStringLiteral("/outside");
    QDir().mkpath(folder);
    QDir().mkpath(outside + QStringLiteral("/pet"));
    writeFile(outside + QStringLiteral("/pet/pet.json"),
              PetMeta{QStringLiteral("8D4B0C2E-OUTSIDE"), QStringLiteral("Outsider"), 10}.encode());
    writeFile(outside + QStringLiteral("/pet/sprite.png"), pngOfSize(12, 10));

    const int entries = input.byte() % 6;
    for (int i = 0; i < entries; ++i) {
        const uint8_t kind = input.byte();
        const QString path = folder + u'/' + entryName(input.chunk(), QStringLiteral("pet-%1").arg(i));
        switch (kind % 4) {
        case 0:
            QDir().mkpath(path);
            makeFile(input, path + QStringLiteral("/pet.json"), outside);
            makeFile(input, path + QStringLiteral("/sprite.png"), outside);
            break;
        case 1:
            QFile::link(outside + QStringLiteral("/pet"), path);
            break;
        case 2:
            writeFile(path, input.chunk());
            break;
        case 3:
            ::mkfifo(QFile::encodeName(path).constData(), 0600);
            break;
        }
    }

    // Every record there is survives encoding.
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString meta = folder + u'/' + name + QStringLiteral("/pet.json");
        if (!QFileInfo(meta).isFile())
            continue;
        if (const std::optional<PetMeta> decoded = PetMeta::decode(readFile(meta).value_or(QByteArray()))) {
            const std::optional<PetMeta> again = PetMeta::decode(decoded->encode());
            check(again && *again == *decoded, "a pet record changes when written again",
                  QString::fromUtf8(decoded->encode()));
        }
    }

    auto expected = snapshot(work);
    const QString leftovers = QStringLiteral("Pets/.zumbly-temporary-");
    for (auto it = expected.begin(); it != expected.end();)
        it = it.key().startsWith(leftovers) ? expected.erase(it) : std::next(it);
    PetLibrary library(folder);
    library.load();
    check(snapshot(work) == expected, "loading the library changed more than its leftovers",
          difference(expected, snapshot(work)));
    const std::vector<Seen> loaded = seen(library);
    PetLibrary second(folder);
    second.load();
    check(seen(second) == loaded, "the same library loads two ways");

    const auto& pets = library.pets();
    check(!pets.empty() && pets.front()->isBuiltin(), "the kitten is not first");
    std::set<QString> ids;
    for (std::size_t i = 1; i < pets.size(); ++i) {
        const PetLibrary::Pet& pet = pets[i];
        check(!pet->isBuiltin() && PetLibrary::isStorableId(pet->id()), "a pet with an id that names no folder", pet->id());
        check(ids.insert(pet->id()).second, "two pets with one id", pet->id());
        check(!pet->base().isEmpty() && pet->base().width() <= 256 && pet->base().height() <= 256,
              "a pet with an unusable sprite", pet->id());
    }

    // Renames and removals touch only the addressed pet's own folder.
    while (!input.empty() && pets.size() > 1) {
        const uint8_t op = input.byte();
        const PetLibrary::Pet pet = pets[1 + op / 2 % (pets.size() - 1)];
        const QString id = pet->id();
        // Everything but the addressed pet's own folder stays as it was.
        const QStringList holders = holdersOf(folder, id);
        const auto untouched = [&] {
            auto all = snapshot(work);
            for (auto it = all.begin(); it != all.end();)
                it = holders.contains(it.key().section(u'/', 0, 1)) ? all.erase(it) : std::next(it);
            return all;
        };
        const auto othersBefore = untouched();
        if (op % 2 == 0) {
            const QString name = QString::fromUtf8(input.chunk());
            const auto storedName = [&] {
                PetLibrary reread(folder);
                reread.load();
                const PetLibrary::Pet stored = reread.pet(id);
                return stored ? std::optional(stored->name()) : std::nullopt;
            };
            const std::optional<QString> old = storedName();
            library.rename(id, name);
            check(pet->name() == name, "a rename did not change the pet", id);
            // A record behind a link keeps its name: the new one lives in memory.
            const std::optional<QString> now = storedName();
            check(!now || now == name || (now == old && linked(work, holders)),
                  "a renamed pet reads back with another name", id);
        } else {
            library.remove(id);
            check(!library.pet(id), "a removed pet is still listed", id);
        }
        check(untouched() == othersBefore, "a rename or removal changed more than the pet's own folder",
              difference(othersBefore, untouched()));
    }
    return 0;
}

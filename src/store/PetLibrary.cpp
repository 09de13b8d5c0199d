#include "store/PetLibrary.h"

#include "platform/AtomicFile.h"
#include "platform/DataFolders.h"
#include "platform/RegularFile.h"
#include "sprites/FileWriteError.h"
#include "sprites/KittenArt.h"
#include "store/PetMeta.h"
#include "store/TestRun.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zumbly {

namespace {

const QString kMetaFile = QStringLiteral("pet.json");
const QString kSpriteFile = QStringLiteral("sprite.png");
const QString kBuiltinId = QStringLiteral("builtin.kitten");

// Photo sprites are at most about 64 pixels a side; anything much larger was
// not made by us and would cover the screen (and cost its size in memory at
// every launch).
constexpr int kMaxSpriteSide = 256;
// A record is a few hundred bytes; names are free text, so allow plenty.
constexpr qint64 kMaxMetaBytes = 1 << 20;
constexpr qint64 kMaxSpriteBytes = 4 << 20;
// A pet being written or removed lives under this name until the step is
// done. Hidden and fixed, so no folder of the user's is taken for one.
const QString kTemporaryPrefix = QStringLiteral(".zumbly-temporary-");

QString temporaryName() { return kTemporaryPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Removes `path` and what it holds, a link in its place but never what the
// link points to. Modes stay as they are: what cannot be removed stays.
void removeTree(const QString& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()), ignored);
}

std::optional<PixelImage> readSprite(const QString& path)
{
    std::optional<QByteArray> bytes = RegularFile::read(path, kMaxSpriteBytes);
    if (!bytes)
        return std::nullopt;
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The size comes from the header, before any pixel is decoded.
    const QSize size = reader.size();
    if (reader.format() != "png" || !size.isValid() || size.width() > kMaxSpriteSide || size.height() > kMaxSpriteSide)
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull() || image.size() != size)
        return std::nullopt;
    return PixelImage::fromQImage(image);
}

} // namespace

PetLibrary::PetLibrary(std::optional<QString> folder) : folder_(folder ? *folder : defaultFolder()) {}

QString PetLibrary::defaultFolder() { return TestRun::storageFolder(QStringLiteral("Pets")); }

bool PetLibrary::isStorableId(const QString& id)
{
    return DataFolders::isPlainName(id) && id != kBuiltinId;
}

PetLibrary::Pet PetLibrary::makeStoredPet(const QString& id, const QString& name, const PixelImage& sprite)
{
    // Stored pets do not blink: the sprite is also the closed-eyes image.
    return std::make_shared<PetDefinition>(id, name, false, sprite, sprite);
}

void PetLibrary::load()
{
    pets_ = {KittenArt::makePet()};
    folders_.clear();
    if (folder_.isEmpty())
        return;
    QDir().mkpath(folder_);

    struct Loaded {
        Pet pet;
        double created;
        QString folder;
    };
    std::vector<Loaded> loaded;
    QHash<QString, std::size_t> byId;
    QDirIterator entries(folder_, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString entry = entries.next();
        if (entries.fileName().startsWith(kTemporaryPrefix)) {
            // Left by an add or a remove that was cut short.
            removeTree(entry);
            continue;
        }
        const std::optional<QByteArray> metaBytes = RegularFile::read(entry + QLatin1Char('/') + kMetaFile, kMaxMetaBytes);
        if (!metaBytes)
            continue;
        const std::optional<PetMeta> meta = PetMeta::decode(*metaBytes);
        if (!meta || !isStorableId(meta->id))
            continue;
        const std::optional<PixelImage> sprite = readSprite(entry + QLatin1Char('/') + kSpriteFile);
        if (!sprite || sprite->isEmpty())
            continue;
        Loaded pet{makeStoredPet(meta->id, meta->name, *sprite), meta->created, entries.fileName()};
        // One pet per id (a folder copied by hand repeats its id): the one in
        // the folder named by the id wins, else the first listed.
        const auto same = byId.constFind(meta->id);
        if (same == byId.constEnd()) {
            byId.insert(meta->id, loaded.size());
            loaded.push_back(std::move(pet));
        } else if (pet.folder == meta->id) {
            loaded[*same] = std::move(pet);
        }
    }
    std::stable_sort(loaded.begin(), loaded.end(), [](const Loaded& a, const Loaded& b) { return a.created < b.created; });
    for (Loaded& l : loaded) {
        folders_.insert(l.pet->id(), l.folder);
        pets_.push_back(std::move(l.pet));
    }
}

PetLibrary::Pet PetLibrary::pet(const QString& id) const
{
    const auto it = std::find_if(pets_.begin(), pets_.end(), [&](const Pet& p) { return p->id() == id; });
    return it == pets_.end() ? nullptr : *it;
}

PetLibrary::Pet PetLibrary::add(const PixelImage& image, const QString& name)
{
    const PetMeta meta{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), name, PetMeta::now()};
    // Written under a temporary name and renamed into place whole: an add
    // cut short (a crash, kill -9) leaves only a temporary folder, which the
    // next load removes.
    // With the system's reason (a full disk, a folder the user cannot write):
    // the create page shows it.
    const auto failed = [](const QString& why = QString::fromLocal8Bit(std::strerror(errno))) {
        return FileWriteError(why.toStdString());
    };
    const QString temporary = temporaryName();
    if (folder_.isEmpty())
        throw FileWriteError();
    if (!QDir().mkpath(folder_) || !QDir(folder_).mkdir(temporary))
        throw failed();
    const QString dir = folder_ + QLatin1Char('/') + temporary;
    try {
        PixelImage::writePNG(image.makeQImage(), dir + QLatin1Char('/') + kSpriteFile);
        QString why;
        if (!AtomicFile::write(dir + QLatin1Char('/') + kMetaFile, meta.encode(), &why))
            throw failed(why);
        if (!QDir(folder_).rename(temporary, meta.id))
            throw failed();
    } catch (...) {
        // The folder is the one just made for this pet: nothing else is in it.
        removeTree(dir);
        throw;
    }
    AtomicFile::syncFolder(folder_);
    Pet pet = makeStoredPet(meta.id, name, image);
    pets_.push_back(pet);
    return pet;
}

void PetLibrary::rename(const QString& id, const QString& to)
{
    const Pet p = pet(id);
    if (!p || p->isBuiltin())
        return;
    p->setName(to);
    if (folder_.isEmpty() || !isStorableId(id))
        return;
    // Only the pet's own record inside the library is rewritten: through a
    // link (a record or folder kept elsewhere) the write would land outside
    // it, so the new name then lives in memory only.
    const QString dir = petFolder(id);
    const QString path = dir + QLatin1Char('/') + kMetaFile;
    if (QFileInfo(dir).isSymLink() || QFileInfo(path).isSymLink())
        return;
    const std::optional<QByteArray> bytes = RegularFile::read(path, kMaxMetaBytes);
    std::optional<PetMeta> meta = bytes ? PetMeta::decode(*bytes) : std::nullopt;
    if (!meta)
        return;
    meta->name = to;
    AtomicFile::write(path, meta->encode());
}

void PetLibrary::remove(const QString& id)
{
    const Pet p = pet(id);
    if (!p || p->isBuiltin())
        return;
    if (!folder_.isEmpty() && isStorableId(id)) {
        // A link in place of the folder goes, never what it points to. A
        // folder is first moved out of the way: in a library that cannot be
        // changed nothing changes, and a removal cut short leaves a temporary
        // folder for the next load to remove, never half a pet.
        const QFileInfo info(petFolder(id));
        const QString temporary = folder_ + QLatin1Char('/') + temporaryName();
        if (info.isSymLink())
            QFile::remove(info.filePath());
        else if (QDir().rename(info.filePath(), temporary))
            removeTree(temporary);
    }
    folders_.remove(id);
    pets_.erase(std::remove_if(pets_.begin(), pets_.end(), [&](const Pet& q) { return q->id() == id; }), pets_.end());
}

} // namespace zumbly

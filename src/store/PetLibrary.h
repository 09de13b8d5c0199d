#pragma once
// The user's pets on disk: one folder per pet, named by its id, holding
// "pet.json" (a PetMeta) and "sprite.png". The built-in kitten is always
// first and never stored. Every operation but add is best effort.
#include "sprites/PetDefinition.h"
#include "sprites/PixelImage.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zumbly {

class PetLibrary {
public:
    using Pet = std::shared_ptr<PetDefinition>;

    // No disk access. Without a folder: the default folder.
    explicit PetLibrary(std::optional<QString> folder = std::nullopt);

    // Application Support/Zumbly/Pets, or the automatic run's folder. Empty
    // when no safe folder exists; the library then stores nothing.
    static QString defaultFolder();

    // An id that names one folder inside the library and is not the
    // built-in kitten's; anything else read from disk is skipped.
    static bool isStorableId(const QString& id);

    const std::vector<Pet>& pets() const { return pets_; }
    const QString& folder() const { return folder_; }

    // The kitten, then the stored pets by creation time (ties keep the
    // listing order). Unreadable entries (files that are not regular files,
    // sprites over 256 pixels a side) are skipped silently, and so is a
    // second folder holding an id already loaded.
    void load();
    // The first pet with that id.
    Pet pet(const QString& id) const;
    // Stores a new pet and appends it. Throws FileWriteError; a failed add
    // leaves nothing on disk and the list unchanged.
    Pet add(const PixelImage& image, const QString& name);
    // Renames in memory (the same object) and in the "pet.json" of the
    // folder the pet was loaded from, atomically.
    void rename(const QString& id, const QString& to);
    // Removes the folder the pet was loaded from, and the pet.
    void remove(const QString& id);

    // The definition every stored pet gets.
    static Pet makeStoredPet(const QString& id, const QString& name, const PixelImage& sprite);

private:
    // A pet's own folder: the one it was loaded from (a copied folder keeps
    // its old id inside), else the one named by its id.
    QString petFolder(const QString& id) const { return folder_ + QLatin1Char('/') + folders_.value(id, id); }

    std::vector<Pet> pets_;
    QHash<QString, QString> folders_; // id -> folder name, for pets loaded from disk
    QString folder_;
};

} // namespace zumbly

/*
 * Keeps the pet library, the listed pets, the live controllers and the hidden flag, and stores the
 * ids of the pets on the desktop in settings. load reads the library, spawns the stored pets (or
 * the kitten) and rewrites the stored list. spawn does nothing until setAppDelegate was called,
 * since each controller's context menu is wired to the delegate. spawn and despawn keep
 * controllers_ and activeIDs_ in step, and saveActive then writes the ids in library order.
 */
#include "app/AppModel.h"

#include "app/AppDelegate.h"
#include "pets/PetController.h"
#include "pets/PetWindow.h"
#include "platform/LoginItem.h"
#include "store/PetLibrary.h"
#include "store/PetName.h"
#include "store/Settings.h"
#include "store/Sound.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>

#include <dirent.h>

namespace zumbly {

namespace {

const QString kKitten = QStringLiteral("builtin.kitten");

// Whether the folder can be listed at all. An unmounted or unreadable home
// gives an empty library that says nothing about which pets exist.
bool canList(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

} // namespace

AppModel& AppModel::shared()
{
    // Made on the heap and never deleted, so no static destructor runs for it at exit.
    static AppModel* model = new AppModel;
    return *model;
}

AppModel::AppModel(const QString& libraryFolder, QObject* parent)
    : QObject(parent),
      library_(std::make_unique<PetLibrary>(libraryFolder.isEmpty() ? std::nullopt : std::optional<QString>(libraryFolder))),
      hidden_(Settings::shared().hidden())
{
}

AppModel::~AppModel() = default;

void AppModel::setRoute(Route route)
{
    if (route_ == route)
        return;
    route_ = route;
    emit routeChanged();
    emit changed();
}

PetController* AppModel::controller(const QString& id) const
{
    const auto it = controllers_.find(id);
    return it == controllers_.end() ? nullptr : it->second;
}

void AppModel::refreshPets()
{
    pets_ = library_->pets();
    emit petsChanged();
    emit changed();
}

void AppModel::load()
{
    library_->load();
    const bool listed = canList(library_->folder());
    refreshPets();

    for (const QString& id : Settings::shared().activePets()) {
        if (controllers_.count(id) || !library_->pet(id))
            continue; // repeated, or a pet that is gone
        spawn(id);
    }
    // Also taken when the stored list was empty. Without a delegate spawn returns early, so the
    // desktop can still stay empty.
    if (controllers_.empty())
        spawn(kKitten);
    // Rewriting drops the ids of pets that are gone; when the folder could
    // not be listed nothing is known to be gone, so the list stays.
    if (listed)
        saveActive();
}

void AppModel::spawn(const QString& id)
{
    // A repeated id or a missing delegate returns early, so calling spawn twice for one pet puts
    // out only one; the controller is a child of the model.
    if (controllers_.count(id) || !appDelegate_)
        return;
    PetPtr pet = library_->pet(id);
    if (!pet)
        return;
    auto* controller = new PetController(pet, this);
    connect(controller, &PetController::contextMenuRequested, appDelegate_.data(), &AppDelegate::showPetMenu);
    controllers_.emplace(id, controller);
    activeIDs_.insert(id);
    emit activeIDsChanged();
    emit changed();
}

void AppModel::despawn(const QString& id)
{
    const auto it = controllers_.find(id);
    if (it != controllers_.end()) {
        // Deleted later: this may run inside the pet's own context menu.
        it->second->dismiss();
        controllers_.erase(it);
    }
    // remove reports whether the id was there, so despawning an unknown id emits nothing.
    if (activeIDs_.remove(id)) {
        emit activeIDsChanged();
        emit changed();
    }
}

void AppModel::togglePet(const QString& id)
{
    if (activeIDs_.contains(id))
        despawn(id);
    else
        spawn(id);
    // The stored list is rewritten from the live controllers after either branch.
    saveActive();
}

void AppModel::deletePet(const QString& id)
{
    despawn(id);
    library_->remove(id);
    refreshPets();
    saveActive();
}

void AppModel::saveActive()
{
    QJsonArray ids;
    // Walks the library rather than controllers_, so the stored order follows the library and a
    // controller whose pet is not in the library is left out.
    for (const PetPtr& pet : library_->pets())
        if (controllers_.count(pet->id()))
            ids.append(pet->id());
    Settings::shared().d().setValue(QLatin1String(Settings::Key::activePets), ids);
}

void AppModel::setHidden(bool value)
{
    Settings::shared().d().setValue(QLatin1String(Settings::Key::hidden), value);
    hidden_ = value;
    // The delegate's hiddenChanged handler restarts the frames when the pets are shown again.
    for (const auto& [id, c] : controllers_)
        value ? c->window->orderOut() : c->window->orderFrontRegardless();
    emit hiddenChanged();
    emit changed();
}

void AppModel::applySize()
{
    for (const auto& [id, c] : controllers_)
        c->applySize();
}

AppModel::PetPtr AppModel::addPet(const PixelImage& sprite, const QString& name)
{
    // If add throws, nothing below runs: no refresh, spawn or save.
    PetPtr pet = library_->add(sprite, name);
    refreshPets();
    spawn(pet->id());
    saveActive();
    // Null when no delegate was set, and then there is no greeting.
    if (PetController* c = controller(pet->id()))
        c->say(QStringLiteral("Hi! I'm ") + PetName::isolated(name) + QStringLiteral("!"));
    Sound::play(QStringLiteral("system:Hero"), false);
    return pet;
}

void AppModel::rename(const QString& id, const QString& name)
{
    const QString trimmed = PetName::trimmed(name);
    // A name that trims to empty leaves the pet's name unchanged.
    if (trimmed.isEmpty())
        return;
    library_->rename(id, trimmed);
    refreshPets();
}

void AppModel::presentLibrary(const QSet<QString>& ids)
{
    refreshPets();
    // Replaces activeIDs_ without touching controllers_, so afterwards the two may disagree.
    activeIDs_ = ids;
    emit activeIDsChanged();
    emit changed();
}

bool AppModel::launchAtLogin() const { return LoginItem::isEnabled(); }

void AppModel::setLaunchAtLogin(bool on)
{
    try {
        LoginItem::setEnabled(on, QCoreApplication::applicationFilePath());
    } catch (const std::exception&) {
        QApplication::beep();
    }
    emit changed();
}

} // namespace zumbly

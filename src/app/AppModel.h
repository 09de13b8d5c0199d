#pragma once
// The one application model: the pet library, the pets the pages list, which
// pets are on the desktop with their live controllers, the main window's
// page and whether all pets are hidden. Menus, the delegate and the pages
// change pets only through its operations.
#include "app/AppDelegate.h"
#include "app/Route.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace zumbly {

class PetController;
class PetDefinition;
class PetLibrary;
class PixelImage;

class AppModel final : public QObject {
    Q_OBJECT
public:
    using PetPtr = std::shared_ptr<PetDefinition>;

    // The process's model, made on first use.
    static AppModel& shared();

    // A library on `libraryFolder`, or on the default folder when empty.
    explicit AppModel(const QString& libraryFolder = {}, QObject* parent = nullptr);
    ~AppModel() override;

    PetLibrary& library() { return *library_; }
    const std::vector<PetPtr>& pets() const { return pets_; }
    const QSet<QString>& activeIDs() const { return activeIDs_; }
    Route route() const { return route_; }
    void setRoute(Route route);
    bool hidden() const { return hidden_; }
    // The live pets by id (children of the model).
    const std::map<QString, PetController*>& controllers() const { return controllers_; }
    PetController* controller(const QString& id) const;

    // Pets are made only while the delegate is known.
    void setAppDelegate(AppDelegate* delegate) { appDelegate_ = delegate; }
    AppDelegate* appDelegate() const { return appDelegate_; }

    // Loads the library and puts out the pets that were on the desktop (the
    // kitten when none of them can come back).
    void load();
    void spawn(const QString& id);
    void despawn(const QString& id);
    void togglePet(const QString& id);
    void deletePet(const QString& id);
    void setHidden(bool value);
    void applySize();
    // Stores a new pet, puts it out and lets it greet; throws the library's error.
    PetPtr addPet(const PixelImage& sprite, const QString& name);
    void rename(const QString& id, const QString& name);
    // The library's pets as they are now, with `ids` marked as on the
    // desktop for the pages, without putting any pet out or storing the
    // list: how the snapshot run shows its demo pets.
    void presentLibrary(const QSet<QString>& ids);

    // The XDG autostart entry; a failed change beeps.
    bool launchAtLogin() const;
    void setLaunchAtLogin(bool on);

signals:
    // After any published value changed (pets, activeIDs, route, hidden, a
    // rename, the login item).
    void changed();
    void petsChanged();
    void activeIDsChanged();
    void routeChanged();
    void hiddenChanged();

private:
    void saveActive();
    void refreshPets();

    std::unique_ptr<PetLibrary> library_;
    std::vector<PetPtr> pets_;
    QSet<QString> activeIDs_;
    Route route_ = Route::myPets;
    bool hidden_ = false;
    std::map<QString, PetController*> controllers_;
    QPointer<AppDelegate> appDelegate_;
};

} // namespace zumbly

/*
 * Builds the main, tray and pet menus as MenuItem trees, then turns any tree into QMenu or
 * QMenuBar contents whose actions call back with a copy of the chosen item. The pet menu reuses
 * the tray menu under its own heading. Every title passes through literal, so an ampersand is
 * shown as itself rather than read as a mnemonic.
 */
#include "app/Menus.h"

#include "store/PetName.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace zumbly {

namespace {

// An ordinary command item; the other fields keep their MenuItem defaults (enabled, not
// checkable).
MenuItem item(const QString& title, MenuAction action, const QKeySequence& key = {})
{
    MenuItem m;
    m.title = title;
    m.action = action;
    m.shortcut = key;
    return m;
}

MenuItem submenu(const QString& title, std::vector<MenuItem> items)
{
    MenuItem m;
    m.title = title;
    m.submenu = std::move(items);
    return m;
}

// The action is parented to the menu, so Qt deletes it with the menu; the lambda captures its own
// copy of the item, so the item vector may go away after filling.
QAction* makeAction(QObject* parent, const MenuItem& m, const Menus::Trigger& trigger)
{
    auto* a = new QAction(Menus::literal(m.title), parent);
    a->setShortcut(m.shortcut);
    a->setCheckable(m.checkable);
    a->setChecked(m.checked);
    a->setEnabled(m.enabled);
    // Items with no action, such as the pet menu's disabled name heading, get no connection and do
    // nothing when chosen.
    if (m.action != MenuAction::None)
        QObject::connect(a, &QAction::triggered, a, [trigger, m] { trigger(m); });
    return a;
}

} // namespace

QString Menus::literal(const QString& title)
{
    QString s = title;
    // "Tom & Jerry" becomes "Tom && Jerry", which Qt draws with a single ampersand.
    return s.replace('&', QStringLiteral("&&"));
}

std::vector<MenuItem> Menus::mainMenu(bool offersUpdateCheck)
{
    using A = MenuAction;
    std::vector<MenuItem> app = {item("About Zumbly", A::About)};
    // Without the update check, About is followed directly by the separator.
    if (offersUpdateCheck)
        app.push_back(item("Check for Updates…", A::CheckForUpdates));
    app.insert(app.end(), {MenuItem::separatorItem(), item("Settings…", A::OpenSettings, QKeySequence("Ctrl+,")),
                           MenuItem::separatorItem(), item("Hide Zumbly", A::HideApp, QKeySequence("Ctrl+H")),
                           item("Quit Zumbly", A::Quit, QKeySequence("Ctrl+Q"))});
    return {
        submenu("Zumbly", std::move(app)),
        submenu("File", {item("New Pet from Photo…", A::OpenCreate, QKeySequence("Ctrl+N")), MenuItem::separatorItem(),
                         item("Close", A::Close, QKeySequence("Ctrl+W"))}),
        submenu("Edit", {item("Undo", A::Undo, QKeySequence("Ctrl+Z")), item("Redo", A::Redo, QKeySequence("Ctrl+Shift+Z")),
                         MenuItem::separatorItem(), item("Cut", A::Cut, QKeySequence("Ctrl+X")),
                         item("Copy", A::Copy, QKeySequence("Ctrl+C")), item("Paste", A::Paste, QKeySequence("Ctrl+V")),
                         item("Select All", A::SelectAll, QKeySequence("Ctrl+A"))}),
        submenu("Window", {item("Minimize", A::Minimize, QKeySequence("Ctrl+M")), item("Zoom", A::Zoom)}),
    };
}

std::vector<MenuItem> Menus::statusMenu(const State& state)
{
    using A = MenuAction;
    std::vector<MenuItem> pets;
    for (const PetEntry& pet : state.pets) {
        MenuItem m = item(PetName::forMenu(pet.name), A::TogglePet);
        m.petId = pet.id;
        m.checkable = true;
        // Ticked when the pet's id is among the active ids; pets keep the order of state.pets.
        m.checked = state.activeIds.contains(pet.id);
        pets.push_back(std::move(m));
    }
    MenuItem roam = item("Wander Around", A::ToggleRoam);
    roam.checkable = true;
    roam.checked = state.roam;
    // Wander Around is a check item mirroring state.roam, while the hide item's label flips with
    // state.hidden.
    return {
        item("Open Zumbly…", A::OpenWindow),
        submenu("Pets on Desktop", std::move(pets)),
        item("Create Pet from Photo…", A::OpenCreate),
        MenuItem::separatorItem(),
        roam,
        item(state.hidden ? "Show Pets" : "Hide Pets", A::ToggleHidden),
        item("Settings…", A::OpenSettings),
        MenuItem::separatorItem(),
        item("Quit Zumbly", A::Quit, QKeySequence("Ctrl+Q")),
    };
}

std::vector<MenuItem> Menus::petMenu(const PetEntry& pet, const State& state)
{
    const QString name = PetName::forMenu(pet.name);
    // The pet's name as a greyed heading: disabled and with no action.
    MenuItem heading = item(name, MenuAction::None);
    heading.enabled = false;
    MenuItem hi = item("Say Hi", MenuAction::SayHi);
    hi.petId = pet.id;
    MenuItem away = item("Put " + name + " Away", MenuAction::TogglePet);
    away.petId = pet.id;
    std::vector<MenuItem> items{heading, hi, away, MenuItem::separatorItem()};
    // The whole tray menu follows the pet's own three items and separator.
    for (MenuItem& m : statusMenu(state))
        items.push_back(std::move(m));
    return items;
}

// Recursive: a separator adds a separator, a non-empty submenu adds a child QMenu filled the same
// way, and anything else becomes an action.
void Menus::fill(QMenu* menu, const std::vector<MenuItem>& items, const Trigger& trigger)
{
    for (const MenuItem& m : items) {
        if (m.separator)
            menu->addSeparator();
        else if (!m.submenu.empty())
            fill(menu->addMenu(literal(m.title)), m.submenu, trigger);
        else
            menu->addAction(makeAction(menu, m, trigger));
    }
}

void Menus::fill(QMenuBar* bar, const std::vector<MenuItem>& items, const Trigger& trigger)
{
    // Each top-level item becomes a bar menu titled by it and filled from its submenu; its own
    // action and flags are not used.
    for (const MenuItem& m : items)
        fill(bar->addMenu(literal(m.title)), m.submenu, trigger);
}

} // namespace zumbly

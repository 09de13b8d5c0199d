#pragma once
// The application's three menus as data, and their Qt form.
#include "app/MenuItem.h"

#include <QSet>
#include <QStringList>

#include <functional>

class QMenu;
class QMenuBar;

namespace zumbly {

class Menus {
public:
    struct PetEntry {
        QString id;
        QString name;
    };
    // What the status and pet menus show; read from the model when a menu opens.
    struct State {
        std::vector<PetEntry> pets; // library order
        QSet<QString> activeIds;
        bool roam = true;
        bool hidden = false;
    };

    // The main menu's four submenus ("Zumbly", "File", "Edit", "Window").
    // Without `offersUpdateCheck` (a system install, whose package manager
    // updates it) "Check for Updates…" is left out.
    static std::vector<MenuItem> mainMenu(bool offersUpdateCheck);
    // The tray menu.
    static std::vector<MenuItem> statusMenu(const State& state);
    // A pet's context menu: its name, "Say Hi", "Put <name> Away", then the tray menu.
    static std::vector<MenuItem> petMenu(const PetEntry& pet, const State& state);

    using Trigger = std::function<void(const MenuItem&)>;
    // Appends the items to a Qt menu; choosing one calls trigger with it.
    static void fill(QMenu* menu, const std::vector<MenuItem>& items, const Trigger& trigger);
    static void fill(QMenuBar* bar, const std::vector<MenuItem>& items, const Trigger& trigger);
    // A title as Qt shows it literally.
    static QString literal(const QString& title);
};

} // namespace zumbly

#pragma once
// A menu as plain data: what the tray menu, a pet's context menu and the
// main menu hold, built from the model and turned into Qt menus in one place.
#include <QKeySequence>
#include <QString>

#include <vector>

namespace zumbly {

enum class MenuAction {
    None,
    // Sent to the application delegate.
    OpenWindow,
    CheckForUpdates,
    OpenCreate,
    OpenSettings,
    ToggleRoam,
    ToggleHidden,
    SayHi,     // petId
    TogglePet, // petId
    // Standard actions, sent to whatever window or field has the focus.
    About,
    Quit,
    HideApp,
    Close,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    Minimize,
    Zoom,
};

struct MenuItem {
    QString title; // shown literally: "&" is not a mnemonic
    MenuAction action = MenuAction::None;
    QString petId;
    QKeySequence shortcut;
    bool separator = false;
    bool checkable = false;
    bool checked = false;
    bool enabled = true;
    std::vector<MenuItem> submenu; // non-empty: the item opens this submenu

    static MenuItem separatorItem()
    {
        MenuItem m;
        m.separator = true;
        return m;
    }
};

} // namespace zumbly

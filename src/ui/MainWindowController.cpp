#include "ui/MainWindowController.h"

#include "app/AppModel.h"
#include "platform/KeyValueStore.h"
#include "ui/look/Look.h"
#include "ui/pages/CreatePetView.h"
#include "ui/RootView.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace zumbly {

namespace {

// The slots a text field carries out the Edit commands with.
constexpr std::pair<MenuAction, const char*> kEditSlots[] = {
    {MenuAction::Undo, "undo()"}, {MenuAction::Redo, "redo()"},   {MenuAction::Cut, "cut()"},
    {MenuAction::Copy, "copy()"}, {MenuAction::Paste, "paste()"}, {MenuAction::SelectAll, "selectAll()"},
};

} // namespace

MainWindowController::MainWindowController(AppModel* model, KeyValueStore* store)
    : model_(model ? *model : AppModel::shared()), store_(store ? *store : KeyValueStore::standard())
{
    // From launch on, so the tray's and pets' menus look the same before and
    // after the window first opens.
    Look::install();
}

MainWindowController::~MainWindowController()
{
    if (!window_)
        delete menu_;
    delete window_;
}

void MainWindowController::setMainMenu(QMenuBar* menu)
{
    menu_ = menu;
    if (menu_) {
        const QFont font = Look::font(13);
        menu_->setFont(font);
        for (QMenu* m : menu_->findChildren<QMenu*>())
            m->setFont(font); // a menu is a window of its own: it does not take the bar's font
    }
    if (window_)
        window_->setMenuBar(menu_);
}

RootView* MainWindowController::root() const
{
    return window_ ? static_cast<RootView*>(window_->centralWidget()) : nullptr;
}

void MainWindowController::build()
{
    window_ = new QMainWindow;
    window_->setWindowTitle(QStringLiteral("Zumbly"));
    window_->setPalette(Look::palette());
    // The sizes are the content's; the menu bar adds its own height (and so
    // the window's minimum comes from its layout).
    auto* root = new RootView(model_, store_);
    root->setMinimumSize(kMinWidth, kMinHeight);
    window_->setCentralWidget(root);
    if (menu_)
        window_->setMenuBar(menu_);
    int menuHeight = 0;
    if (menu_)
        menuHeight = std::max(menu_->heightForWidth(kWidth), menu_->sizeHint().height());
    window_->resize(kWidth, kHeight + menuHeight);
    // Centred on the primary screen the first time; afterwards it stays
    // where the user leaves it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window_->size());
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
}

void MainWindowController::edit(MenuAction command)
{
    if (!window_)
        return;
    if (command == MenuAction::Paste) {
        if (auto* create = qobject_cast<CreatePetView*>(root()->page()); create && create->pastePhoto())
            return;
    }
    QWidget* focus = window_->focusWidget();
    if (!focus)
        return;
    for (const auto& [action, slot] : kEditSlots) {
        const int index = focus->metaObject()->indexOfMethod(slot);
        if (action == command && index >= 0)
            focus->metaObject()->method(index).invoke(focus);
    }
}

void MainWindowController::show(std::optional<Route> route)
{
    if (route)
        model_.setRoute(*route);
    if (!window_)
        build();
    if (window_->isMinimized())
        window_->showNormal();
    else
        window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace zumbly

#include "ui/MainWindowController.h"

#include "app/AppModel.h"
#include "platform/KeyValueStore.h"
#include "ui/look/Look.h"
#include "ui/pages/CreatePetView.h"
#include "ui/RootView.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QMetaMethod>
#include <QScreen>

namespace zumbly {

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
    window_->setMinimumSize(kMinWidth, kMinHeight);
    window_->resize(kWidth, kHeight);
    window_->setCentralWidget(new RootView(model_, store_));
    if (menu_)
        window_->setMenuBar(menu_);
    // Centred on the primary screen the first time; afterwards it stays
    // where the user leaves it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), QSize(kWidth, kHeight));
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
    const char* slot = command == MenuAction::Undo  ? "undo()"
        : command == MenuAction::Redo               ? "redo()"
        : command == MenuAction::Cut                ? "cut()"
        : command == MenuAction::Copy               ? "copy()"
        : command == MenuAction::Paste              ? "paste()"
        : command == MenuAction::SelectAll          ? "selectAll()"
                                                    : nullptr;
    QWidget* focus = window_->focusWidget();
    if (!slot || !focus)
        return;
    const int index = focus->metaObject()->indexOfMethod(slot);
    if (index >= 0)
        focus->metaObject()->method(index).invoke(focus);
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

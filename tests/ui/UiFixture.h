#pragma once
// The app fixture (memory settings, fixed screen, manual clock) with the
// standard store in memory too, for the window and its pages.
#include "app/AppFixture.h"
#include "ui/MainWindowController.h"
#include "ui/look/ChunkyButton.h"
#include "support/UrlRecorder.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>
#include <QWidget>

namespace zumbly::testing {

struct UiFixture : AppFixture {
    MemoryKeyValueStore standard;

    void SetUp() override
    {
        // Its own library, also when one process runs several tests.
        static int n = 0;
        petsFolder = testRoot() + QStringLiteral("/Pets-%1").arg(++n);
        AppFixture::SetUp();
        KeyValueStore::setStandard(&standard);
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        KeyValueStore::setStandard(nullptr);
    }

    // The model and a delegate over the app's own main window with its menu
    // bar, the window shown and active on `route`.
    MainWindowController* makeAppInWindow(Route route)
    {
        model = std::make_unique<AppModel>(petsFolder);
        auto owned = std::make_unique<MainWindowController>(model.get(), &standard);
        MainWindowController* controller = owned.get();
        delegate = std::make_unique<AppDelegate>(*model, std::move(owned), AppDelegate::Hooks{}, std::make_unique<ScriptedInput>());
        model->setAppDelegate(delegate.get());
        model->load();
        delegate->buildMainMenu();
        controller->show(route);
        EXPECT_TRUE(QTest::qWaitForWindowActive(controller->window()));
        return controller;
    }

    // Lets posted work (deferred deletes, layout) run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }

    // Whether an open panel shows `message` in a label above its files, not
    // only in its title (which needs a title bar).
    static bool showsMessage(QFileDialog* dialog, const QString& message)
    {
        const QWidget* files = dialog->findChild<QWidget*>(QStringLiteral("splitter"));
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == message && files
                && label->mapTo(dialog, QPoint(0, label->height())).y() <= files->mapTo(dialog, QPoint()).y())
                return true;
        return false;
    }

    // Left click at a point of a widget, as the window system would send it.
    static void click(QWidget* w, QPoint at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, {}, {});
        QApplication::sendEvent(w, &release);
    }

    // A click as the window system delivers it: to the window, at the point
    // where `w` shows `at`, so whatever lies on top there gets it, and only
    // while the window is on screen.
    static void clickOnScreen(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                              Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* top = w->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top)) << "not on screen";
        const QPoint point = w->mapTo(top, at);
        ASSERT_TRUE(w->isVisible() && top->rect().contains(point)) << "out of sight";
        QTest::mouseClick(top->windowHandle(), button, modifiers, point);
    }
    // At the middle of what is drawn: a button's face, not its shadow.
    static void clickOnScreen(QWidget* w)
    {
        auto* button = qobject_cast<ChunkyButton*>(w);
        clickOnScreen(w, button ? button->faceRect().center() : w->rect().center());
    }

    // The pop-up menu open now, once it is on screen.
    static QMenu* openMenu()
    {
        QMenu* menu = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->windowHandle() && menu->windowHandle()->isExposed();
        });
        return shown ? menu : nullptr;
    }
    // A menu of the window's menu bar opened and one of its items chosen, by
    // mouse.
    static void chooseFromMenuBar(QMainWindow* window, const QString& menuTitle, const QString& itemTitle)
    {
        QMenuBar* bar = window->menuBar();
        QAction* opener = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == menuTitle)
                opener = a;
        ASSERT_NE(opener, nullptr) << menuTitle.toStdString();
        clickOnScreen(bar, bar->actionGeometry(opener).center());
        QMenu* menu = openMenu();
        ASSERT_TRUE(menu && menu == opener->menu()) << "the menu did not open";
        ASSERT_TRUE(clickEntry(menu, itemTitle)) << itemTitle.toStdString();
    }
    // Clicks the entry of an open menu with this title; false when it has none.
    static bool clickEntry(QMenu* menu, const QString& title)
    {
        for (QAction* a : menu->actions())
            if (a->text() == title && menu->actionGeometry(a).isValid()) {
                clickOnScreen(menu, menu->actionGeometry(a).center());
                return true;
            }
        return false;
    }
};

} // namespace zumbly::testing

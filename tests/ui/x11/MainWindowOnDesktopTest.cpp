// The real window on an X desktop with a tray host, driven by the X server's
// own pointer (xdotool): the tray's menu opens the window, and a card's
// button puts a pet made from a photo on the desktop.
#include "support/TestEnv.h"
#include "support/Desktop.h"

#include "app/AppDelegate.h"
#include "app/AppModel.h"
#include "pets/PetController.h"
#include "platform/KeyValueStore.h"
#include "platform/SystemInput.h"
#include "sprites/PetDefinition.h"
#include "sprites/PixelImage.h"
#include "store/PetLibrary.h"
#include "store/Settings.h"
#include "ui/look/ChunkyButton.h"
#include "ui/MainWindowController.h"
#include "ui/pages/MyPetsView.h"
#include "ui/RootView.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>


namespace zumbly::testing {
namespace {

// Whether the tray host has taken a native window in (reparented it).
bool docked(WId id)
{
    const QString tree = run("xwininfo", {"-tree", "-id", QString::number(id)});
    return tree.contains("Parent window id:") && !tree.contains(QRegularExpression("Parent window id: \\S+ \\(the root window\\)"));
}

// Where a native window is on the screen, as the X server has it (a tray
// icon is reparented into the tray host, so Qt's idea of it may be off).
QPoint windowCentre(WId id)
{
    const QString out = run("xdotool", {"getwindowgeometry", QString::number(id)});
    const auto pos = QRegularExpression("Position: (\\d+),(\\d+)").match(out);
    const auto size = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(out);
    if (!pos.hasMatch() || !size.hasMatch())
        return {};
    return QPoint(pos.captured(1).toInt() + size.captured(1).toInt() / 2, pos.captured(2).toInt() + size.captured(2).toInt() / 2);
}

TEST(MainWindowOnDesktop, OpensFromTheTrayMenuAndACardPutsAPhotoPetOut)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "needs an X server";
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "needs trayer (scripts/setup installs it)";

    // A pet made from a photo by the command line, stored in the library.
    const QString sprite10 = testRoot() + "/photo-pet.png";
    QProcess photo;
    photo.start(zumblyExe(), {"--photo", "/usr/lib/python3/dist-packages/skimage/data/chelsea.png", sprite10});
    ASSERT_TRUE(photo.waitForFinished(60000));
    ASSERT_EQ(photo.exitCode(), 0) << photo.readAllStandardError().toStdString();
    const QImage big(sprite10);
    ASSERT_FALSE(big.isNull());
    const QImage sprite = big.scaled(big.size() / 10, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QString folder = testRoot() + "/Pets";
    QString id;
    {
        PetLibrary library(folder);
        library.load();
        id = library.add(PixelImage::fromQImage(sprite), QStringLiteral("Chelsea"))->id();
    }

    MemoryKeyValueStore store;
    Settings settings(store);
    Settings::setShared(&settings);
    KeyValueStore::setStandard(&store);

    ChildProcess trayHost;
    ASSERT_TRUE(startTrayHost(trayHost)) << "the tray host did not take the tray";

    AppModel model(folder);
    auto controller = std::make_unique<MainWindowController>(&model, &store);
    MainWindowController* window = controller.get();
    {
        AppDelegate delegate(model, std::move(controller), {}, std::make_unique<X11SystemInput>());
        delegate.didFinishLaunching(true); // as at login: only the tray
        ASSERT_TRUE(delegate.hasTrayIcon());
        EXPECT_EQ(window->window(), nullptr);

        // The paw in the tray: a small native window of ours, taken in by the
        // tray host. Looked up afresh on each try: Qt may replace the widget
        // meanwhile, and one it replaced goes at the next turn of the loop.
        QPointer<QWidget> paw;
        ASSERT_TRUE(waitFor([&] {
            QList<QPointer<QWidget>> small;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->width() <= 64 && w->height() <= 64 && w->inherits("QSystemTrayIconSys"))
                    small << w;
            paw = nullptr;
            for (const QPointer<QWidget>& w : small) // asking the server runs the event loop
                if (w && docked(w->winId()) && w)
                    paw = w;
            return paw != nullptr;
        })) << "no paw in the tray";
        clickAt(windowCentre(paw->winId()));

        QMenu* menu = nullptr;
        ASSERT_TRUE(waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }))
            << "the tray menu did not open";
        QAction* open = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QStringLiteral("Open Zumbly")))
                open = a;
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(waitFor([&] { return menu->windowHandle() && menu->windowHandle()->isExposed(); }));
        clickAt(menu->mapToGlobal(menu->actionGeometry(open).center()));

        ASSERT_TRUE(waitFor([&] { return window->window() && window->window()->isVisible(); })) << "no main window";
        auto* page = qobject_cast<MyPetsView*>(window->root()->page());
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->card(id), nullptr);
        ChunkyButton* add = page->card(id)->desktopButton();
        ASSERT_TRUE(waitFor([&] { return add->isVisible() && add->width() > 20; }));
        ASSERT_TRUE(waitFor([&] { return window->window()->windowHandle()->isExposed(); }));
        EXPECT_FALSE(model.activeIDs().contains(id));
        clickAt(add->mapToGlobal(add->faceRect().center()));
        EXPECT_TRUE(waitFor([&] { return model.activeIDs().contains(id); })) << "the card's button did nothing";
        EXPECT_TRUE(waitFor([&] { return page->card(id)->onDesktop(); }));
        for (const auto& [petId, c] : model.controllers())
            c->dismiss();
    }
    Settings::setShared(nullptr);
    KeyValueStore::setStandard(nullptr);
}

} // namespace
} // namespace zumbly::testing

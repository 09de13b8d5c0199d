// A pet's own menu on a real X desktop: a right-click on the pet opens it
// at the pointer, and a click on an item, as xdotool makes them, does what
// the item says.
#include "app/AppFixture.h"
#include "pets/PetController.h"
#include "pets/PetWindow.h"
#include "platform/SystemInput.h"
#include "support/Desktop.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace zumbly::testing {
namespace {

const QString kKitten = QStringLiteral("builtin.kitten");

void moveTo(QPoint global)
{
    run("xdotool", {"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())});
}

// The open menu's item whose text, without the marks around a pet's name,
// is `title`.
QAction* item(QMenu* menu, const QString& title)
{
    for (QAction* a : menu->actions()) {
        QString text = a->text();
        text.remove(QChar(0x2068)).remove(QChar(0x2069));
        if (text == title)
            return a;
    }
    return nullptr;
}

// The pop-up menu on screen now, if any.
QMenu* shownMenu(QWidget* besides = nullptr)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m != besides && m->isVisible() && m->windowHandle()
                                               && m->windowHandle()->isExposed())
            return m;
    return nullptr;
}

// Clicks `path` in the menu open now: each item but the last opens its
// submenu by hovering, as a user's pointer does.
void choose(const QStringList& path)
{
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitFor([&] { return (menu = shownMenu()) != nullptr; })) << "no menu";
    for (int i = 0; i < path.size(); ++i) {
        QAction* a = item(menu, path[i]);
        ASSERT_NE(a, nullptr) << path[i].toStdString();
        const QPoint at = menu->mapToGlobal(menu->actionGeometry(a).center());
        if (i + 1 == path.size()) {
            clickAt(at);
            return;
        }
        moveTo(at);
        QMenu* parent = menu;
        ASSERT_TRUE(waitFor([&] { return (menu = shownMenu(parent)) != nullptr; })) << "no submenu";
    }
}

struct PetMenuOnDesktop : ::testing::Test {
    MemoryKeyValueStore store;
    Settings settings{store};
    QString folder = testRoot() + QStringLiteral("/Pets");
    QString biscuit;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AppDelegate> delegate;
    CountingWindow* window = nullptr;

    void SetUp() override
    {
        if (qgetenv("QT_QPA_PLATFORM") != "xcb")
            GTEST_SKIP() << "needs an X server";
        Settings::setShared(&settings);
        KeyValueStore::setStandard(&store);
        store.setValue("roam", false); // the pet stays where it lands
        store.setValue("napAfter", 0);
        {
            PetLibrary library(folder);
            library.load();
            biscuit = library.add(PixelImage(12, 10, RGBA{200, 120, 40, 255}), QStringLiteral("Biscuit"))->id();
        }
        model = std::make_unique<AppModel>(folder);
        auto counting = std::make_unique<CountingWindow>();
        window = counting.get();
        delegate = std::make_unique<AppDelegate>(*model, std::move(counting), AppDelegate::Hooks{},
                                                 std::make_unique<X11SystemInput>());
        model->setAppDelegate(delegate.get());
        // The pets and their frames, without the launch's tray: the tray's
        // kind is settled once per process, and other tests here set it.
        model->load();
        delegate->tick();
    }
    void TearDown() override
    {
        if (model)
            for (const QString& id : model->activeIDs().values())
                model->despawn(id);
        delegate.reset();
        model.reset();
        Settings::setShared(nullptr);
        KeyValueStore::setStandard(nullptr);
    }
    // The kitten standing still on the floor, and a point on its body.
    QPoint kittenBody()
    {
        PetController* pet = nullptr;
        EXPECT_TRUE(waitFor([&] {
            pet = model->controller(kKitten);
            return pet && pet->window->windowHandle()->isExposed() && pet->state != PetState::jump
                && pet->state != PetState::fall;
        })) << "the kitten did not land";
        if (!pet)
            return {};
        // Standing still until the click, also once it may wander.
        pet->state = PetState::idle;
        pet->stateTime = 0;
        pet->stateDuration = 1e9;
        return Screens::shared().toQt(QPointF(pet->x, pet->y + 40)).toPoint();
    }
    // A right-click on the kitten; `path` is chosen in the menu it opens,
    // from within the menu's own run.
    void rightClickKittenAndChoose(const QStringList& path)
    {
        const QPoint body = kittenBody();
        moveTo(body);
        PetController* pet = model->controller(kKitten);
        ASSERT_TRUE(waitFor([&] { return !pet->window->ignoresMouseEvents(); })) << "the panel lets the click through";
        bool chosen = false;
        QRect menuAt;
        // The menu runs a loop of its own until an item is chosen: it is
        // looked for from a timer, which fires in that loop too.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QMenu* menu = shownMenu();
            if (!menu)
                return;
            poll.stop();
            menuAt = menu->geometry();
            choose(path);
            chosen = true;
            // A path not found leaves the menu open, and the test waiting in it.
            if (::testing::Test::HasFatalFailure())
                while (QMenu* open = shownMenu())
                    open->close();
        });
        poll.start();
        run("xdotool", {"click", "3"});
        ASSERT_TRUE(waitFor([&] { return chosen && !shownMenu(); })) << "the menu did not open or close";
        // At the pointer: from there down and right where the screen has
        // room, else moved up or left (a pet stands on the floor) so that
        // the pointer stays on its edge or inside it.
        EXPECT_TRUE(menuAt.adjusted(-4, -4, 4, 4).contains(body))
            << "the menu opens away from the pointer (" << body.x() << ", " << body.y() << ")";
    }
};

TEST_F(PetMenuOnDesktop, ItemsDoWhatTheySay)
{
    struct Case {
        QStringList path;
        std::function<bool(PetMenuOnDesktop&)> done;
    };
    const Case cases[] = {
        {{"Say Hi"}, [](PetMenuOnDesktop& t) { return t.model->controller(kKitten)->state == PetState::wave; }},
        {{"Wander Around"}, [](PetMenuOnDesktop& t) { return t.store.value("roam") == QJsonValue(true); }},
        {{"Settings…"},
         [](PetMenuOnDesktop& t) { return t.window->shown == std::vector<std::optional<Route>>{Route::settings}; }},
        {{"Pets on Desktop", "Biscuit"}, [](PetMenuOnDesktop& t) { return t.model->activeIDs().contains(t.biscuit); }},
        {{"Put Mochi Away"},
         [](PetMenuOnDesktop& t) {
             return !t.model->activeIDs().contains(kKitten)
                 && !t.store.value("activePets").toArray().contains(QJsonValue(kKitten));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join(" > ").toStdString());
        ASSERT_NO_FATAL_FAILURE(rightClickKittenAndChoose(c.path));
        EXPECT_TRUE(waitFor([&] { return c.done(*this); }));
        // Out, Biscuit might land on the kitten and take the next click:
        // away with it, panel and all.
        if (PetController* out = model->controller(biscuit)) {
            QPointer<QWidget> panel = out->window;
            model->despawn(biscuit);
            EXPECT_TRUE(waitFor([&] { return !panel; }));
        }
    }
}

} // namespace
} // namespace zumbly::testing

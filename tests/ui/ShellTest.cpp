// The window's controller, root view and sidebar over a test model.
#include "UiFixture.h"

#include "app/Links.h"
#include "app/Menus.h"
#include "ui/look/Look.h"
#include "ui/look/ChunkyField.h"
#include "ui/pages/CreatePetView.h"
#include "ui/MainWindowController.h"
#include "ui/pages/MyPetsView.h"
#include "ui/RootView.h"
#include "ui/pages/SettingsView.h"
#include "ui/Sidebar.h"
#include "ui/look/Theme.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QUrl>

namespace zumbly::testing {
namespace {

// Builds a MainWindowController over the fixture's model and its `standard` settings, and removes
// it in TearDown before the base fixture's own teardown runs.
struct Shell : UiFixture {
    std::unique_ptr<MainWindowController> controller;
    void SetUp() override
    {
        UiFixture::SetUp();
        makeApp();
        // The controller keeps the model pointer and the address of `standard`, so both must
        // outlive it; makeApp runs first.
        controller = std::make_unique<MainWindowController>(model.get(), &standard);
    }
    void TearDown() override
    {
        // Reset first, so the controller and its window go while the model and settings it points
        // at still exist.
        controller.reset();
        UiFixture::TearDown();
    }
    RootView* root() const { return controller->root(); }
    // Grabs the sidebar row of the current route and reads one pixel, at the centre of rowRect
    // horizontally and 4 px below its top edge, where the tests expect the selected row's fill to
    // show the accent.
    QColor selectedRowColor()
    {
        SidebarRow* row = root()->sidebar()->row(model->route());
        const QImage img = row->grab().toImage();
        return img.pixelColor(row->rowRect().center().x(), row->rowRect().top() + 4);
    }
};

// The sizes are the content's: the menu bar adds its own height.
TEST_F(Shell, TheWindowIsBuiltAtTheFirstShowAndReused)
{
    // The handler does nothing: only the bar's height and fonts matter here.
    auto* bar = new QMenuBar;
    Menus::fill(bar, Menus::mainMenu(true), [](const MenuItem&) {});
    controller->setMainMenu(bar);
    // No window exists before the first show; show() creates it.
    EXPECT_EQ(controller->window(), nullptr);
    controller->show(std::nullopt);
    QMainWindow* window = controller->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zumbly"));
    settle();
    // The root gets 1000x700 and the window is taller by exactly the bar's height.
    EXPECT_EQ(root()->size(), QSize(1000, 700));
    EXPECT_EQ(window->size(), QSize(1000, 700 + bar->height()));
    window->resize(600, 400);
    settle();
    // A 600x400 request still leaves the root at 820x560, the smallest content size the window
    // accepts.
    EXPECT_EQ(root()->size(), QSize(820, 560));
    // A later show, even with a route, returns the same window object.
    controller->show(Route::create);
    EXPECT_EQ(controller->window(), window);

    // The bar and its menus in the look's rounded font.
    EXPECT_EQ(bar->font(), Look::font(13));
    // Every top-level menu must use the bar's font; the action's text names the menu that differs.
    for (QAction* a : bar->actions())
        EXPECT_EQ(a->menu()->font(), Look::font(13)) << a->text().toStdString();
}

TEST_F(Shell, APageScrollsOnlyWhenItDoesNotFit)
{
    // Two cards fit in one row, so the vertical bar's maximum stays 0; six more make eight cards
    // in three rows, which must overflow.
    for (const char* name : {"Biscuit", "Pepper"})
        addStoredPet(QString::fromUtf8(name));
    model->load();
    controller->show(std::nullopt);
    settle();
    QScrollBar* bar = root()->scrollArea()->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 0) << "one row of cards scrolls";
    for (int i = 0; i < 6; ++i)
        addStoredPet(QStringLiteral("More %1").arg(i));
    model->load();
    settle();
    EXPECT_GT(bar->maximum(), 0) << "three rows of cards do not scroll";
    // The look's thin bar: the page loses little width to it, and where the
    // thumb is not, the page's background shows through the track.
    EXPECT_LE(root()->scrollArea()->width() - root()->page()->width(), 10);
    // A point 2 px above the bar's lower end, centred, mapped into root coordinates: with the page
    // not scrolled the thumb is away from it, so the grab shows the track there.
    const QPoint trackEnd = bar->mapTo(root(), QPoint(bar->width() / 2, bar->height() - 2));
    EXPECT_EQ(root()->grab().toImage().pixelColor(trackEnd), Theme::bg());
}

TEST_F(Shell, ShowingARouteSwitchesThePageAndTheSelectedRow)
{
    // With no route given, a fresh model opens My Pets and selects its row.
    controller->show(std::nullopt);
    EXPECT_NE(qobject_cast<MyPetsView*>(root()->page()), nullptr);
    EXPECT_TRUE(root()->sidebar()->row(Route::myPets)->isSelected());

    controller->show(Route::settings);
    EXPECT_EQ(model->route(), Route::settings);
    EXPECT_NE(qobject_cast<SettingsView*>(root()->page()), nullptr);
    // Exactly one route row is selected, and the help row never is.
    for (const Route r : {Route::myPets, Route::create, Route::settings})
        EXPECT_EQ(root()->sidebar()->row(r)->isSelected(), r == Route::settings);
    EXPECT_FALSE(root()->sidebar()->helpRow()->isSelected());

    // Setting the route on the model alone switches the page: the root view follows the model, not
    // only the controller.
    model->setRoute(Route::create);
    EXPECT_NE(qobject_cast<CreatePetView*>(root()->page()), nullptr);
}

TEST_F(Shell, ClosingKeepsTheWindowWithItsFrameAndPage)
{
    // Closing hides the window without destroying it; showing with no route then brings back the
    // same geometry, page widget and route instead of My Pets.
    controller->show(Route::settings);
    QMainWindow* window = controller->window();
    window->setGeometry(QRect(40, 50, 900, 640));
    const QRect frame = window->geometry();
    QWidget* page = root()->page();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    settle();
    // ASSERT, since the rest of the test uses this window pointer.
    ASSERT_EQ(controller->window(), window);

    controller->show(std::nullopt);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), frame);
    EXPECT_EQ(root()->page(), page);
    EXPECT_EQ(model->route(), Route::settings);
}

// Leaving My Pets and coming back must not keep the typed search text "mo".
TEST_F(Shell, APageStartsOverEachTimeItIsShown)
{
    controller->show(std::nullopt);
    auto* pets = qobject_cast<MyPetsView*>(root()->page());
    ASSERT_NE(pets, nullptr);
    pets->searchField()->setText(QStringLiteral("mo"));
    model->setRoute(Route::settings);
    model->setRoute(Route::myPets);
    settle();
    pets = qobject_cast<MyPetsView*>(root()->page());
    ASSERT_NE(pets, nullptr);
    EXPECT_TRUE(pets->searchField()->text().isEmpty());
}

// The default accent is FF9F43, both as the root's value and as drawn in the selected row.
TEST_F(Shell, AccentFollowsTheSettingAtOnceUsingItsLow24Bits)
{
    controller->show(std::nullopt);
    EXPECT_EQ(root()->accent(), QColor(0xFF, 0x9F, 0x43));
    EXPECT_EQ(selectedRowColor(), QColor(0xFF, 0x9F, 0x43));

    // Settings hold the accent as a double; only its low 24 bits count: 0x3F0000000 | 0x123456
    // keeps 0x123456, giving 12/34/56, and 0 gives black, not the default.
    const struct {
        double stored;
        QColor accent;
    } cases[] = {
        {0x8EC9FF, QColor(0x8E, 0xC9, 0xFF)},
        {0x000000, QColor(0, 0, 0)},
        {static_cast<double>(0x3F0000000LL | 0x123456), QColor(0x12, 0x34, 0x56)},
    };
    for (const auto& c : cases) {
        // No settle between storing and checking: the view and the row's drawing must change at
        // once.
        standard.setValue(QStringLiteral("accent"), c.stored);
        EXPECT_EQ(root()->accent(), c.accent);
        EXPECT_EQ(selectedRowColor(), c.accent);
    }
    // Removing the key brings back the default accent.
    standard.remove(QStringLiteral("accent"));
    EXPECT_EQ(root()->accent(), QColor(0xFF, 0x9F, 0x43));
}

TEST_F(Shell, RowsReactOverTheirWholePaddedAreaAndHelpOpensTheHelpPage)
{
    controller->show(std::nullopt);
    // The clicks go through the screen, so the window must be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    SidebarRow* create = root()->sidebar()->row(Route::create);
    // The empty right end of the row, far from its text.
    clickOnScreen(create, QPoint(create->rowRect().right() - 2, create->rowRect().bottom() - 2));
    EXPECT_EQ(model->route(), Route::create);

    // The recorder takes the help link's scheme; the handler is unset before the local recorder
    // goes out of scope.
    UrlRecorder opener;
    QDesktopServices::setUrlHandler(Links::help().scheme(), &opener, "open");
    clickOnScreen(root()->sidebar()->helpRow(), QPoint(5, 5));
    QDesktopServices::unsetUrlHandler(Links::help().scheme());
    EXPECT_EQ(opener.opened, QList<QUrl>{Links::help()});
    // Opening help leaves the route as it was.
    EXPECT_EQ(model->route(), Route::create);
}

// The app's own window with its main menu, used from the keyboard.
struct ShellKeys : UiFixture {
    // Comes from makeAppInWindow and is never deleted by this fixture.
    MainWindowController* controller = nullptr;
    void SetUp() override
    {
        UiFixture::SetUp();
        controller = makeAppInWindow(Route::myPets);
    }
    // A text field of the page shown, as a user would have clicked into.
    QWidget* fieldOfThePage() const
    {
        QWidget* page = controller->root()->page();
        // My Pets gives its search box and Create its name box; any other page gives its first
        // QLineEdit.
        if (auto* p = qobject_cast<MyPetsView*>(page))
            return p->searchField()->lineEdit();
        if (auto* p = qobject_cast<CreatePetView*>(page))
            return p->nameField()->lineEdit();
        // A message's field, scrolled to as a user would.
        auto* field = page->findChild<QLineEdit*>();
        // Scrolled into view so that a click at its screen position lands on it.
        controller->root()->scrollArea()->ensureWidgetVisible(field);
        return field;
    }
};

// The main menu's keys, pressed wherever the focus is.
TEST_F(ShellKeys, MainMenuKeysWorkFromEveryPage)
{
    QMainWindow* window = controller->window();
    // Ctrl+, and Ctrl+N switch pages, Ctrl+W and Ctrl+H hide the window, Ctrl+M minimizes it; each
    // from a field or with no focus.
    enum class Then { settings, create, closed, minimized };
    const struct {
        Route from;
        bool inField;
        QKeyCombination key;
        Then then;
    } cases[] = {
        {Route::myPets, true, Qt::CTRL | Qt::Key_Comma, Then::settings},
        {Route::create, true, Qt::CTRL | Qt::Key_Comma, Then::settings},
        {Route::create, false, Qt::CTRL | Qt::Key_Comma, Then::settings},
        {Route::myPets, true, Qt::CTRL | Qt::Key_N, Then::create},
        {Route::settings, true, Qt::CTRL | Qt::Key_N, Then::create},
        {Route::settings, false, Qt::CTRL | Qt::Key_N, Then::create},
        {Route::settings, true, Qt::CTRL | Qt::Key_W, Then::closed},
        {Route::myPets, false, Qt::CTRL | Qt::Key_W, Then::closed},
        {Route::create, true, Qt::CTRL | Qt::Key_H, Then::closed},
        {Route::myPets, true, Qt::CTRL | Qt::Key_M, Then::minimized},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + " on page " + std::to_string(int(c.from))
                     + (c.inField ? " in a field" : ""));
        // Each case starts with show(), which also brings back a window that the previous case hid
        // or minimized.
        controller->show(c.from);
        settle();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (c.inField) {
            QWidget* field = fieldOfThePage();
            ASSERT_NE(field, nullptr);
            clickOnScreen(field, QPoint(8, field->height() / 2));
            ASSERT_EQ(QApplication::focusWidget(), field);
        } else if (QWidget* w = QApplication::focusWidget()) {
            w->clearFocus();
        }
        // With focus cleared the key goes to the window itself, so the shortcut must work without
        // a focused widget.
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(to, c.key.key(), c.key.keyboardModifiers());
        settle();
        switch (c.then) {
        case Then::settings:
            EXPECT_NE(qobject_cast<SettingsView*>(controller->root()->page()), nullptr);
            break;
        case Then::create:
            EXPECT_NE(qobject_cast<CreatePetView*>(controller->root()->page()), nullptr);
            break;
        case Then::closed:
            EXPECT_FALSE(window->isVisible());
            break;
        case Then::minimized:
            EXPECT_TRUE(window->isMinimized());
            break;
        }
        // A page switch must also leave the window shown.
        if (c.then == Then::settings || c.then == Then::create) {
            EXPECT_TRUE(window->isVisible());
        }
    }
}

// The Edit commands on a text field, from the Edit menu by mouse and by
// their keys, one after another on the same field.
TEST_F(ShellKeys, EditCommandsReachTheFocusedField)
{
    QMainWindow* window = controller->window();
    // The same field gets all steps in order: Cut empties it and puts Mochi on the clipboard, Undo
    // restores, Redo empties, Paste restores, and the last Paste replaces the selected Mochi
    // rather than appending.
    QLineEdit* search = qobject_cast<MyPetsView*>(controller->root()->page())->searchField()->lineEdit();
    clickOnScreen(search, QPoint(8, search->height() / 2));
    QTest::keyClicks(search, "Mochi");
    const struct {
        const char* item;
        QKeyCombination key;
        const char* text;
    } steps[] = {
        {"Select All", Qt::CTRL | Qt::Key_A, "Mochi"}, {"Cut", Qt::CTRL | Qt::Key_X, ""},
        {"Undo", Qt::CTRL | Qt::Key_Z, "Mochi"},       {"Redo", Qt::CTRL | Qt::SHIFT | Qt::Key_Z, ""},
        {"Paste", Qt::CTRL | Qt::Key_V, "Mochi"},      {"Select All", Qt::CTRL | Qt::Key_A, "Mochi"},
        {"Copy", Qt::CTRL | Qt::Key_C, "Mochi"},       {"Paste", Qt::CTRL | Qt::Key_V, "Mochi"},
    };
    for (bool byMenu : {true, false}) {
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(step.item) + (byMenu ? " from the menu" : " by its key"));
            if (byMenu) {
                chooseFromMenuBar(window, "Edit", QString::fromLatin1(step.item));
                settle();
            } else {
                // The menu round can move activation, so the window is activated again and the
                // field must still hold focus.
                window->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window));
                ASSERT_EQ(QApplication::focusWidget(), search);
                QTest::keyClick(search, step.key.key(), step.key.keyboardModifiers());
            }
            EXPECT_EQ(search->text(), QString::fromLatin1(step.text));
        }
        EXPECT_EQ(QApplication::clipboard()->text(), "Mochi");
        // Cleared after each round, so the next round's check counts only its own Cut and Copy.
        QApplication::clipboard()->clear();
    }
}

// Going through a long page by Tab or Shift+Tab, into it from the sidebar
// too, brings each control reached into sight; of a text box, the caret.
TEST_F(ShellKeys, TabBringsTheControlItReachesIntoSight)
{
    for (Route route : {Route::settings, Route::create, Route::myPets}) {
        for (bool forward : {true, false}) {
            SCOPED_TRACE(std::to_string(int(route)) + (forward ? " Tab" : " Shift+Tab"));
            controller->show(route);
            // At the minimum size the long pages overflow, so reaching a control may need
            // scrolling.
            controller->window()->resize(MainWindowController::kMinWidth, MainWindowController::kMinHeight);
            settle();
            controller->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
            QWidget* viewport = controller->root()->scrollArea()->viewport();
            // Starting from the Settings row, Tab and Shift+Tab enter the page from the sidebar as
            // well.
            controller->root()->sidebar()->row(Route::settings)->setFocus(Qt::TabFocusReason);
            for (int i = 0; i < 80; ++i) {
                QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                                forward ? Qt::NoModifier : Qt::ShiftModifier);
                QWidget* w = QApplication::focusWidget();
                if (!viewport->isAncestorOf(w))
                    continue; // the sidebar
                // For a text box the caret rectangle must be in sight, not the whole box.
                const QRect part = w->testAttribute(Qt::WA_InputMethodEnabled)
                    ? w->inputMethodQuery(Qt::ImCursorRectangle).toRect()
                    : w->rect();
                const QRect shown(w->mapTo(viewport, part.topLeft()), part.size());
                EXPECT_TRUE(viewport->rect().contains(shown))
                    << "stop " << i << " out of sight: " << w->metaObject()->className() << " at " << shown.y();
            }
        }
    }
}

TEST_F(ShellKeys, TabAndSpaceWorkTheSidebar)
{
    QMainWindow* window = controller->window();
    Sidebar* sidebar = controller->root()->sidebar();
    UrlRecorder opener;
    QDesktopServices::setUrlHandler(Links::help().scheme(), &opener, "open");
    const struct {
        QWidget* row;
        Route route;
    } rows[] = {
        {sidebar->row(Route::create), Route::create},
        {sidebar->row(Route::settings), Route::settings},
        {sidebar->helpRow(), Route::settings},
        {sidebar->row(Route::myPets), Route::myPets},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<QAbstractButton*>(r.row)->text().toStdString());
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // From the sidebar's first row on, by Tab.
        sidebar->row(Route::myPets)->setFocus(Qt::TabFocusReason);
        // At most four Tabs from the My Pets row must reach the target row.
        for (int i = 0; i < 4 && QApplication::focusWidget() != r.row; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), r.row) << "Tab does not reach the row";
        // Space on a focused row must act like a click.
        QTest::keyClick(r.row, Qt::Key_Space);
        EXPECT_EQ(model->route(), r.route);
    }
    QDesktopServices::unsetUrlHandler(Links::help().scheme());
    EXPECT_EQ(opener.opened, QList<QUrl>{Links::help()});
}

} // namespace
} // namespace zumbly::testing

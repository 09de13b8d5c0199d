// The my-pets page over a model with a library in the test's own folder.
#include "ui/UiFixture.h"

#include "support/Waiting.h"

#include "pets/PetController.h"
#include "sprites/PetDefinition.h"
#include "store/PetName.h"
#include "ui/look/ChunkyAlert.h"
#include "ui/look/ChunkyButton.h"
#include "ui/look/ChunkyField.h"
#include "ui/pages/MyPetsView.h"
#include "ui/look/Theme.h"

#include <QDir>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>

namespace zumbly::testing {
namespace {

// Keeps the filter's output order, so EXPECT_EQ against a QStringList checks both which pets match
// and that they keep their input order.
QStringList names(const std::vector<MyPetsView::PetPtr>& pets)
{
    QStringList out;
    for (const auto& p : pets)
        out << p->name();
    return out;
}

// Takes ownership of a menu from makeMenu and deletes it after reading the texts, so the pointer
// must not be used after the call.
QStringList menuTexts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << a->text();
    delete menu;
    return out;
}

// Triggers every action whose text matches. It does nothing if no text matches, so a misspelled
// item only shows up in later expectations. The menu is deleted after the handler has run.
void triggerMenu(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            a->trigger();
    delete menu;
}

// Sends only a KeyPress, with no release, straight to the widget through sendEvent. It reaches the
// widget whether or not that widget has focus.
void pressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// The two stored pets are added before makeApp, so the library folder already holds them, and load
// then puts the built-in kitten out. The default page therefore shows three cards: the kitten,
// Biscuit and Pepper.
struct MyPets : UiFixture {
    QString biscuit, pepper;
    std::unique_ptr<MyPetsView> page;

    // SetUp order matters: pets are added, then the app is made, then the model is loaded.
    void SetUp() override
    {
        UiFixture::SetUp();
        biscuit = addStoredPet(QStringLiteral("Biscuit"));
        pepper = addStoredPet(QStringLiteral("Pepper"));
        makeApp();
        model->load(); // the kitten comes out
    }
    // The page is destroyed before the base TearDown, so the view never outlives the model it
    // refers to.
    void TearDown() override
    {
        page.reset();
        UiFixture::TearDown();
    }
    // Each call replaces any earlier page with a fresh one built from the current model state. The
    // ASSERT only returns from this helper, so loops that call it wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void open()
    {
        page = std::make_unique<MyPetsView>(*model);
        page->resize(760, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    // card gives nullptr for an id with no card, which later tests compare against. pet
    // dereferences that pointer, so it is only valid for ids that are shown.
    PetCard* card(const QString& id) { return page->card(id); }
    MyPetsView::PetPtr pet(const QString& id) { return card(id)->pet(); }
};

// filter is static, so these cases run without opening a page.
TEST_F(MyPets, FilterTrimsBlanksAndIgnoresCaseByLocale)
{
    const auto pet = [](const char* name) {
        return std::make_shared<PetDefinition>(QString::fromUtf8(name), QString::fromUtf8(name), false,
                                               PixelImage(2, 2, RGBA{1, 2, 3, 255}));
    };
    // "Café" as pasted from some sources: e and a combining accent.
    const std::vector<MyPetsView::PetPtr> pets = {pet("Mochi"), pet("Biscuit"), pet("Straße"), pet("Kız"),
                                                  pet("Momo"),  pet("Cafe\u0301"), pet("Crème")};
    const struct {
        const char* search;
        QStringList shown;
    } cases[] = {
        {"", {"Mochi", "Biscuit", "Straße", "Kız", "Momo", "Cafe\u0301", "Crème"}},
        {"   \t ", {"Mochi", "Biscuit", "Straße", "Kız", "Momo", "Cafe\u0301", "Crème"}},
        {"  mo  ", {"Mochi", "Momo"}},
        {"\u00a0MOCH\t", {"Mochi"}},   // a no-break space is a blank too
        {"\nmo", {}},                  // line breaks are not trimmed
        {"mo chi", {}},
        {"STRASSE", {"Straße"}},       // full case mapping
        {"cuit", {"Biscuit"}},
        {"xyz", {}},
        // Two spellings of one letter are the same letter; an accent still counts.
        {"café", {"Cafe\u0301"}},
        {"CRE\u0300ME", {"Crème"}},
        {"cafe", {}},
    };
    // Streaming the search text labels which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(names(MyPetsView::filter(pets, QString::fromUtf8(c.search))), c.shown) << c.search;

    // The user's locale decides what a letter's other case is.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English));
    EXPECT_EQ(names(MyPetsView::filter(pets, QStringLiteral("kiz"))), QStringList{"Kız"});
    QLocale::setDefault(QLocale(QLocale::Turkish));
    EXPECT_EQ(names(MyPetsView::filter(pets, QStringLiteral("kiz"))), QStringList{});
    EXPECT_EQ(names(MyPetsView::filter(pets, QStringLiteral("KIZ"))), QStringList{"Kız"});
    QLocale::setDefault(before);
}

TEST_F(MyPets, SearchShowsMatchesOrTheMessageAsTyped)
{
    open();
    ASSERT_EQ(page->shownCards().size(), 3u);
    page->activateWindow();
    // The window must be active before the click, otherwise the click does not give the field
    // focus and keyClicks would go elsewhere.
    ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == page.get(); }));
    QLineEdit* search = page->searchField()->lineEdit();
    clickOnScreen(search, QPoint(search->width() / 2, search->height() / 2));
    // The text is typed with blanks around it. Trimming makes " pep " match Pepper only.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" pep "));
    ASSERT_EQ(page->shownCards().size(), 1u);
    EXPECT_EQ(page->shownCards()[0]->pet()->id(), pepper);
    EXPECT_FALSE(page->noMatchLabel()->isVisible());

    page->searchField()->setText(QStringLiteral("  zz "));
    EXPECT_TRUE(page->shownCards().empty());
    EXPECT_TRUE(page->noMatchLabel()->isVisible());
    // The message quotes the raw text, blanks included, not the trimmed search.
    EXPECT_EQ(page->noMatchLabel()->text(), QStringLiteral("No pets match “  zz ”."));
    // Under the field: the page's spacing, the empty grid's 8 below, spacing.
    settle();
    // QRect::bottom is inclusive, hence the +1. The expected gap is 18 + 8 + 18 = 44 pixels.
    EXPECT_EQ(page->noMatchLabel()->y() - (page->searchField()->geometry().bottom() + 1), 18 + 8 + 18);

    // A blanks-only search counts as empty: all three cards return and the message hides.
    page->searchField()->setText(QStringLiteral("   "));
    EXPECT_EQ(page->shownCards().size(), 3u);
    EXPECT_FALSE(page->noMatchLabel()->isVisible());
}

// There are 3 + 5 = 8 cards. Tiles cycle through six colours by shown index, so card 6 reuses tile
// 0. After filtering, the single card left takes tile 0 again.
TEST_F(MyPets, TileColoursFollowThePositionOnScreen)
{
    for (int i = 0; i < 5; ++i)
        model->library().add(PixelImage(4, 4, RGBA{9, 9, 9, 255}), QStringLiteral("Extra %1").arg(i));
    model->load();
    open();
    const std::vector<PetCard*> cards = page->shownCards();
    ASSERT_EQ(cards.size(), 8u);
    for (size_t i = 0; i < cards.size(); ++i)
        EXPECT_EQ(cards[i]->tile(), Theme::tiles()[i % 6]) << i;
    EXPECT_EQ(cards[6]->tile(), cards[0]->tile());

    page->searchField()->setText(QStringLiteral("Pepper"));
    ASSERT_EQ(page->shownCards().size(), 1u);
    EXPECT_EQ(page->shownCards()[0]->tile(), Theme::tiles()[0]);
}

// There are 3 + 4 = 7 cards, enough to fill a row of four. perRow counts the cards sharing the
// first card's y.
TEST_F(MyPets, GridColumnsAdaptBetween180And230Points)
{
    for (int i = 0; i < 4; ++i)
        model->library().add(PixelImage(4, 4, RGBA{9, 9, 9, 255}), QStringLiteral("Extra %1").arg(i));
    model->load();
    open();
    const struct {
        int pageWidth;
        int columns;
    } cases[] = {{604, 2}, {784, 3}, {1000, 4}};
    for (const auto& c : cases) {
        page->resize(c.pageWidth, 900);
        settle();
        const std::vector<PetCard*> cards = page->shownCards();
        int perRow = 0;
        for (PetCard* card : cards) {
            perRow += card->y() == cards[0]->y();
            EXPECT_GE(card->width(), 180);
            EXPECT_LE(card->width(), 230);
        }
        EXPECT_EQ(perRow, c.columns) << c.pageWidth;
        // right() is inclusive, hence the -1. The column gap must be 22 pixels, give or take 1.
        EXPECT_NEAR(cards[1]->x() - cards[0]->geometry().right() - 1, 22, 1);
        // The first card sits 30 pixels in from the page's left edge at every width.
        EXPECT_EQ(cards[0]->mapTo(page.get(), QPoint()).x(), 30);
    }
}

// The built-in kitten has no trash button. Stored user pets do, with a tooltip and symbol of their
// own.
TEST_F(MyPets, BuiltInAndUserPetsOfferTheirOwnControls)
{
    open();
    PetCard* kitten = card(QStringLiteral("builtin.kitten"));
    ASSERT_NE(kitten, nullptr);
    EXPECT_EQ(kitten->trashButton(), nullptr);
    ASSERT_NE(card(biscuit)->trashButton(), nullptr);
    EXPECT_EQ(card(biscuit)->trashButton()->toolTip(), QStringLiteral("Delete"));
    EXPECT_EQ(card(biscuit)->trashButton()->symbol(), QStringLiteral("trash.fill"));

    // The kitten is out (the first launch), Biscuit is not.
    EXPECT_TRUE(kitten->onDesktop());
    EXPECT_FALSE(kitten->badge()->isHidden());
    EXPECT_EQ(kitten->desktopButton()->text(), QStringLiteral("Put away"));
    // The fill is resolved against the card widget to get a concrete colour.
    EXPECT_EQ(kitten->desktopButton()->buttonStyle().fill.resolve(kitten), QColor(Qt::white));
    // The kitten's menu has Say Hi and no Rename or Delete. A user pet's menu has Rename and
    // Delete instead.
    EXPECT_EQ(menuTexts(page->makeMenu(kitten->pet())), (QStringList{"Put Away", "Say Hi"}));

    PetCard* b = card(biscuit);
    EXPECT_TRUE(b->badge()->isHidden());
    EXPECT_EQ(b->desktopButton()->text(), QStringLiteral("Add to desktop"));
    EXPECT_TRUE(b->desktopButton()->buttonStyle().fill.isAccent());
    EXPECT_EQ(menuTexts(page->makeMenu(b->pet())), (QStringList{"Add to Desktop", "Rename…", "Delete…"}));
}

TEST_F(MyPets, ButtonsAndMenuActThroughTheModel)
{
    open();
    // settle lets layout finish, so clickOnScreen hits the button where it is actually drawn.
    settle();
    clickOnScreen(card(biscuit)->desktopButton());
    EXPECT_TRUE(model->activeIDs().contains(biscuit));
    // Being put out is also written to the stored activePets array, not only to the model.
    EXPECT_TRUE(stored("activePets").toArray().contains(biscuit));
    EXPECT_EQ(card(biscuit)->desktopButton()->text(), QStringLiteral("Put away"));

    triggerMenu(page->makeMenu(pet(biscuit)), QStringLiteral("Put Away"));
    EXPECT_FALSE(model->activeIDs().contains(biscuit));

    // "Say Hi" greets the live pet.
    PetController* kitten = model->controller(QStringLiteral("builtin.kitten"));
    ASSERT_NE(kitten, nullptr);
    triggerMenu(page->makeMenu(pet(QStringLiteral("builtin.kitten"))), QStringLiteral("Say Hi"));
    EXPECT_EQ(kitten->state, PetState::wave);

    clickOnScreen(page->newPetButton());
    // The new-pet button switches the model's route rather than opening anything itself.
    EXPECT_EQ(model->route(), Route::create);
}

// A right-click anywhere on a card, its button included, opens the card's
// menu at the pointer; a click on an item there does what it says, and the
// button under the right-click does nothing itself.
TEST_F(MyPets, ARightClickOnACardOpensItsMenuThere)
{
    // Each case names a pet, a spot on its card to right-click, the menu entry to pick, and a
    // check of the result.
    const QString kitten = QStringLiteral("builtin.kitten");
    struct Case {
        const char* what;
        std::function<QString(MyPets&)> pet;
        std::function<std::pair<QWidget*, QPoint>(PetCard*)> at;
        QString item;
        std::function<bool(MyPets&)> done;
    };
    const auto picture = [](PetCard* c) { return std::pair<QWidget*, QPoint>{c, QPoint(c->width() / 2, 40)}; };
    const auto desktopButton = [](PetCard* c) {
        ChunkyButton* b = c->desktopButton();
        return std::pair<QWidget*, QPoint>{b, b->faceRect().center()};
    };
    const auto trash = [](PetCard* c) {
        ChunkyButton* b = c->trashButton();
        return std::pair<QWidget*, QPoint>{b, b->faceRect().center()};
    };
    const Case cases[] = {
        {"the picture, Add to Desktop", [](MyPets& t) { return t.biscuit; }, picture, "Add to Desktop",
         [](MyPets& t) { return t.model->activeIDs().contains(t.biscuit); }},
        {"the desktop button, Add to Desktop", [](MyPets& t) { return t.pepper; }, desktopButton, "Add to Desktop",
         [](MyPets& t) { return t.model->activeIDs().contains(t.pepper); }},
        {"the kitten's button, Say Hi", [kitten](MyPets&) { return kitten; }, desktopButton, "Say Hi",
         [kitten](MyPets& t) { return t.model->controller(kitten)->state == PetState::wave && t.model->activeIDs().contains(kitten); }},
        {"the kitten's picture, Put Away", [kitten](MyPets&) { return kitten; }, picture, "Put Away",
         [kitten](MyPets& t) { return !t.model->activeIDs().contains(kitten); }},
        {"the trash button, Rename…", [](MyPets& t) { return t.biscuit; }, trash, "Rename…",
         [](MyPets& t) { return t.page->renameDialog() && t.page->renameDialog()->field()->text() == "Biscuit" && !t.page->deleteDialog(); }},
        {"the picture, Delete…", [](MyPets& t) { return t.pepper; }, picture, "Delete…",
         [](MyPets& t) { return t.page->deleteDialog() && t.page->deleteDialog()->title().contains("Pepper"); }},
    };
    // Every case opens a fresh page. Afterwards it closes any dialog, takes Biscuit and Pepper off
    // the desktop and puts the kitten back out, so the next case starts from the SetUp state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(open());
        settle();
        const auto [w, at] = c.at(card(c.pet(*this)));
        clickOnScreen(w, at, Qt::RightButton);
        QMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr) << "no menu";
        // The menu's top-left must lie within 2 Manhattan pixels of the global pointer position.
        EXPECT_LE((menu->pos() - w->mapToGlobal(at)).manhattanLength(), 2) << "the menu opens at the pointer";
        EXPECT_TRUE(clickEntry(menu, c.item));
        settle();
        EXPECT_TRUE(c.done(*this));
        // Dialogs are rejected before page.reset, so none is left open over a destroyed page.
        if (page->renameDialog())
            page->renameDialog()->reject();
        if (page->deleteDialog())
            page->deleteDialog()->reject();
        page.reset();
        for (const QString& id : {biscuit, pepper})
            if (model->activeIDs().contains(id))
                model->despawn(id);
        if (!model->activeIDs().contains(kitten))
            model->spawn(kitten);
    }
}

TEST_F(MyPets, RenameOpensWithTheNameAndGoesThroughTheModel)
{
    open();
    // Uses the menu entry, not the card's button, to open the dialog.
    triggerMenu(page->makeMenu(pet(biscuit)), QStringLiteral("Rename…"));
    ChunkyAlert* dialog = page->renameDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Rename pet"));
    EXPECT_TRUE(dialog->message().isEmpty());
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("Biscuit"));
    EXPECT_EQ(dialog->field()->lineEdit()->placeholderText(), QStringLiteral("Name"));
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Rename"));

    // Leading blanks and a trailing tab are trimmed, so the stored name becomes "Crumble".
    dialog->field()->lineEdit()->setText(QStringLiteral("  Crumble\t"));
    pressKey(dialog->field()->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_EQ(page->renameDialog(), nullptr);
    EXPECT_EQ(model->library().pet(biscuit)->name(), QStringLiteral("Crumble"));
    EXPECT_EQ(card(biscuit)->shownName(), PetName::isolated(QStringLiteral("Crumble")));

    // Blanks only: nothing changes. Escape: nothing changes either.
    page->openRename(pet(biscuit));
    page->renameDialog()->field()->lineEdit()->setText(QStringLiteral("   "));
    page->renameDialog()->confirmButton()->click();
    page->openRename(pet(biscuit));
    page->renameDialog()->field()->lineEdit()->setText(QStringLiteral("Other"));
    pressKey(page->renameDialog(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(model->library().pet(biscuit)->name(), QStringLiteral("Crumble"));
}

// The rename dialog as a user answers it: it opens with the name selected in
// the focused field, so typing replaces it; then a key or a click.
TEST_F(MyPets, TheRenameDialogAnswersKeysAndClicks)
{
    // The cases share one pet and run in order, so each expected name depends on the case before
    // it. For example, "   " leaves "Scone" from the row above. From the field, one Tab reaches
    // Cancel and a second Tab reaches Rename.
    enum class Button { none, rename, cancel };
    const struct {
        const char* typed;
        std::vector<Qt::Key> keys;
        Button clicked;
        const char* name;
    } cases[] = {
        {"Crumble", {Qt::Key_Return}, Button::none, "Crumble"},
        {"Scone", {Qt::Key_Enter}, Button::none, "Scone"},
        {"   ", {Qt::Key_Return}, Button::none, "Scone"},
        {"Other", {Qt::Key_Escape}, Button::none, "Scone"},
        {"Tabbed", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}, Button::none, "Tabbed"},
        {"Not this", {Qt::Key_Tab, Qt::Key_Space}, Button::none, "Tabbed"},
        {"Clicked", {}, Button::rename, "Clicked"},
        {"Dropped", {}, Button::cancel, "Clicked"},
    };
    open();
    page->activateWindow();
    ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == page.get(); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        page->openRename(pet(biscuit));
        // A QPointer turns null when the dialog is destroyed, which is how the check below sees
        // that it closed.
        QPointer<ChunkyAlert> dialog = page->renameDialog();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == dialog; }));
        ASSERT_EQ(QApplication::focusWidget(), dialog->field()->lineEdit());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.typed));
        for (Qt::Key k : c.keys)
            QTest::keyClick(QApplication::focusWidget(), k);
        if (c.clicked != Button::none) {
            ChunkyButton* b = c.clicked == Button::rename ? dialog->confirmButton() : dialog->cancelButton();
            clickOnScreen(b);
        }
        settle();
        EXPECT_EQ(dialog, nullptr) << "the dialog stayed open";
        EXPECT_EQ(model->library().pet(biscuit)->name(), QString::fromUtf8(c.name));
        // A dialog left open is rejected, so the next openRename starts from a clean state.
        if (dialog)
            dialog->reject();
    }
}

TEST_F(MyPets, DeletingAPetOnTheDesktopTakesItOffFirst)
{
    // Pepper is put out first, and live tracks its controller so its destruction can be observed.
    model->togglePet(pepper);
    ASSERT_NE(model->controller(pepper), nullptr);
    QPointer<PetController> live = model->controller(pepper);
    open();
    // The trash button opens the delete dialog directly, with no menu in between.
    click(card(pepper)->trashButton(), QPoint(4, 4));
    ChunkyAlert* dialog = page->deleteDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Delete ") + PetName::isolated(QStringLiteral("Pepper")) + QStringLiteral("?"));
    EXPECT_EQ(dialog->message(), QStringLiteral("This removes the pet for good. It can't be undone."));
    EXPECT_EQ(dialog->confirmButton()->buttonStyle().fill.resolve(dialog), Theme::danger());

    clickOnScreen(dialog->confirmButton());
    settle();
    EXPECT_EQ(live, nullptr) << "the pet stayed on the desktop";
    EXPECT_FALSE(model->activeIDs().contains(pepper));
    EXPECT_FALSE(stored("activePets").toArray().contains(pepper));
    // Confirming also removes the pet's folder from disk, and the card is dropped from the grid,
    // leaving 2 cards.
    EXPECT_FALSE(QDir(petsFolder + "/" + pepper).exists());
    EXPECT_EQ(card(pepper), nullptr);
    EXPECT_EQ(page->shownCards().size(), 2u);

    // Cancel keeps the pet.
    triggerMenu(page->makeMenu(pet(biscuit)), QStringLiteral("Delete…"));
    clickOnScreen(page->deleteDialog()->cancelButton());
    settle();
    EXPECT_TRUE(QDir(petsFolder + "/" + biscuit).exists());
}

TEST_F(MyPets, ReturnInTheDeleteConfirmationKeepsThePet)
{
    open();
    page->activateWindow();
    ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == page.get(); }));
    // Returns nullptr if no dialog appears or it never becomes the active window, so the callers'
    // ASSERT stops the test instead of sending keys to the page.
    const auto confirmation = [this]() -> QWidget* {
        click(card(biscuit)->trashButton(), QPoint(4, 4));
        ChunkyAlert* dialog = page->deleteDialog();
        if (!dialog || !waitFor([dialog] { return QApplication::activeWindow() == dialog; }))
            return nullptr;
        return dialog;
    };
    const auto key = [](int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); };

    // Return, also once Tab has moved the focus to Delete.
    for (int tabs : {0, 1}) {
        QWidget* dialog = confirmation();
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < tabs; ++i)
            key(Qt::Key_Tab);
        key(Qt::Key_Return);
        settle();
        EXPECT_EQ(page->deleteDialog(), nullptr) << tabs << " tabs: Return cancels";
        EXPECT_TRUE(QDir(petsFolder + "/" + biscuit).exists()) << tabs << " tabs";
    }

    // The focus starts on "Cancel"; Delete takes its own Tab and Space.
    ASSERT_NE(confirmation(), nullptr);
    ChunkyAlert* alert = page->deleteDialog();
    EXPECT_EQ(QApplication::focusWidget(), alert->cancelButton());
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), alert->confirmButton());
    key(Qt::Key_Space);
    settle();
    EXPECT_FALSE(QDir(petsFolder + "/" + biscuit).exists());
}

TEST_F(MyPets, FollowsChangesMadeOutsideThePageAtOnce)
{
    open();
    // No settle before these checks: toggling and despawning through the model update the cards
    // synchronously.
    model->togglePet(biscuit); // as from the tray
    EXPECT_TRUE(card(biscuit)->onDesktop());
    EXPECT_FALSE(card(biscuit)->badge()->isHidden());
    EXPECT_EQ(card(biscuit)->desktopButton()->text(), QStringLiteral("Put away"));
    model->despawn(QStringLiteral("builtin.kitten")); // as from the pet's own menu
    EXPECT_FALSE(card(QStringLiteral("builtin.kitten"))->onDesktop());

    // Adding a pet needs settle before the new card appears. It is appended last and starts on the
    // desktop.
    model->addPet(PixelImage(6, 6, RGBA{200, 10, 10, 255}), QStringLiteral("Newcomer"));
    settle();
    ASSERT_EQ(page->shownCards().size(), 4u);
    EXPECT_EQ(page->shownCards().back()->pet()->name(), QStringLiteral("Newcomer"));
    EXPECT_TRUE(page->shownCards().back()->onDesktop());
}

TEST_F(MyPets, LongNamesAreIsolatedAndElidedWithoutWideningTheCard)
{
    // The name is 300 wide letters followed by a direction-override character and a short tail.
    const QString longName = QString(300, QChar(u'W')) + QChar(0x202E) + QStringLiteral("tail");
    model->rename(biscuit, longName);
    open();
    settle();
    PetCard* c = card(biscuit);
    const int width = c->width();
    const QString shown = c->shownName();
    // The shown name must be wrapped in the isolate marks, contain an ellipsis and be under 60
    // characters. The card must keep Pepper's width, and its size hint must not ask for more.
    EXPECT_TRUE(shown.startsWith(QChar(0x2068)));
    EXPECT_TRUE(shown.endsWith(QChar(0x2069)));
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LT(shown.size(), 60);
    EXPECT_EQ(c->width(), card(pepper)->width());
    EXPECT_LE(c->sizeHint().width(), width);
}

// A tab in a name would push the rest of it to a tab stop.
TEST_F(MyPets, ControlCharactersInANameShowAsSpaces)
{
    // The tab and the trailing newline each become one space, which gives "Bis cuit " inside the
    // isolate marks.
    model->rename(biscuit, QStringLiteral("Bis\tcuit\n"));
    open();
    settle();
    EXPECT_EQ(card(biscuit)->shownName(), QChar(0x2068) + QStringLiteral("Bis cuit ") + QChar(0x2069));
}

TEST_F(MyPets, TabReachesEveryControl)
{
    open();
    page->activateWindow();
    ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == page.get(); }));
    // Starts from the new-pet button and tabs until the focus comes back to a widget already
    // reached. The cap of 20 presses bounds the loop; the default page has 7 focusable controls.
    page->newPetButton()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> reached;
    for (int i = 0; i < 20 && !reached.contains(QApplication::focusWidget()); ++i) {
        reached << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(reached.contains(page->searchField()->lineEdit()));
    // Every card's desktop button must be reached, and its trash button too where it has one.
    for (PetCard* c : page->shownCards()) {
        EXPECT_TRUE(reached.contains(c->desktopButton()));
        if (c->trashButton()) {
            EXPECT_TRUE(reached.contains(c->trashButton()));
        }
    }
}

} // namespace
} // namespace zumbly::testing

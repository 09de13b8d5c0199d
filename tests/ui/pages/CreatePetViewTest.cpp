// The create-pet page as drawn: what the drop zone holds, the status line's
// colour, the button, the photo check, drags and the size picker.
#include "ui/UiFixture.h"

#include "sprites/PhotoPetError.h"
#include "ui/MainWindowController.h"
#include "ui/RootView.h"
#include "ui/look/ChunkyButton.h"
#include "ui/look/ChunkyField.h"
#include "ui/pages/CreatePetView.h"
#include "ui/look/Theme.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QTest>

namespace zumbly::testing {
namespace {

// A plain 20×20 red square. The fake converter below ignores the pixels, so any image will do as a
// photo. The drop, Tab and file-dialog tests also save it to disk as a photo file.
QImage photo()
{
    QImage image(20, 20, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    return image;
}

// Background work that runs when the test says so.
struct Held {
    // Jobs the page hands to its scheduler. They are queued here and run only when finishAll is
    // called, so each test decides when background work ends.
    std::vector<std::function<void()>> tasks;
    // When true, every conversion throws noSubject, so the page goes through its failure path.
    bool fail = false;
    // The returned lambdas capture this. The fixture declares page after held, so the page is
    // destroyed first and never calls into a dead Held.
    CreatePetState::Work work()
    {
        return {[this](std::function<void()> t) { tasks.push_back(std::move(t)); },
                [this](const QImage&, int side) -> PixelImage {
                    if (fail)
                        throw PhotoPetError(PhotoPetError::Kind::noSubject);
                    // The sprite is as wide as the requested side, so a test can read the chosen
                    // detail from its width (chunky gives 24).
                    return PixelImage(side, 12, RGBA{200, 120, 40, 255});
                }};
    }
    // Runs one round of queued work. Queued results reach the page only through the event loop, so
    // processEvents delivers them. A follow-up job queued from that delivery (a read queuing its
    // conversion) waits for the next call.
    void finishAll()
    {
        for (auto& t : tasks)
            t();
        tasks.clear();
        // Without this the results of the tasks just run would not yet reach the page when the
        // test checks it.
        QApplication::processEvents();
    }
};

// Drives a shown CreatePetView with held background work. The state and the drawing can then be
// checked at each stage.
struct CreatePetViewTest : UiFixture {
    Held held;
    std::unique_ptr<CreatePetView> page;

    void SetUp() override
    {
        UiFixture::SetUp();
        makeApp();
        model->load();
        page = std::make_unique<CreatePetView>(*model, held.work());
        page->resize(800, 600);
        page->show();
        // visibility checks such as photoCheck()->isVisible() only mean something once the window
        // is really shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        page.reset();
        UiFixture::TearDown();
    }
    // The status line's colour is read from its palette's WindowText role. The tests compare it
    // with Theme::danger or Theme::muted.
    QColor statusColour() const { return page->statusLabel()->palette().color(QPalette::WindowText); }
};

TEST_F(CreatePetViewTest, EachStageOfThePage)
{
    using Zone = CreatePetView::ZoneContent;
    enum class Stage { empty, converting, sprite, failed, failedThenRetrying, failedThenReadingAnother };
    struct Case {
        Stage stage;
        const char* name;
        Zone zone;
        bool photoCheck;
        bool danger;
        bool button;
    } const cases[] = {
        {Stage::empty, "Rex", Zone::invitation, false, false, false},
        {Stage::converting, "Rex", Zone::spinner, true, false, false},
        {Stage::sprite, "Rex", Zone::preview, true, false, true},
        {Stage::sprite, "  ", Zone::preview, true, false, false},
        {Stage::failed, "Rex", Zone::invitation, true, true, false},
        {Stage::failedThenRetrying, "Rex", Zone::spinner, true, false, false},
        // The earlier photo's error and thumbnail go while the next is read.
        {Stage::failedThenReadingAnother, "Rex", Zone::spinner, false, false, false},
    };
    const QString another = testRoot() + "/another.png";
    ASSERT_TRUE(photo().save(another));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.stage)) + " " + c.name);
        // Assigning a fresh Held clears leftover tasks and the fail flag. The object keeps its
        // address, so lambdas bound to it stay valid.
        held = {};
        held.fail = c.stage >= Stage::failed;
        // A new page for every case, so no photo, job count or error carries over. Assigning to
        // page destroys the previous one.
        page = std::make_unique<CreatePetView>(*model, held.work());
        page->show();
        // The name is set through the line edit, as a user would type it. The next line checks
        // that the view passes it on to the state.
        page->nameField()->lineEdit()->setText(c.name); // as typed
        EXPECT_EQ(page->state().name(), c.name);
        if (c.stage != Stage::empty)
            page->state().setPhoto(photo(), std::nullopt);
        // The converting stage leaves its job queued, so the zone still shows the spinner.
        if (c.stage != Stage::empty && c.stage != Stage::converting)
            held.finishAll();
        // A new size retries the kept photo. Its job stays queued, so the zone shows the spinner
        // and the failure colour is gone.
        if (c.stage == Stage::failedThenRetrying)
            page->state().setDetail(PixelDetail::chunky);
        // Reading another file queues a read job. Until it runs, the old error and thumbnail are
        // hidden and the photo check goes away.
        if (c.stage == Stage::failedThenReadingAnother)
            page->state().takePhotoFile(another);
        EXPECT_EQ(page->zoneContent(), c.zone);
        EXPECT_EQ(page->photoCheck()->isVisible(), c.photoCheck);
        EXPECT_EQ(page->statusLabel()->text(), page->state().status());
        EXPECT_EQ(statusColour(), c.danger ? Theme::danger() : Theme::muted());
        EXPECT_EQ(page->createButton()->isEnabled(), c.button);
    }
}

TEST_F(CreatePetViewTest, DragHighlightsTheZoneAndDropLoads)
{
    const QString path = testRoot() + "/pepper.png";
    ASSERT_TRUE(photo().save(path));
    DropZone* zone = page->dropZone();
    QMimeData file, words;
    file.setUrls({QUrl::fromLocalFile(path)});
    words.setText("hello");

    // A drag carrying only text is refused and leaves the zone unhighlighted, in line with
    // CreatePetState::canLoad.
    QDragEnterEvent wordsEnter(QPoint(10, 10), Qt::CopyAction, &words, Qt::LeftButton, {});
    QApplication::sendEvent(zone, &wordsEnter);
    EXPECT_FALSE(wordsEnter.isAccepted());
    EXPECT_FALSE(zone->dropTargeted());

    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &file, Qt::LeftButton, {});
    QApplication::sendEvent(zone, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(zone->dropTargeted());
    QDragLeaveEvent leave;
    QApplication::sendEvent(zone, &leave);
    EXPECT_FALSE(zone->dropTargeted());

    // The drag enters again before the drop, as in a real drag, so the drop follows an accepted
    // enter. The drop then clears the highlight.
    QApplication::sendEvent(zone, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &file, Qt::LeftButton, {});
    QApplication::sendEvent(zone, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(zone->dropTargeted());
    EXPECT_EQ(page->zoneContent(), CreatePetView::ZoneContent::spinner);
    // The first round reads the file. Its delivery queues the conversion, which the second round
    // runs.
    held.finishAll(); // read
    held.finishAll(); // convert
    EXPECT_EQ(page->zoneContent(), CreatePetView::ZoneContent::preview);
    // The name comes from the file's base name: pepper.png gives Pepper.
    EXPECT_EQ(page->nameField()->text(), "Pepper");
}

TEST_F(CreatePetViewTest, PickerSetsTheDetailAndRebuilds)
{
    DetailPicker* picker = page->picker();
    EXPECT_EQ(picker->current(), PixelDetail::classic);
    // A click at the centre of a segment's rectangle picks that size.
    click(picker, picker->segmentRect(PixelDetail::detailed).center());
    EXPECT_EQ(page->state().detail(), PixelDetail::detailed);
    EXPECT_EQ(picker->current(), PixelDetail::detailed);
    // With no photo, changing the size starts no job, so the counter stays 0.
    EXPECT_EQ(page->state().job(), 0); // no photo: nothing to make
    const auto hint = page->findChildren<QLabel*>();
    // The hint for the chosen size is shown in some label, prefixed with a middle dot.
    EXPECT_TRUE(std::any_of(hint.begin(), hint.end(), [](QLabel* l) { return l->text() == u"\u00B7 more detail, smaller pixels"; }));

    page->state().setPhoto(photo(), std::nullopt);
    click(picker, picker->segmentRect(PixelDetail::chunky).center());
    // Job 1 is the photo and job 2 is the switch to chunky. Clicking the same size again adds
    // nothing, so job stays 2.
    click(picker, picker->segmentRect(PixelDetail::chunky).center()); // the same size again: no new conversion
    EXPECT_EQ(page->state().job(), 2);
    held.finishAll();
    // 24 is chunky's maxSide, and the fake converter makes the sprite exactly that wide.
    EXPECT_EQ(page->state().sprite()->width(), 24);
}

TEST_F(CreatePetViewTest, TheOpenPanelShowsItsMessage)
{
    clickOnScreen(page->uploadButton());
    QFileDialog* dialog = page->fileDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const QString message = "Pick a clear photo of your pet (or you!)";
    EXPECT_EQ(dialog->windowTitle(), message);
    EXPECT_TRUE(showsMessage(dialog, message));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "Use Photo");
    // The dialog is closed so it does not outlast the test.
    dialog->reject();
}

// "Create pet" stores the pet and shows the pet list; the page starts over
// when it is shown again.
TEST_F(CreatePetViewTest, CreateButton)
{
    // The page starts on the create route, so the test can check that creating moves the app to
    // the pet list.
    model->setRoute(Route::create);
    // The spaces around the name are trimmed before storing, so the stored pet is named Pepper.
    page->nameField()->lineEdit()->setText(" Pepper ");
    page->state().setPhoto(photo(), std::nullopt);
    held.finishAll();
    ASSERT_TRUE(page->createButton()->isEnabled());
    clickOnScreen(page->createButton());
    EXPECT_EQ(model->route(), Route::myPets);
    EXPECT_TRUE(std::any_of(model->pets().begin(), model->pets().end(), [](const auto& p) { return p->name() == "Pepper"; }));
    // After creating, the field, the zone and the photo check all show the empty page again.
    EXPECT_EQ(page->nameField()->text(), "");
    EXPECT_EQ(page->zoneContent(), CreatePetView::ZoneContent::invitation);
    EXPECT_FALSE(page->photoCheck()->isVisible());
}

// The page in the app's own window under its main menu, used from the
// keyboard and the menu bar; photos are read and converted for real.
struct CreatePetInWindow : UiFixture {
    MainWindowController* controller = nullptr;

    void SetUp() override
    {
        UiFixture::SetUp();
        controller = makeAppInWindow(Route::create);
    }

    // Looks up whichever page the root view shows now. qobject_cast gives null once another route
    // is showing, for example after a pet was created.
    CreatePetView* page() const { return qobject_cast<CreatePetView*>(controller->root()->page()); }
    QLineEdit* nameField() const { return page()->nameField()->lineEdit(); }
    // Where a key press goes: the focused widget, else the window.
    QWidget* focus() const { return QApplication::focusWidget() ? QApplication::focusWidget() : controller->window(); }
    // The page anew, as the sidebar brings it, in the active window (the
    // offscreen platform leaves no window active once a menu closes).
    void reopen()
    {
        // Leaving the create route and coming back gives a fresh page, as the sidebar would.
        model->setRoute(Route::myPets);
        model->setRoute(Route::create);
        settle();
        controller->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    }
    // Real reading and conversion run on other threads, so this waits up to 30 seconds for the
    // page to stop working.
    bool settled() const { return QTest::qWaitFor([this] { return !page()->state().working(); }, 30000); }
    // A menu of the menu bar opened and one of its items chosen, by mouse.
    void choose(const QString& menuTitle, const QString& itemTitle)
    {
        chooseFromMenuBar(controller->window(), menuTitle, itemTitle);
    }
};

// An orange ball on a pale wall: a photo the converter finds a subject in.
QImage ballPhoto(QColor ball = QColor(230, 110, 30))
{
    // The ball colour can be changed, so a second photo differs from the first and its cacheKey
    // changes.
    QImage image(320, 240, QImage::Format_RGBA8888);
    image.fill(QColor(225, 225, 215));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ball);
    p.drawEllipse(QRectF(100, 60, 120, 120));
    return image;
}

// One Ctrl+V and Edit > Paste: a photo on the clipboard goes to the page
// wherever the focus is, text goes to the focused name field.
TEST_F(CreatePetInWindow, CtrlVAndEditPasteTakeAPhotoAndLeaveTextToTheField)
{
    const QString file = testRoot() + "/biscuit.png";
    ASSERT_TRUE(ballPhoto().save(file));
    enum class Via { keys, menu };
    struct Case {
        const char* what;
        bool inNameField;
        bool photoAlreadyIn; // "Change photo" has taken the Paste button's place
        std::function<void(QMimeData*)> fill;
        bool taken;
        QString name;
    } const cases[] = {
        {"image data, nothing focused", false, false, [](QMimeData* m) { m->setImageData(ballPhoto()); }, true, ""},
        {"image data, in the name field", true, false, [](QMimeData* m) { m->setImageData(ballPhoto()); }, true, ""},
        {"image file and its path as text, in the name field", true, false,
         [&](QMimeData* m) {
             m->setUrls({QUrl::fromLocalFile(file)});
             m->setText(file);
         },
         true, "Biscuit"},
        {"text, in the name field", true, false, [](QMimeData* m) { m->setText("Rex"); }, false, "Rex"},
        {"another image with a photo in", false, true, [](QMimeData* m) { m->setImageData(ballPhoto(Qt::blue)); }, true, ""},
    };
    // Each case runs twice, once through the shortcut and once through the menu, on a fresh page
    // each time.
    for (const Via via : {Via::keys, Via::menu}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (via == Via::keys ? ", Ctrl+V" : ", Edit > Paste"));
            ASSERT_NO_FATAL_FAILURE(reopen());
            if (c.photoAlreadyIn) {
                page()->state().setPhoto(ballPhoto(), std::nullopt);
                ASSERT_TRUE(settled());
                ASSERT_EQ(page()->zoneContent(), CreatePetView::ZoneContent::preview) << page()->state().status().toStdString();
            }
            // The focus is put either in the name field or on nothing at all. The check below
            // confirms which one holds.
            if (c.inNameField)
                QTest::mouseClick(nameField(), Qt::LeftButton);
            else if (QWidget* w = QApplication::focusWidget())
                w->clearFocus();
            ASSERT_EQ(nameField()->hasFocus(), c.inNameField);
            // QClipboard::setMimeData takes ownership of the data, so it is made with new and
            // never deleted here.
            auto* data = new QMimeData;
            c.fill(data);
            QGuiApplication::clipboard()->setMimeData(data);
            // A new photo replaces the image, so a changed cacheKey shows that the paste was
            // taken.
            const qint64 before = page()->state().photo().cacheKey();

            if (via == Via::keys)
                QTest::keyClick(focus(), Qt::Key_V, Qt::ControlModifier);
            else
                choose("Edit", "Paste");
            // Work starts at once only when an image is taken: reading or converting is then under
            // way.
            EXPECT_EQ(page()->state().working(), c.taken);
            ASSERT_TRUE(settled());
            EXPECT_EQ(page()->state().photo().cacheKey() != before, c.taken) << page()->state().status().toStdString();
            // In the plain-text case, Rex lands in the field. With a file plus its path as text,
            // the field gets the name from the file name, not the path.
            EXPECT_EQ(nameField()->text(), c.name);
        }
    }
}

// Ctrl+Return creates the pet from wherever the focus is, as long as the
// button could be pressed.
TEST_F(CreatePetInWindow, CtrlReturnCreatesWhenTheButtonCould)
{
    enum class Focus { nothing, picker, button };
    const struct {
        const char* what;
        QString name;
        bool converting;
        Focus focus;
        bool created;
    } cases[] = {
        {"nothing focused", "Rex", false, Focus::nothing, true},
        {"the picker focused", "Rex", false, Focus::picker, true},
        {"the button focused", "Rex", false, Focus::button, true},
        {"a blank name", "  ", false, Focus::nothing, false},
        {"while converting", "Rex", true, Focus::nothing, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(reopen());
        // The name is typed key by key into the focused field.
        QTest::mouseClick(nameField(), Qt::LeftButton);
        QTest::keyClicks(focus(), c.name);
        page()->state().setPhoto(ballPhoto(), std::nullopt);
        // In the converting case the test does not wait, so Ctrl+Return arrives while the real
        // conversion is still running.
        if (!c.converting) {
            ASSERT_TRUE(settled());
        }
        if (c.focus == Focus::nothing) {
            // Clicking the name field gave it focus, so there is always a focused widget to clear
            // here.
            QApplication::focusWidget()->clearFocus();
        } else {
            (c.focus == Focus::picker ? static_cast<QWidget*>(page()->picker()) : page()->createButton())->setFocus(Qt::TabFocusReason);
        }
        const size_t before = model->pets().size();
        QTest::keyClick(focus(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(model->pets().size(), before + (c.created ? 1 : 0));
        EXPECT_EQ(model->route(), c.created ? Route::myPets : Route::create);
        // page() is null after a create, because the route is then the pet list.
        if (page()) { // still on the page: let a conversion end before the next case
            ASSERT_TRUE(settled());
        }
    }
}

// Every stop of the Tab chain is a control that shows it has the focus; the
// page's scroll area, which shows none, is not one.
TEST_F(CreatePetInWindow, TabStopsOnlyAtControls)
{
    QTest::mouseClick(nameField(), Qt::LeftButton);
    // Thirty presses are enough to go round the whole Tab chain more than once.
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(focus(), Qt::Key_Tab);
        ASSERT_EQ(qobject_cast<QAbstractScrollArea*>(QApplication::focusWidget()), nullptr)
            << "after " << i + 1 << " Tabs";
    }
}

// The pixel-size picker is in the Tab chain; the arrow keys move within it.
TEST_F(CreatePetInWindow, TabReachesThePixelSizePickerAndArrowsMoveWithinIt)
{
    DetailPicker* picker = page()->picker();
    QTest::mouseClick(nameField(), Qt::LeftButton);
    // Pressing Tab stops as soon as the picker has focus. The 20-press limit ends the loop if it
    // never does.
    for (int i = 0; i < 20 && QApplication::focusWidget() != picker; ++i)
        QTest::keyClick(focus(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), picker);

    // Starting from classic, Right and Down move toward detailed and Left and Up toward chunky. At
    // either end the choice stays put instead of wrapping.
    const std::pair<Qt::Key, PixelDetail::Value> steps[] = {
        {Qt::Key_Right, PixelDetail::detailed}, {Qt::Key_Right, PixelDetail::detailed}, {Qt::Key_Left, PixelDetail::classic},
        {Qt::Key_Up, PixelDetail::chunky},      {Qt::Key_Left, PixelDetail::chunky},    {Qt::Key_Down, PixelDetail::classic},
    };
    for (const auto& [key, detail] : steps) {
        QTest::keyClick(focus(), key);
        EXPECT_EQ(page()->state().detail(), detail) << QKeySequence(key).toString().toStdString();
        EXPECT_EQ(picker->current(), detail);
    }
    // Tab still leaves the picker, so the arrow keys do not trap the focus.
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), picker);
}

} // namespace
} // namespace zumbly::testing

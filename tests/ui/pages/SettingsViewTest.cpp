// The settings page, its message and sound rows, over the standard store in
// memory (also what Settings::shared reads, as in the app) and a model with
// the kitten on the desktop.
#include "ui/UiFixture.h"

#include "support/RedPixels.h"
#include "support/Fifo.h"
#include "support/SoundFiles.h"
#include "support/Waiting.h"

#include "pets/PetController.h"
#include "platform/LoginItem.h"
#include "store/Settings.h"
#include "store/Sound.h"
#include "kit/update/UpdateSettingsView.h"
#include "ui/look/AccentSwatch.h"
#include "ui/look/ChunkyButton.h"
#include "ui/look/ChunkyCard.h"
#include "ui/look/ChunkyField.h"
#include "ui/look/ChunkyPicker.h"
#include "ui/look/ChunkySlider.h"
#include "ui/look/ChunkyStepper.h"
#include "ui/look/ChunkySwitch.h"
#include "ui/look/ChunkyTextEditor.h"
#include "ui/pages/MessageRow.h"
#include "ui/pages/SettingsRow.h"
#include "ui/pages/SettingsView.h"
#include "ui/pages/SoundRow.h"

#include "platform/SystemSounds.h"
#include "platform/UserText.h"
#include "ui/look/Theme.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace zumbly::testing {
namespace {

// Sends a single key press, with no release, straight to `w` through QApplication::sendEvent, so
// it reaches that widget whatever holds the focus. SwitchedOffRowsAreDimmedAndTakeNoInput uses
// this to type into a line edit that is disabled.
void pressKey(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

// The text the page's sound line shows while no import error stands. The import test expects it
// back once a later import succeeds.
const QString kDefaultHint = QStringLiteral("Add your own sound with Add file: MP3, WAV, M4A or AIFF, up to 3 MB.");

// Each test below calls open() itself, so it can seed the store before the page reads it.
struct SettingsPage : UiFixture {
    // Settings over the fixture's `standard` store. SetUp installs it as Settings::shared, so the
    // page and the tests read and write the same keys.
    Settings standardSettings{standard};
    std::unique_ptr<SettingsView> page;
    // Each prompt the page hands to the chooser, in order; tests compare it with the row's
    // expected "Pick a sound for …" text.
    QStringList chooserMessages;
    QString chosenFile; // what the open dialog returns; "" cancels

    void SetUp() override
    {
        UiFixture::SetUp();
        // Imported sounds are copied into Sound::customFolder, so a file left by an earlier test
        // would otherwise already show as a choice; AddingAFileCopiesPicksAndPlaysIt checks that
        // no file choice exists yet.
        QDir(Sound::customFolder()).removeRecursively(); // also when one process runs several tests
        Settings::setShared(&standardSettings);
        // Replaces the open dialog for every SoundRow: the lambda logs the prompt and answers with
        // chosenFile, so an empty chosenFile acts as a cancel. Tests that need the real dialog set
        // the chooser back to nullptr.
        SoundRow::setFileChooser([this](QWidget*, const QString& message) {
            chooserMessages << message;
            return chosenFile;
        });
        // The shared settings and the chooser are in place before makeApp, so whatever it builds
        // finds them already set.
        makeApp();
        model->load(); // the kitten comes out
    }
    void TearDown() override
    {
        // The page was built over *model, so it is destroyed before the fixture tears down. The
        // chooser is then cleared, so no later test reaches this fixture's lambda through its
        // captured `this`.
        page.reset();
        SoundRow::setFileChooser(nullptr);
        UiFixture::TearDown();
    }
    void open()
    {
        // A fresh page on each call; in the looping tests the assignment destroys the page of the
        // earlier call only after the new one is built.
        page = std::make_unique<SettingsView>(*model);
        page->resize(900, 3000);
        page->show();
        // An ASSERT in a void helper returns only from open(), so the loops wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the whole test there.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        settle();
    }
    template <class T> T* control(const QString& name)
    {
        // Looks up a descendant by object name. EXPECT rather than ASSERT lets the test go on,
        // with the name in the failure message, and the caller then receives nullptr.
        T* w = page->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // The rows are named by their store keys, which the tests also write as literals such as
    // "msg.hi" and "snd.wake".
    MessageRow* messageRow(PetEvent e) { return control<MessageRow>(Settings::messageKey(e)); }
    SoundRow* soundRow(PetEvent e) { return control<SoundRow>(Settings::soundKey(e)); }
    // The raw stored JSON, independent of what the page shows. A missing key reads as
    // QJsonValue::Undefined, as the phrasesText check at the end of the Tab test expects.
    QJsonValue value(const QString& key) const { return standard.value(key); }
    // Chooses the picker entry with this title, as a user would: a click on
    // the picker, then one on the entry in its menu.
    static void choose(ChunkyPicker* picker, const QString& title)
    {
        // The click lands a third of the way across and halfway down the picker, and it is
        // delivered on screen, so whatever is drawn on top at that spot receives it.
        clickOnScreen(picker, QPoint(picker->width() / 3, picker->height() / 2));
        QMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr) << "no menu opened";
        ASSERT_TRUE(clickEntry(menu, title)) << "no entry " << title.toStdString();
        // Waits for the popup to close, so that the next key or click goes to the page and not to
        // the menu.
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); })) << "the menu stayed open";
    }
    // A key as the keyboard sends it: to the open menu, else to the focus.
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // An open menu takes the keyboard while it is up, so it gets the key first. With neither a
        // popup nor a focus widget, the ASSERT ends this helper.
        QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
        ASSERT_NE(to, nullptr) << "nothing takes the key";
        QTest::keyClick(to, k, modifiers);
    }
    // Makes the page the active window and gives `w` the focus, as a click
    // into it would.
    bool activate(QWidget* w)
    {
        page->activateWindow();
        // Activation arrives through the window system later, so it is awaited. The helper returns
        // false if the page never becomes active or if the focus does not land on `w`.
        if (!waitFor([this] { return QApplication::activeWindow() == page.get(); }))
            return false;
        w->setFocus(Qt::MouseFocusReason);
        return QApplication::focusWidget() == w;
    }
    // Types text into a message row's field as the keyboard would.
    static void type(MessageRow* row, const QString& text) { row->field()->lineEdit()->insert(text); }
    QString soundFolder() const { return Sound::customFolder(); }
    QString writeSound(const QString& name, qint64 bytes)
    {
        // Files to pick are written under testRoot in a "picked" folder, apart from
        // Sound::customFolder, so that an import's copy can be told from its source.
        const QString dir = testRoot() + QStringLiteral("/picked");
        QDir().mkpath(dir);
        QFile f(dir + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file comes out at exactly `bytes` in size, as AddingAFileCopiesPicksAndPlaysIt
        // checks with 3000. For example, writeSound("big.wav", 3000001) makes a file one byte over
        // 3,000,000.
        f.write(silentWav(bytes));
        // The full path, which is what the chooser hands back to the row.
        return f.fileName();
    }
    // How big the kitten on the desktop is drawn.
    std::pair<double, double> kittenSize()
    {
        // px and u are read straight from the controller, so the pair can be compared before and
        // after a call to applySize.
        PetController* c = model->controller(QStringLiteral("builtin.kitten"));
        return {c->px, c->u};
    }
};

TEST_F(SettingsPage, ControlFacesEndAtOneEdgeAndTheUpdatesCardHoldsJustTheForm)
{
    open();
    // Buttons and pickers keep room for their shadows; their faces, like the
    // switches and the stepper, end at the cards' inset.
    std::vector<QWidget*> trailing;
    // The page's plain rows, to which the loop below adds each message row's Reset and each sound
    // row's Add file.
    for (const char* name : {"sizePercent", "roam", "napAfter", "hidden", "login", "bubbles", "sounds", "volume", "accent"})
        trailing.push_back(control<QWidget>(QString::fromLatin1(name)));
    for (PetEvent e : PetEvent::allCases()) {
        // drop has no message row (SwitchedOffRowsAreDimmedAndTakeNoInput finds none), so it has
        // no Reset button.
        if (e != PetEvent::drop)
            trailing.push_back(messageRow(e)->resetButton());
        trailing.push_back(soundRow(e)->addButton());
    }
    // The right end of a control's face in page coordinates: its width less the shadow room
    // SettingsRow reserves for it, mapped from the control's own origin.
    const auto faceRight = [&](QWidget* w) { return w->mapTo(page.get(), QPoint(w->width() - SettingsRow::shadowRoom(w), 0)).x(); };
    // Every control is compared with the first one, and a control that differs names itself and
    // its class in the failure.
    const int edge = faceRight(trailing.front());
    for (QWidget* w : trailing)
        EXPECT_EQ(faceRight(w), edge) << w->objectName().toStdString() << " " << w->metaObject()->className();
    // Between a sound row's controls, 10 from face to face.
    SoundRow* row = soundRow(PetEvent::hi);
    // geometry().right() is the picker's last pixel column, so adding 1 gives its right end, and
    // subtracting the shadow room gives the end of its face. For example, a picker from x 100 to
    // 299 with 4 of shadow room ends its face at 296, so Play must start at 306.
    EXPECT_EQ(row->playButton()->x() - (row->picker()->geometry().right() + 1 - SettingsRow::shadowRoom(row->picker())), 10);

    // The card is the kit's form inset 16, its own background filling it:
    // no blank below the form.
    auto* form = page->findChild<quorix::UpdateSettingsView*>();
    ASSERT_NE(form, nullptr);
    // The card is found as the form's direct parent widget.
    auto* card = qobject_cast<ChunkyPanel*>(form->parentWidget());
    ASSERT_NE(card, nullptr);
    // The form sits 16 in on every side: a card rect of (0, 0, 400, 200) would need the form at
    // (16, 16, 368, 168).
    EXPECT_EQ(QRectF(form->geometry()), card->cardRect().adjusted(16, 16, -16, -16));
    // The form is at its minimum height, so the card is no taller than the form needs.
    EXPECT_EQ(form->height(), quorix::UpdateSettingsView::kMinHeight);
}

TEST_F(SettingsPage, StepperMovesTheStoredSizeAndResizesThePets)
{
    // Each case seeds the stored size, presses minus (-1) or plus (+1), then checks the stored
    // value and the text shown.
    const struct {
        double stored;
        int direction;
        double after;
        const char* shown;
    } cases[] = {
        {50, -1, 50, "50%"}, {200, +1, 200, "200%"}, {55, -1, 50, "50%"},
        {55, +1, 65, "65%"}, {300, -1, 290, "290%"}, {300, +1, 200, "200%"},
    };
    // As the cases trace, steps are 10. Minus stops at 50, so 55 goes to 50 and not 45. Plus stops
    // at 200, so 200 stays and 300 drops to 200. Minus from 300 gives 290.
    open();
    auto* stepper = control<ChunkyStepper>("sizePercent");
    for (const auto& c : cases) {
        // The store is written directly while the page is open, and the press then steps from this
        // value, not from what the stepper showed before.
        standard.setValue("sizePercent", c.stored);
        (c.direction < 0 ? stepper->minusButton() : stepper->plusButton())->click();
        EXPECT_EQ(value("sizePercent").toDouble(), c.after) << c.stored << " " << c.direction;
        EXPECT_EQ(stepper->text(), c.shown);
        // The pet was resized from the stored value, also where the press
        // left it as it was (each case ends at another size than the last).
        const auto drawn = kittenSize();
        model->controller("builtin.kitten")->applySize();
        EXPECT_EQ(kittenSize(), drawn) << c.stored << " " << c.direction;
    }
}

TEST_F(SettingsPage, EachControlWritesItsKeyAtOnce)
{
    open();
    // Wander defaults to on, so one click stores false; Speech bubbles and Sound effects below are
    // likewise on at first.
    control<ChunkySwitch>("roam")->click();
    EXPECT_EQ(value("roam"), QJsonValue(false));
    // napAfter is stored as a number of minutes: "Never" as 0 and "After 15 minutes" as 15.
    choose(control<ChunkyPicker>("napAfter"), "Never");
    EXPECT_EQ(value("napAfter"), QJsonValue(0));
    choose(control<ChunkyPicker>("napAfter"), "After 15 minutes");
    EXPECT_EQ(value("napAfter"), QJsonValue(15));
    control<ChunkySwitch>("bubbles")->click();
    EXPECT_EQ(value("bubbles"), QJsonValue(false));
    control<ChunkySwitch>("sounds")->click();
    EXPECT_EQ(value("sounds"), QJsonValue(false));

    auto* volume = control<ChunkySlider>("volume");
    // End takes the slider to its top, stored as 1 and labelled 100% in the row's subtitle label.
    pressKey(volume, Qt::Key_End);
    EXPECT_EQ(value("volume"), QJsonValue(1));
    EXPECT_EQ(volume->parentWidget()->findChild<QLabel*>("subtitle")->text(), "100%");

    auto* thoughts = control<ChunkyTextEditor>("phrasesText");
    // The whole text is replaced through the editor, and the page stores it exactly as it now
    // reads.
    thoughts->editor()->selectAll();
    thoughts->editor()->insertPlainText("one\n\ntwo");
    EXPECT_EQ(value("phrasesText"), QJsonValue("one\n\ntwo")) << "blank lines stay in the stored text";

    const auto swatches = control<QWidget>("accent")->findChildren<AccentSwatch*>();
    // Six swatches; a click on index 3 stores that swatch's colour as an integer and moves the
    // selection off the first swatch.
    ASSERT_EQ(swatches.size(), 6);
    swatches[3]->click();
    EXPECT_EQ(value("accent").toInteger(), 0x8EC9FF);
    EXPECT_TRUE(swatches[3]->isSelected());
    EXPECT_FALSE(swatches[0]->isSelected());
}

// Each control takes a click where it is drawn, delivered to the window as
// the mouse would: what lies on top there gets it.
TEST_F(SettingsPage, EachControlTakesAClickWhereItIsDrawn)
{
    // The point to click: for a ChunkyButton the centre of its face, which leaves out the shadow
    // room, otherwise the widget's centre.
    const auto face = [](QWidget* w) {
        auto* button = qobject_cast<ChunkyButton*>(w);
        return button ? button->faceRect().center() : w->rect().center();
    };
    // `before` changes the store ahead of open(), `at` picks the widget and point once the page
    // exists, and `done` checks the outcome after the click.
    struct Case {
        const char* what;
        std::function<void(SettingsPage&)> before;
        std::function<std::pair<QWidget*, QPoint>(SettingsPage&)> at;
        std::function<bool(SettingsPage&)> done;
    };
    const auto none = [](SettingsPage&) {};
    // Returns a lookup rather than a widget, since each case's page is only built inside the loop.
    const auto centreOf = [face](const char* name) {
        return [face, name](SettingsPage& t) {
            QWidget* w = t.control<QWidget>(QString::fromLatin1(name));
            return std::pair{w, face(w)};
        };
    };
    const auto stored = [](const char* key, QJsonValue v) {
        return [key, v](SettingsPage& t) { return t.value(QString::fromLatin1(key)) == v; };
    };
    const Case cases[] = {
        {"Wander around", none, centreOf("roam"), stored("roam", false)},
        {"Speech bubbles", none, centreOf("bubbles"), stored("bubbles", false)},
        {"Sound effects", none, centreOf("sounds"), stored("sounds", false)},
        {"Open at login", none, centreOf("login"), [](SettingsPage&) { return LoginItem::isEnabled(); }},
        {"Hide all", none, centreOf("hidden"), [](SettingsPage& t) { return t.model->hidden(); }},
        {"the stepper's minus", none,
         [](SettingsPage& t) {
             auto* s = t.control<ChunkyStepper>("sizePercent");
             // Half a button width in from the left edge is the middle of the minus button. From
             // the default of 100 this steps to 90; plus, half a width in from the right, gives
             // 110.
             return std::pair<QWidget*, QPoint>{s, QPoint(ChunkyStepper::kButtonWidth / 2, s->height() / 2)};
         },
         stored("sizePercent", 90)},
        {"the stepper's plus", none,
         [](SettingsPage& t) {
             auto* s = t.control<ChunkyStepper>("sizePercent");
             return std::pair<QWidget*, QPoint>{s, QPoint(s->width() - ChunkyStepper::kButtonWidth / 2, s->height() / 2)};
         },
         stored("sizePercent", 110)},
        {"a swatch", none,
         [](SettingsPage& t) {
             AccentSwatch* s = t.control<QWidget>("accent")->findChildren<AccentSwatch*>().value(2);
             return std::pair<QWidget*, QPoint>{s, s->rect().center()};
         },
         [](SettingsPage& t) { return t.value("accent").toInteger() == 0xFF9EB5; }},
        {"the volume at three quarters", none,
         [](SettingsPage& t) {
             auto* v = t.control<ChunkySlider>("volume");
             // The knob's centre runs from kKnob/2 to width - kKnob/2, so three quarters of the
             // way is kKnob/2 + 0.75 × (width − kKnob). With a width of 200 and a kKnob of 20 that
             // is x = 145, and the stored value is checked within 0.01.
             const int x = qRound(ChunkySlider::kKnob / 2 + 0.75 * (v->width() - ChunkySlider::kKnob));
             return std::pair<QWidget*, QPoint>{v, QPoint(x, v->height() / 2)};
         },
         [](SettingsPage& t) { return std::abs(t.value("volume").toDouble() - 0.75) < 0.01; }},
        {"Reset on an edited message", [](SettingsPage& t) { t.standard.setValue("msg.hi", "x"); },
         [face](SettingsPage& t) {
             // "x" differs from the default message, so Reset is enabled, and the click restores
             // and stores the default.
             QWidget* w = t.messageRow(PetEvent::hi)->resetButton();
             return std::pair{w, face(w)};
         },
         [](SettingsPage& t) { return t.value("msg.hi") == QJsonValue(PetEvent(PetEvent::hi).defaultMessage()); }},
        {"a sound's play button", none,
         [face](SettingsPage& t) {
             // player records each play; exactly one entry means the click played the row's sound
             // once.
             QWidget* w = t.soundRow(PetEvent::hi)->playButton();
             return std::pair{w, face(w)};
         },
         [](SettingsPage& t) { return t.player.played.size() == 1; }},
        {"Play in a row dimmed by Sound effects off", [](SettingsPage& t) { t.standard.setValue("sounds", false); },
         [face](SettingsPage& t) {
             // Sound effects off dims and disables the row, so the click lands on Play and nothing
             // is played.
             QWidget* w = t.soundRow(PetEvent::hi)->playButton();
             return std::pair{w, face(w)};
         },
         [](SettingsPage& t) { return t.player.played.empty(); }},
        {"Reset in a row dimmed by Speech bubbles off",
         [](SettingsPage& t) {
             // The edited text would enable Reset, but Speech bubbles off disables the row, so "x"
             // stays stored.
             t.standard.setValue("msg.hi", "x");
             t.standard.setValue("bubbles", false);
         },
         [face](SettingsPage& t) {
             QWidget* w = t.messageRow(PetEvent::hi)->resetButton();
             return std::pair{w, face(w)};
         },
         stored("msg.hi", "x")},
        {"a sound's Add file", none,
         [face](SettingsPage& t) {
             // The chooser's prompt names the row's event, “Cry” for PetEvent::cry.
             QWidget* w = t.soundRow(PetEvent::cry)->addButton();
             return std::pair{w, face(w)};
         },
         [](SettingsPage& t) { return t.chooserMessages == QStringList{QString::fromUtf8("Pick a sound for “Cry”")}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `before` runs ahead of open(), so the page is built over the changed store.
        c.before(*this);
        ASSERT_NO_FATAL_FAILURE(open());
        const auto [w, at] = c.at(*this);
        // A hidden or missing widget would let the on-screen click reach something else, so the
        // case stops here.
        ASSERT_TRUE(w && w->isVisible());
        clickOnScreen(w, at);
        EXPECT_TRUE(c.done(*this));
        // The next case starts from the defaults.
        for (const char* k : {"roam", "bubbles", "sounds", "sizePercent", "accent", "volume", "msg.hi"})
            standard.remove(QString::fromLatin1(k));
        // Undoes each case's side effects: the keys written, Hide all, the login entry file, the
        // recorded plays and the prompts.
        model->setHidden(false);
        QFile::remove(LoginItem::entryPath());
        player.played.clear();
        chooserMessages.clear();
    }
}

TEST_F(SettingsPage, TabVisitsEveryControlInReadingOrder)
{
    open();
    std::vector<QWidget*> controls;
    // The expected stops in reading order: the plain rows, the message fields, the thoughts
    // editor, Sound effects and volume, each sound row's picker, Play and Add file, and last the
    // swatches.
    for (const char* name : {"sizePercent", "roam", "napAfter", "hidden", "login", "bubbles"})
        controls.push_back(control<QWidget>(QString::fromLatin1(name)));
    // drop has no message row, so it has no field here.
    for (PetEvent e : PetEvent::allCases())
        if (e != PetEvent::drop)
            controls.push_back(messageRow(e)->field()->lineEdit()); // Reset is off at the default text
    controls.push_back(control<ChunkyTextEditor>("phrasesText")->editor());
    controls.push_back(control<QWidget>("sounds"));
    controls.push_back(control<QWidget>("volume"));
    for (PetEvent e : PetEvent::allCases())
        for (QWidget* w : {static_cast<QWidget*>(soundRow(e)->picker()), static_cast<QWidget*>(soundRow(e)->playButton()),
                           static_cast<QWidget*>(soundRow(e)->addButton())})
            controls.push_back(w);
    for (AccentSwatch* s : control<QWidget>("accent")->findChildren<AccentSwatch*>())
        controls.push_back(s);

    // The focus starts on the stepper, as after a click into it.
    ASSERT_TRUE(activate(controls.front()));
    std::vector<QWidget*> reached{controls.front()};
    // At most controls.size() + 3 Tab presses, which leaves room for the update form's stops. The
    // loop ends early when the focus wraps back to the first stop or is lost.
    for (size_t i = 1; i < controls.size() + 4; ++i) {
        key(Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == reached.front() || !now)
            break;
        reached.push_back(now);
    }
    // The updates card's controls come first on the page, before the stepper.
    std::vector<QWidget*> ours;
    // Keeps only the expected controls, in the order they were reached, so the update form's stops
    // in between do not shift the comparison.
    for (QWidget* w : reached)
        if (std::find(controls.begin(), controls.end(), w) != controls.end())
            ours.push_back(w);
    const auto name = [](QWidget* w) {
        return (w->objectName().isEmpty() ? w->parentWidget()->objectName() : w->objectName()).toStdString() + " ("
            + w->metaObject()->className() + ")";
    };
    // A stop that is missing or out of order shows as a mismatch at its index, named by its object
    // name or, for an unnamed inner widget, its parent's.
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(i < ours.size() ? ours[i] : nullptr, controls[i]) << "stop " << i << ": " << name(controls[i]);
    // Any other stop must belong to the kit's update form.
    for (QWidget* w : reached)
        EXPECT_TRUE(std::find(controls.begin(), controls.end(), w) != controls.end() || w->parentWidget()->inherits("quorix::FormGroup")
                    || w->inherits("quorix::FormControl"))
            << "a stop at no control: " << name(w);
    // Tab in the thoughts editor must move the focus and not insert text, so phrasesText is never
    // stored.
    EXPECT_EQ(value("phrasesText"), QJsonValue::Undefined) << "Tab typed into the thoughts";
}

// Space, the arrows and Return work the focused control, as on a
// keyboard-only visit of the page.
TEST_F(SettingsPage, KeysWorkTheFocusedControl)
{
    // Each case focuses one control, sends its keys through key(), then checks the store.
    struct Case {
        const char* what;
        std::function<QWidget*(SettingsPage&)> control;
        std::vector<Qt::Key> keys;
        std::function<bool(SettingsPage&)> done;
    };
    const auto named = [](const char* name) {
        return [name](SettingsPage& t) { return t.control<QWidget>(QString::fromLatin1(name)); };
    };
    const auto stored = [](const char* key, QJsonValue v) {
        return [key, v](SettingsPage& t) { return t.value(QString::fromLatin1(key)) == v; };
    };
    // From the defaults these cases imply, Up and minus move the size 10 either way from 100, and
    // Right raises the volume to 0.65.
    const Case cases[] = {
        {"Space flips a switch", named("roam"), {Qt::Key_Space}, stored("roam", false)},
        {"Space presses Hide all", named("hidden"), {Qt::Key_Space}, [](SettingsPage& t) { return t.model->hidden(); }},
        {"Up steps the size up", named("sizePercent"), {Qt::Key_Up}, stored("sizePercent", 110)},
        {"minus steps it down", named("sizePercent"), {Qt::Key_Minus}, stored("sizePercent", 90)},
        {"Right turns the volume up", named("volume"), {Qt::Key_Right}, stored("volume", 0.65)},
        {"Space picks a swatch",
         [](SettingsPage& t) -> QWidget* { return t.control<QWidget>("accent")->findChildren<AccentSwatch*>().value(4); },
         {Qt::Key_Space}, [](SettingsPage& t) { return t.value("accent").toInteger() == 0x8EE0B0; }},
        {"Space opens the nap menu, Down and Return choose", named("napAfter"), {Qt::Key_Space, Qt::Key_Down, Qt::Key_Return},
         stored("napAfter", 1)},
        {"Escape closes the nap menu choosing nothing", named("napAfter"), {Qt::Key_Space, Qt::Key_Down, Qt::Key_Escape},
         [](SettingsPage& t) { return !t.standard.contains("napAfter") && !QApplication::activePopupWidget(); }},
        {"a sound from its menu",
         [](SettingsPage& t) -> QWidget* { return t.soundRow(PetEvent::wake)->picker(); },
         {Qt::Key_Space, Qt::Key_Down, Qt::Key_Return},
         [](SettingsPage& t) { return t.value("snd.wake") == QJsonValue("none") && t.player.played.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(activate(c.control(*this)));
        for (Qt::Key k : c.keys) {
            key(k);
            // After Space on a picker, its menu must be open before Down and then Return or Escape
            // are sent to it.
            if (k == Qt::Key_Space && qobject_cast<ChunkyPicker*>(c.control(*this))) {
                ASSERT_NE(openMenu(), nullptr) << "Space opened no menu";
            }
        }
        EXPECT_TRUE(c.done(*this));
        // The focus must come back to the control once a menu closes, and qWaitFor allows for it
        // arriving after the keys.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == c.control(*this); }))
            << "the focus left the control";
        // Clears what any case could have written, so the next case starts from the defaults.
        for (const char* k : {"roam", "sizePercent", "volume", "accent", "napAfter", "snd.wake"})
            standard.remove(QString::fromLatin1(k));
        model->setHidden(false);
        player.played.clear();
    }
}

TEST_F(SettingsPage, FollowsChangesMadeElsewhere)
{
    open();
    // Each store write below shows on the page with no waiting, checked on the very next line.
    standard.setValue("roam", false); // the tray menu's toggle
    EXPECT_FALSE(control<ChunkySwitch>("roam")->isChecked());
    standard.setValue("sizePercent", 120);
    EXPECT_EQ(control<ChunkyStepper>("sizePercent")->text(), "120%");
    standard.setValue("volume", 0.999);
    // 0.999 shows as 99%, not rounded up to 100%.
    EXPECT_EQ(control<ChunkySlider>("volume")->value(), 0.999);
    EXPECT_EQ(control<ChunkySlider>("volume")->parentWidget()->findChild<QLabel*>("subtitle")->text(), "99%");
    standard.setValue("napAfter", 1);
    // A stored 1 shows the singular title "After 1 minute".
    EXPECT_EQ(control<ChunkyPicker>("napAfter")->currentTitle(), "After 1 minute");
    standard.setValue("phrasesText", "hello");
    EXPECT_EQ(control<ChunkyTextEditor>("phrasesText")->text(), "hello");
    standard.setValue("accent", 0xC3B1FF);
    const auto swatches = control<QWidget>("accent")->findChildren<AccentSwatch*>();
    EXPECT_TRUE(swatches[5]->isSelected());
    EXPECT_FALSE(swatches[0]->isSelected());
    standard.setValue("msg.hi", "Yo");
    EXPECT_EQ(messageRow(PetEvent::hi)->text(), "Yo");
    standard.setValue("snd.cry", "system:Glass");
    // A "system:" value shows the sound's bare name in the picker.
    EXPECT_EQ(soundRow(PetEvent::cry)->picker()->currentTitle(), "Glass");
    EXPECT_TRUE(player.played.empty()) << "a change made elsewhere plays nothing";

    auto* hide = control<QAbstractButton>("hidden");
    EXPECT_EQ(hide->text(), "Hide all");
    // The button text follows the model's hidden state, whether the model or the button changes
    // it.
    model->setHidden(true); // the tray menu's "Hide all pets"
    EXPECT_EQ(hide->text(), "Show all");
    hide->click();
    EXPECT_FALSE(model->hidden());
    EXPECT_EQ(hide->text(), "Hide all");
}

TEST_F(SettingsPage, WrongOrAbsurdStoredValuesShowSensibly)
{
    // Each key gets a value of the wrong type or out of range before the page is first built.
    standard.setValue("sizePercent", 1e308);
    standard.setValue("volume", -3);
    standard.setValue("accent", "purple");
    standard.setValue("napAfter", 7);
    standard.setValue("roam", "no");
    standard.setValue("bubbles", QJsonArray{1});
    standard.setValue("phrasesText", 12);
    standard.setValue("snd.hi", 5);
    open();
    // 1e308 shows as 400%, the size the pets are drawn at, not the stored number.
    EXPECT_EQ(control<ChunkyStepper>("sizePercent")->text(), "400%") << "the size the pets are drawn at";
    // A negative volume shows as 0 and as 0% in the subtitle.
    EXPECT_EQ(control<ChunkySlider>("volume")->value(), 0);
    EXPECT_EQ(control<ChunkySlider>("volume")->parentWidget()->findChild<QLabel*>("subtitle")->text(), "0%");
    const auto swatches = control<QWidget>("accent")->findChildren<AccentSwatch*>();
    EXPECT_TRUE(swatches[0]->isSelected()) << "a value of another type reads as the default";
    // A nap time of 7 is shown by its own title, "After 7 minutes", rather than replaced.
    EXPECT_EQ(control<ChunkyPicker>("napAfter")->currentTitle(), "After 7 minutes");
    // The string "no" is not a boolean, so Wander shows its default, on; the array for bubbles
    // likewise reads as on.
    EXPECT_TRUE(control<ChunkySwitch>("roam")->isChecked());
    EXPECT_TRUE(control<ChunkySwitch>("bubbles")->isChecked());
    EXPECT_EQ(control<ChunkyTextEditor>("phrasesText")->text(), Settings::defaultPhrases().join('\n'));
    EXPECT_EQ(soundRow(PetEvent::hi)->picker()->currentTitle(), "Pop");
    // Showing writes nothing back, also when the value changes elsewhere.
    EXPECT_EQ(value("sizePercent"), QJsonValue(1e308));
    EXPECT_EQ(value("napAfter"), QJsonValue(7));
    standard.setValue("phrasesText", "hello");
    // Removing the key brings the default phrases back into the editor, still without storing
    // them.
    standard.remove("phrasesText");
    EXPECT_EQ(control<ChunkyTextEditor>("phrasesText")->text(), Settings::defaultPhrases().join('\n'));
    EXPECT_FALSE(standard.contains("phrasesText"));

    // Minus steps from the shown 400, not from 1e308, and stores 390.
    control<ChunkyStepper>("sizePercent")->minusButton()->click();
    EXPECT_EQ(value("sizePercent"), QJsonValue(390));
    standard.setValue("accent", 0x1FF9F43); // bits above the colour: no swatch is this value
    for (AccentSwatch* s : swatches)
        EXPECT_FALSE(s->isSelected());
}

TEST_F(SettingsPage, SwitchedOffRowsAreDimmedAndTakeNoInput)
{
    open();
    const auto messageRows = page->findChildren<MessageRow*>();
    const auto soundRows = page->findChildren<SoundRow*>();
    // 8 message rows against 9 sound rows: only drop lacks a message row.
    ASSERT_EQ(messageRows.size(), 8) << "no message row for a landing";
    ASSERT_EQ(soundRows.size(), 9);
    EXPECT_EQ(page->findChild<MessageRow*>(Settings::messageKey(PetEvent::drop)), nullptr);
    auto* thoughts = control<QWidget>("thoughts");

    // Dimmed means disabled and drawn through a graphics effect that is enabled.
    const auto dimmed = [](QWidget* w) {
        auto* effect = w->graphicsEffect();
        return !w->isEnabled() && effect && effect->isEnabled();
    };
    // Speech bubbles off dims every message row and the thoughts, but it leaves its own switch and
    // every sound row usable.
    control<ChunkySwitch>("bubbles")->click();
    for (MessageRow* row : messageRows)
        EXPECT_TRUE(dimmed(row)) << row->objectName().toStdString();
    EXPECT_TRUE(dimmed(thoughts));
    EXPECT_TRUE(control<ChunkySwitch>("bubbles")->isEnabled());
    for (SoundRow* row : soundRows)
        EXPECT_FALSE(dimmed(row));

    // Turning sounds off through the store dims the sound rows just as the switch would. The
    // switch and the volume slider stay enabled.
    standard.setValue("sounds", false); // from anywhere
    for (SoundRow* row : soundRows)
        EXPECT_TRUE(dimmed(row)) << row->objectName().toStdString();
    EXPECT_TRUE(control<ChunkySwitch>("sounds")->isEnabled());
    EXPECT_TRUE(control<ChunkySlider>("volume")->isEnabled());

    // A disabled row ignores typing.
    pressKey(messageRows[0]->field()->lineEdit(), Qt::Key_Z, "z");
    // Nothing is stored for the disabled row's key.
    EXPECT_FALSE(standard.contains(Settings::messageKey(messageRows[0]->petEvent())));

    control<ChunkySwitch>("bubbles")->click();
    for (MessageRow* row : messageRows)
        EXPECT_FALSE(dimmed(row));
}

TEST_F(SettingsPage, LoginSwitchShowsWhatTheSystemDid)
{
    open();
    auto* login = control<ChunkySwitch>("login");
    EXPECT_FALSE(login->isChecked());
    // After each click the switch shows LoginItem::isEnabled, not just its own toggled state.
    login->click();
    EXPECT_TRUE(LoginItem::isEnabled());
    EXPECT_TRUE(login->isChecked());
    login->click();
    EXPECT_FALSE(login->isChecked());

    // The autostart folder cannot be made: a file stands in its way.
    QFile blocker(QFileInfo(LoginItem::entryPath()).absolutePath());
    // The autostart folder is removed and a plain file is made at its path, so the entry cannot be
    // written and the switch falls back to off.
    QDir(blocker.fileName()).removeRecursively();
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    login->click();
    EXPECT_FALSE(LoginItem::isEnabled());
    EXPECT_FALSE(login->isChecked()) << "the old state again";
}

TEST_F(SettingsPage, SoundImportErrorShowsUnderTheCardUntilAnImportSucceeds)
{
    open();
    QLabel* line = page->soundLine();
    EXPECT_EQ(line->text(), kDefaultHint);
    // One byte over 3,000,000 is refused, and the error is shown in Theme::danger.
    chosenFile = writeSound("big.wav", 3000001);
    soundRow(PetEvent::hi)->addButton()->click();
    EXPECT_EQ(line->text(), "Sound files can be up to 3 MB.");
    EXPECT_EQ(line->palette().color(QPalette::WindowText), Theme::danger());
    chosenFile.clear(); // cancelled: the error stays
    soundRow(PetEvent::cry)->addButton()->click();
    EXPECT_EQ(line->text(), "Sound files can be up to 3 MB.");
    chosenFile = writeSound("meow.m4a", 100);
    soundRow(PetEvent::cry)->addButton()->click(); // another row clears it
    EXPECT_EQ(line->text(), kDefaultHint);
}

// --- Message rows -------------------------------------------------------

const QString kFamily = QString::fromUtf8("👩\u200d👩\u200d👧");
// kFamily is three people joined by U+200D, and kAccented is e with a combining acute. The cases
// below count each of them as a single character against the 30.
const QString kAccented = QString::fromUtf8("e\u0301");

TEST_F(SettingsPage, MessageTextIsCutToThirtyCharactersAndStored)
{
    open();
    MessageRow* row = messageRow(PetEvent::happy);
    const QString key = Settings::messageKey(PetEvent::happy);
    const QString twentyNine(29, 'a');
    // Each case sets the field's text, inserts more at the caret, and expects the row, the store
    // and the counter to agree.
    const struct {
        QString start;
        QString typed;
        QString stored;
    } cases[] = {
        {twentyNine + "b", "c", twentyNine + "b"},                 // one more than 30
        {"", QString(45, 'p'), QString(30, 'p')},                  // pasted
        {twentyNine, kFamily + kFamily, twentyNine + kFamily},    // an emoji is one character
        {twentyNine, kAccented + "x", twentyNine + kAccented},    // so is a letter with its mark
        {QString(30, 'a'), "", QString(30, 'a')},
    };
    for (const auto& c : cases) {
        // QLineEdit::setText leaves the caret at the end, so the insert appends.
        row->field()->setText(c.start);
        type(row, c.typed);
        EXPECT_EQ(row->text(), c.stored);
        EXPECT_EQ(value(key), QJsonValue(c.stored));
        // The counter reads UserText::length of the stored text over 30, e.g. "30/30" for thirty
        // p's.
        EXPECT_EQ(row->counter()->text(), QString("%1/30").arg(UserText::length(c.stored)));
    }
    // clear() goes through the line edit, so the store follows, and the empty text is kept rather
    // than replaced by the default.
    row->field()->lineEdit()->clear();
    EXPECT_EQ(value(key), QJsonValue("")) << "an empty text is stored: the pet says nothing";
    EXPECT_EQ(row->counter()->text(), "0/30");
}

TEST_F(SettingsPage, ResetOnlyForTextOtherThanTheDefault)
{
    open();
    MessageRow* hi = messageRow(PetEvent::hi);
    // The default hi message is 5 characters long, as its counter shows.
    EXPECT_EQ(hi->counter()->text(), "5/30");
    EXPECT_FALSE(hi->resetButton()->isEnabled());
    EXPECT_FALSE(standard.contains("msg.hi")) << "showing stores nothing";

    // Any edit away from the default enables Reset.
    type(hi, "!");
    EXPECT_TRUE(hi->resetButton()->isEnabled());
    hi->resetButton()->click();
    EXPECT_EQ(hi->text(), PetEvent(PetEvent::hi).defaultMessage());
    EXPECT_EQ(value("msg.hi"), QJsonValue(PetEvent(PetEvent::hi).defaultMessage())) << "stored again after the reset";
    EXPECT_FALSE(hi->resetButton()->isEnabled());

    // The default typed by hand.
    standard.setValue("msg.wake", "x");
    MessageRow* wake = messageRow(PetEvent::wake);
    wake->field()->setText(QString::fromUtf8("You're back!"));
    EXPECT_FALSE(wake->resetButton()->isEnabled());
}

TEST_F(SettingsPage, TypingInsideAMessageKeepsTheCaretAndTheUndoSteps)
{
    standard.setValue("msg.hi", "abcdef");
    open();
    QLineEdit* edit = messageRow(PetEvent::hi)->field()->lineEdit();
    ASSERT_TRUE(activate(edit));
    // Keys go to whatever has the focus, which is the line edit once activate has succeeded.
    const auto key = [](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
    };
    key(Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Right);
    // x and y go in after "abc", giving "abcxydef" with the caret after y, at 5.
    key(Qt::Key_X);
    key(Qt::Key_Y);
    EXPECT_EQ(edit->text(), "abcxydef");
    EXPECT_EQ(value("msg.hi"), QJsonValue("abcxydef"));
    EXPECT_EQ(edit->cursorPosition(), 5) << "the caret stays where the typing is";

    // One Ctrl+Z takes back both letters, and the store follows the undone text.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "abcdef");
    EXPECT_EQ(value("msg.hi"), QJsonValue("abcdef"));
}

TEST_F(SettingsPage, UndoStillWorksAfterTypingOrPastingPastTheLimit)
{
    standard.setValue("msg.hi", "Hello");
    open();
    QLineEdit* edit = messageRow(PetEvent::hi)->field()->lineEdit();
    ASSERT_TRUE(activate(edit));
    QWidget* focus = QApplication::focusWidget();
    const auto ctrl = [focus](Qt::Key k) { QTest::keyClick(focus, k, Qt::ControlModifier); };
    // Moves the caret to the end of "Hello" before typing.
    QTest::keyClick(focus, Qt::Key_End);
    // Typed on past the limit: the keys beyond it change nothing.
    QTest::keyClicks(focus, QString(" there my dear friend, how are you"));
    // "Hello" is 5 characters, so 25 more fit; the typing stops after " there my dear friend, ho".
    const QString full("Hello there my dear friend, ho");
    ASSERT_EQ(edit->text(), full);
    EXPECT_EQ(value("msg.hi"), QJsonValue(full));
    ctrl(Qt::Key_Z);
    EXPECT_EQ(edit->text(), "Hello") << "undo takes back the typing";
    EXPECT_EQ(value("msg.hi"), QJsonValue("Hello"));

    // A paste at the end takes what fits, and is undone as a whole.
    QApplication::clipboard()->setText(QString(45, 'p'));
    // With 45 p's on the clipboard, only 25 fit after "Hello".
    ctrl(Qt::Key_V);
    ASSERT_EQ(edit->text(), "Hello" + QString(25, 'p'));
    EXPECT_EQ(value("msg.hi"), QJsonValue(edit->text()));
    // A single undo removes the whole paste.
    ctrl(Qt::Key_Z);
    EXPECT_EQ(edit->text(), "Hello");
    EXPECT_EQ(value("msg.hi"), QJsonValue("Hello"));
}

TEST_F(SettingsPage, AMessageStoredElsewhereIsShownWholeAndCutOnlyWhenTyped)
{
    open();
    MessageRow* row = messageRow(PetEvent::hi);
    // Counts every store change from here on.
    int writes = 0;
    QObject::connect(&standard, &KeyValueStore::changed, [&] { ++writes; });
    const QString longText = QString(58, 'w');
    standard.setValue("msg.hi", longText); // another program's edit
    EXPECT_EQ(row->text(), longText);
    // The counter shows 58/30; a text that only comes from the store is not cut.
    EXPECT_EQ(row->counter()->text(), "58/30");
    EXPECT_EQ(value("msg.hi"), QJsonValue(longText)) << "showing never writes";
    // The single write is the setValue above; the row wrote nothing back.
    EXPECT_EQ(writes, 1);

    ASSERT_TRUE(activate(row->field()->lineEdit()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    // The typed '!' is dropped and the text is cut to its first 30 characters, which are then
    // stored.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Exclam, Qt::ShiftModifier);
    EXPECT_EQ(row->text(), QString(30, 'w'));
    EXPECT_EQ(value("msg.hi"), QJsonValue(QString(30, 'w')));
    EXPECT_EQ(row->counter()->text(), "30/30");
}

TEST_F(SettingsPage, EmojiInTheTextsFollowTheirPresentationSelectors)
{
    const QString text = QString::fromUtf8("\u2764\uFE0E");  // ❤︎ asks for text
    const QString emoji = QString::fromUtf8("\u2764\uFE0F"); // ❤️ asks for an emoji
    open();
    QLineEdit* happy = messageRow(PetEvent::happy)->field()->lineEdit();
    // The default happy message ends with the text-style heart, and none of its pixels are
    // expected to be red.
    ASSERT_TRUE(happy->text().endsWith(text)) << "the default message";
    EXPECT_EQ(redPixels(happy), 0);
    auto* thoughts = control<ChunkyTextEditor>("phrasesText");
    // For each heart the thoughts get two lines holding it. The test expects no red pixels for the
    // text form and more than 20 for the emoji form.
    for (const QString& heart : {text, emoji}) {
        standard.setValue("phrasesText", "Love " + heart + "\nMore love " + heart);
        if (heart == text)
            EXPECT_EQ(redPixels(thoughts), 0);
        else
            EXPECT_GT(redPixels(thoughts), 20);
    }

    // Typing in front of the heart and after it: what is drawn in colour
    // moves with the text.
    ASSERT_TRUE(activate(happy));
    // Typing in front shifts the heart, but it stays drawn as text.
    QTest::keyClick(happy, Qt::Key_Home);
    QTest::keyClicks(happy, "Oh ");
    EXPECT_EQ(redPixels(happy), 0);
    QTest::keyClick(happy, Qt::Key_End);
    QTest::keyClick(happy, Qt::Key_Space);
    // Key_unknown with the emoji as the key's text; the line edit inserts that text.
    QTest::sendKeyEvent(QTest::Click, happy, Qt::Key_unknown, emoji, Qt::NoModifier); // an emoji key
    EXPECT_EQ(happy->text(), "Oh Purrr~ " + text + " " + emoji);
    // Only the appended emoji-form heart brings red pixels into the field.
    EXPECT_GT(redPixels(happy), 10);
}

TEST_F(SettingsPage, OnlyTheTwoBatteryRowsExplainThePercentage)
{
    open();
    for (MessageRow* row : page->findChildren<MessageRow*>()) {
        // Only charging and batteryLow carry the {pct} hint; every other row's tooltip is empty.
        const bool battery = row->petEvent() == PetEvent::charging || row->petEvent() == PetEvent::batteryLow;
        EXPECT_EQ(row->toolTip(), battery ? "Use {pct} to show the battery percentage." : "")
            << row->petEvent().rawValue().toStdString();
    }
}

// --- Sound rows ---------------------------------------------------------

TEST_F(SettingsPage, PickingASoundStoresAndPlaysIt)
{
    open();
    SoundRow* row = soundRow(PetEvent::batteryLow);
    // Choosing from the menu both stores "system:Glass" and plays it once, from
    // SystemSounds::resourcePath.
    choose(row->picker(), "Glass");
    EXPECT_EQ(value("snd.batteryLow"), QJsonValue("system:Glass"));
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(player.played[0].source, SystemSounds::resourcePath("Glass"));

    // With Sound effects on, Play adds a second play.
    standard.setValue("sounds", true);
    row->playButton()->click();
    EXPECT_EQ(player.played.size(), 2u);

    // None stores "none", plays nothing and disables Play.
    choose(row->picker(), "None");
    EXPECT_EQ(value("snd.batteryLow"), QJsonValue("none"));
    EXPECT_EQ(player.played.size(), 2u) << "None plays nothing";
    EXPECT_FALSE(row->playButton()->isEnabled());
}

TEST_F(SettingsPage, AddingAFileCopiesPicksAndPlaysIt)
{
    open();
    SoundRow* row = soundRow(PetEvent::batteryLow);
    // Before any import, no choice holds a "file:" value.
    for (const SoundChoice& c : row->choices())
        EXPECT_FALSE(c.value.startsWith("file:")) << "no files yet";

    chosenFile = writeSound("meow.m4a", 2000);
    // The file is copied into Sound::customFolder, stored as "file:" plus its name, shown without
    // its extension, and played from the copy.
    row->addButton()->click();
    EXPECT_EQ(chooserMessages.value(0), QString::fromUtf8("Pick a sound for “Battery low”"));
    EXPECT_TRUE(QFile::exists(soundFolder() + "/meow.m4a"));
    EXPECT_EQ(value("snd.batteryLow"), QJsonValue("file:meow.m4a"));
    EXPECT_EQ(row->picker()->currentTitle(), "meow");
    // Imported files follow a divider at the end of the list, so with one file the divider is the
    // entry before last.
    EXPECT_TRUE(row->choices()[row->choices().size() - 2].divider);
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(player.played[0].source, soundFolder() + "/meow.m4a");

    // The same file again: replaced in the folder, listed once, nothing
    // stored or played.
    int writes = 0;
    QObject::connect(&standard, &KeyValueStore::changed, [&] { ++writes; });
    // Same name, 3000 bytes: the copy in the folder is replaced, the list keeps a single "meow",
    // and the store gets no write because the value is unchanged; nothing plays.
    chosenFile = writeSound("meow.m4a", 3000);
    row->addButton()->click();
    EXPECT_EQ(QFileInfo(soundFolder() + "/meow.m4a").size(), 3000);
    EXPECT_EQ(row->choices().back().title, "meow");
    EXPECT_EQ(std::count_if(row->choices().begin(), row->choices().end(),
                            [](const SoundChoice& c) { return c.title == "meow"; }),
              1);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(player.played.size(), 1u);

    // Too large: the error, and the selection stays.
    chosenFile = writeSound("roar.wav", 3000001);
    row->addButton()->click();
    EXPECT_EQ(page->soundLine()->text(), "Sound files can be up to 3 MB.");
    EXPECT_EQ(row->value(), "file:meow.m4a");
    // The refused file is not copied into the folder.
    EXPECT_FALSE(QFile::exists(soundFolder() + "/roar.wav"));

    // Cancelled: nothing at all.
    chosenFile.clear();
    // An empty chosenFile cancels, leaving the selection and the store as they were.
    row->addButton()->click();
    EXPECT_EQ(row->value(), "file:meow.m4a");
    EXPECT_EQ(writes, 0);
}

TEST_F(SettingsPage, TheOpenDialogOffersSoundsAndAPipeTypedInIsRefused)
{
    // The folder holds an mp3, a WAV with an upper-case name, a text file, a .png that is not an
    // image, and a named pipe called pipe.mp3.
    const QString dir = testRoot() + "/picked";
    QDir().mkpath(dir);
    QFile::copy(fixturePath("fixtures/sounds/tone.mp3"), dir + "/tone.mp3");
    writeSound("LOUD.WAV", 100);
    writeSound("notes.txt", 100);
    QFile::copy(fixturePath("fixtures/not-an-image.png"), dir + "/photo.png");
    ASSERT_TRUE(makeFifo(dir + "/pipe.mp3"));
    // This test goes back to the real QFileDialog.
    SoundRow::setFileChooser(nullptr); // the real dialog
    open();
    page->activateWindow();
    ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == page.get(); }));

    // It opens in the user's music folder, not in the app's working folder.
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    ASSERT_TRUE(QDir().mkpath(music));
    QStringList types, listed;
    QString openedIn;
    bool answered = false;
    // The click below opens the dialog modally and blocks. This zero-delay timer runs inside the
    // dialog's event loop and drives the dialog from there.
    QTimer::singleShot(0, page.get(), [&] {
        QFileDialog* dialog = nullptr;
        // If no dialog becomes active the lambda returns, `answered` stays false, and
        // ASSERT_TRUE(answered) fails.
        if (!waitFor([&] {
                dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                return dialog && QApplication::activeWindow() == dialog;
            }))
            return;
        // Recorded before any navigation, so it is the folder the dialog opened in.
        openedIn = dialog->directory().absolutePath();
        const auto typeIn = [](const QString& text) {
            QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        // The filter list and the file list are looked up inside the dialog by object name; each
        // filter entry is collected.
        auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
        for (int i = 0; combo && i < combo->count(); ++i)
            types << combo->itemText(i);
        // Typing a path and pressing Return moves the dialog into that folder.
        typeIn(dir);
        auto* view = dialog->findChild<QListView*>("listView");
        const auto names = [view] {
            QStringList out;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                out << view->model()->index(row, 0, view->rootIndex()).data().toString();
            out.sort();
            return out;
        };
        // Waits for the two sound files, then 300 ms more, so any other entry the folder would
        // list has time to appear.
        waitFor([&] { return names().size() >= 2; });
        wait(300); // anything else the folder would show
        listed = names();
        // The pipe cannot be picked from the list, but its name can be typed, and Return accepts
        // it.
        typeIn("pipe.mp3");
        answered = true;
    });
    const QString before = soundRow(PetEvent::hi)->value();
    // If the rescue fires, the failure message says the import waited on the pipe.
    FifoRescue rescue(dir + "/pipe.mp3");
    // Returns only once the dialog has closed.
    click(soundRow(PetEvent::hi)->addButton(), QPoint(5, 5));
    ASSERT_TRUE(answered);
    EXPECT_EQ(openedIn, QDir(music).absolutePath());
    EXPECT_EQ(types.size(), 1) << "no other choice than sounds";
    EXPECT_FALSE(types.value(0).contains("(*)"));
    // Only the two sounds are listed: the filter takes the upper-case .WAV but not the .txt, the
    // .png or the pipe.
    EXPECT_EQ(listed, (QStringList{"LOUD.WAV", "tone.mp3"})) << "a pipe is no file to list; it can be typed in";
    EXPECT_EQ(page->soundLine()->text(),
              QString::fromUtf8("The file “pipe.mp3” couldn’t be opened because it isn’t a regular file."))
        << (rescue.fired() ? "the import waited on the pipe" : "");
    // The refused pipe leaves the row's value as it was.
    EXPECT_EQ(soundRow(PetEvent::hi)->value(), before);
}

TEST_F(SettingsPage, AStoredFileThatIsGoneStaysAndShowsAsMissing)
{
    standard.setValue("snd.hi", "file:gone.mp3");
    open();
    SoundRow* row = soundRow(PetEvent::hi);
    // A "file:" value whose file is absent shows as its name plus " (missing)", with Play
    // disabled.
    EXPECT_EQ(row->picker()->currentTitle(), "gone (missing)");
    EXPECT_FALSE(row->playButton()->isEnabled());
    EXPECT_EQ(value("snd.hi"), QJsonValue("file:gone.mp3")) << "never rewritten by showing it";
    // Choosing the missing entry again stores the same value and plays nothing.
    choose(row->picker(), "gone (missing)");
    EXPECT_EQ(value("snd.hi"), QJsonValue("file:gone.mp3"));
    EXPECT_TRUE(player.played.empty());
    // Once another sound is chosen, the missing entry leaves the list.
    choose(row->picker(), "Ping");
    EXPECT_EQ(value("snd.hi"), QJsonValue("system:Ping"));
    for (const SoundChoice& c : row->choices())
        EXPECT_FALSE(c.missing) << "gone once something else is picked";
}

// "Add file" opens the open panel, which says what to pick in the dialog
// itself, not only in its title.
TEST_F(SettingsPage, TheSoundPanelShowsItsMessage)
{
    SoundRow::setFileChooser(nullptr); // the real dialog
    open();
    bool shown = false;
    // Runs inside the modal loop that the click below starts; the ASSERT_NE there ends only this
    // lambda.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // showsMessage looks for the prompt in the dialog's own contents, not only in its title.
        shown = showsMessage(dialog, QString::fromUtf8("Pick a sound for “Battery low”"));
        // reject() closes the dialog, so the click returns and the test can go on.
        dialog->reject();
    });
    soundRow(PetEvent::batteryLow)->addButton()->click();
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace zumbly::testing

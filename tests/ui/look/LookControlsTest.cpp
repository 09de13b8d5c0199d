// The look's own switch, slider and picker, driven as a user would.
#include "ui/UiFixture.h"

#include "ui/look/ChunkyField.h"
#include "ui/look/ChunkyPicker.h"
#include "ui/look/ChunkySlider.h"
#include "ui/look/ChunkySwitch.h"
#include "ui/look/ChunkyTextEditor.h"
#include "ui/look/Theme.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace zumbly::testing {
namespace {

// Sends `w` one left-button mouse event at x, halfway down the widget, with the button reported
// held on every event but the release; x may lie outside the widget, which is how the drag below
// goes past both ends.
void mouse(QWidget* w, QEvent::Type type, qreal x)
{
    const QPointF at(x, w->height() / 2.0);
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QApplication::sendEvent(w, &e);
}

TEST(LookSlider, FollowsThePressAndTheDragAcrossItsWholeWidth)
{
    ChunkySlider slider(Theme::ink(), 180);
    std::vector<double> told;
    QObject::connect(&slider, &ChunkySlider::valueChanged, [&](double v) { told.push_back(v); });
    // Setting the value from code must emit nothing; only the user's press and drags fill `told`.
    slider.setValue(0.6);
    EXPECT_TRUE(told.empty()) << "showing a value announces nothing";

    // The slider is 180 wide, so a press at 90 gives 0.5; the drag to -40 clamps to 0.0 and the
    // drag to 400 clamps to 1.0, and the release adds no fourth value.
    mouse(&slider, QEvent::MouseButtonPress, 90); // the middle
    mouse(&slider, QEvent::MouseMove, -40);       // dragged past the left end
    mouse(&slider, QEvent::MouseMove, 400);       // and past the right one
    mouse(&slider, QEvent::MouseButtonRelease, 400);
    EXPECT_EQ(told, (std::vector<double>{0.5, 0.0, 1.0}));
    // This move still claims the left button is held, so the slider must track the press itself
    // and not the buttons that the event reports.
    mouse(&slider, QEvent::MouseMove, 0);
    EXPECT_EQ(slider.value(), 1.0) << "moves after the release are not a drag";
}

TEST(LookSwitch, AClickFlipsItUnlessItIsDisabled)
{
    ChunkySwitch s(Theme::mint());
    s.resize(s.sizeHint());
    UiFixture::click(&s, QPoint(3, 3)); // a corner of the track counts
    EXPECT_TRUE(s.isChecked());
    s.setEnabled(false);
    // Disabled, the click must leave the switch checked.
    UiFixture::click(&s, QPoint(20, 12));
    EXPECT_TRUE(s.isChecked());
}

TEST(LookPicker, MenuChecksTheChosenEntryAndSkipsDividers)
{
    ChunkyPicker picker(160);
    // The second entry, with no title and true, is a divider; index 2 picks "Two" from the start.
    picker.setEntries({{"One"}, {{}, true}, {"Two"}}, 2);
    EXPECT_EQ(picker.currentTitle(), "Two");
    picker.setCurrentIndex(1);
    // Choosing the divider clears the choice instead of keeping the old one, so the index becomes
    // -1 and the title empty.
    EXPECT_EQ(picker.currentIndex(), -1) << "a divider is never chosen";
    EXPECT_EQ(picker.currentTitle(), "");

    picker.setCurrentIndex(0);
    int chosen = -1;
    QObject::connect(&picker, &ChunkyPicker::activated, [&](int i) { chosen = i; });
    // The click opens the menu, with one action per entry, the divider included, so indexes match
    // `setEntries`.
    picker.click();
    ASSERT_NE(picker.menu(), nullptr);
    const auto actions = picker.menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isSeparator());
    // Triggering the action emits `activated` with its entry's index and makes that entry current.
    actions[2]->trigger();
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(picker.currentTitle(), "Two");
}

// A click anywhere in a text box as drawn, its padding and icon too, puts
// the caret in it.
TEST(LookTextBoxes, AClickAnywhereInTheBoxFocusesIt)
{
    struct Box {
        const char* what;
        std::function<std::pair<QWidget*, QWidget*>(QWidget*)> make; // the box and what takes the text
    };
    const Box boxes[] = {
        {"field",
         [](QWidget* parent) {
             auto* f = new ChunkyField(QStringLiteral("Search"), QStringLiteral("magnifyingglass"), parent);
             f->setGeometry(10, 10, 280, f->sizeHint().height());
             return std::pair<QWidget*, QWidget*>{f, f->lineEdit()};
         }},
        {"text editor",
         [](QWidget* parent) {
             auto* e = new ChunkyTextEditor(parent);
             e->setGeometry(10, 10, 280, 120);
             return std::pair<QWidget*, QWidget*>{e, e->editor()};
         }},
    };
    for (const Box& b : boxes) {
        QWidget window;
        window.resize(300, 170);
        // Each box has a second field beside it, so focus can be taken away before every click.
        const auto [box, text] = b.make(&window);
        auto* other = new QLineEdit(&window);
        other->setGeometry(10, 140, 100, 20);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const int w = box->width();
        const int h = box->height();
        // Besides the middle, these points fall in the padding and on the icon, outside the inner
        // text widget that must take focus.
        const std::pair<const char*, QPoint> points[] = {
            {"the middle", {w / 2, h / 2}}, {"the top padding", {w / 2, 4}}, {"the bottom padding", {w / 2, h - 5}},
            {"the left end (the icon)", {4, h / 2}}, {"the icon", {16, h / 2}}, {"the right end", {w - 5, h / 2}},
        };
        for (const auto& [where, at] : points) {
            SCOPED_TRACE(std::string(b.what) + ", " + where);
            // With focus elsewhere first, every click has to move focus itself; a focus left over
            // from the last point cannot pass the check.
            other->setFocus();
            UiFixture::clickOnScreen(box, at);
            EXPECT_TRUE(text->hasFocus());
        }
    }
}

// A scroll handle is drawn only while the text is longer than the box: in
// a page grabbed without being shown (the snapshot run) as in one on screen.
TEST(LookTextBox, AScrollHandleOnlyWhenThereIsSomethingToScroll)
{
    // Counts pixels exactly in `Theme::muted()`, the colour the test takes the handle to be drawn
    // in.
    const auto handlePixels = [](const QImage& image, const QRect& strip) {
        int n = 0;
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x)
                n += image.pixelColor(x, y) == Theme::muted();
        return n;
    };
    // Without `show()` the page is only grabbed; with it, `settle` first lets layout and the
    // scroll range update.
    for (bool shown : {false, true}) {
        for (int lines : {3, 6, 12}) {
            QWidget page;
            page.resize(320, 140);
            auto* box = new ChunkyTextEditor(&page);
            box->setGeometry(10, 10, 300, 120);
            QStringList text;
            for (int i = 0; i < lines; ++i)
                text << QStringLiteral("Phrase %1").arg(i);
            box->setText(text.join(QLatin1Char('\n')));
            if (shown) {
                page.show();
                UiFixture::settle();
            }
            const QImage image = page.grab().toImage();
            // The strip of the box's inset on the right, where the bar lies.
            const QRect strip(box->geometry().right() - ChunkyTextEditor::kInset - 10, box->y(), 12, box->height());
            // The test expects the 120-high box to hold 3 or 6 lines of this text without
            // scrolling, and 12 lines to need a handle.
            const bool scrolls = lines > 6;
            EXPECT_EQ(handlePixels(image, strip) > 0, scrolls) << lines << " lines, shown: " << shown;
        }
    }
}

} // namespace
} // namespace zumbly::testing

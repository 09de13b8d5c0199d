// The look's components drawn off screen, checked on the pixels that carry
// the design: where the face and shadow are, how opaque, what a card cuts.
#include "support/RedPixels.h"
#include "ui/look/ChunkyAlert.h"
#include "ui/look/ChunkyButton.h"
#include "ui/look/ChunkyCard.h"
#include "ui/look/ChunkyField.h"
#include "ui/look/ChunkyPicker.h"
#include "ui/look/ChunkySlider.h"
#include "ui/look/ChunkySwitch.h"
#include "ui/look/SectionLabel.h"
#include "ui/look/Shape.h"
#include "ui/look/SpriteView.h"
#include "ui/look/Theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace zumbly {
namespace {

// A widget drawn as the window draws it, on a plain background that it
// sits on for the moment, at one device pixel per point.
QImage render(QWidget& w, const QColor& background = QColor(200, 230, 250))
{
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, background);
    host.setPalette(pal);
    host.resize(w.size());
    w.setParent(&host);
    w.move(0, 0);
    w.show();
    const QImage image = host.grab().toImage();
    w.setParent(nullptr);
    return image;
}

int channelDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

#define EXPECT_COLOR_NEAR(actual, expected, tolerance)                                                      \
    EXPECT_LE(channelDistance((actual), (expected)), (tolerance))                                           \
        << "got " << QColor(actual).name().toStdString() << ", want " << QColor(expected).name().toStdString()

struct ButtonCase {
    bool small;
    int shadow;
};

class ButtonLook : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonLook, APressMovesTheFaceOntoItsShadow)
{
    const ButtonCase c = GetParam();
    const QColor fill(120, 200, 90);
    ChunkyButton button(QStringLiteral("Go"), {}, {fill, c.small});
    button.resize(button.sizeHint());
    ASSERT_EQ(button.buttonStyle().shadow(), c.shadow);
    const QImage rest = render(button);
    button.setDown(true);
    const QImage pressed = render(button);

    const QRect face = button.faceRect();
    const int d = c.shadow;
    // At rest the shadow peeks out below and to the right of the face.
    EXPECT_COLOR_NEAR(rest.pixelColor(face.center().x(), face.bottom() + d - 1), Theme::ink(), 8);
    EXPECT_COLOR_NEAR(rest.pixelColor(face.right() + d - 1, face.center().y()), Theme::ink(), 8);
    // Pressed, every pixel of the face is drawn exactly d points lower and
    // further right (its antialiased rim aside, which now blends with the
    // shadow under it), and nothing is left where the face's top-left was.
    int compared = 0;
    const QPainterPath shape = Shape::continuous(face, ChunkyButtonStyle::kRadius);
    for (int y = face.top(); y <= face.bottom(); ++y)
        for (int x = face.left(); x <= face.right(); ++x)
            if (shape.contains(QRectF(x, y, 1, 1))) {
                ++compared;
                ASSERT_EQ(pressed.pixel(x + d, y + d), rest.pixel(x, y)) << "at " << x << "," << y;
            }
    EXPECT_GT(compared, 100);
    EXPECT_EQ(pressed.pixelColor(face.left() + d / 2, face.center().y()), QColor(200, 230, 250));
}

TEST_P(ButtonLook, DisabledIsTheWholeButtonAtPoint45Opacity)
{
    const ButtonCase c = GetParam();
    const QColor bg(255, 255, 255);
    const QColor fill(120, 200, 90);
    ChunkyButton button(QStringLiteral("Go"), QStringLiteral("plus"), {fill, c.small});
    button.resize(button.sizeHint());
    const QPoint faceInside(button.faceRect().left() + 4, button.faceRect().center().y());
    const QPoint shadowOnly(button.faceRect().center().x(), button.faceRect().bottom() + c.shadow - 1);
    const auto blend = [&](const QColor& on) {
        const double a = ChunkyButtonStyle::kDisabledOpacity;
        return QColor(qRound(on.red() * a + bg.red() * (1 - a)), qRound(on.green() * a + bg.green() * (1 - a)),
                      qRound(on.blue() * a + bg.blue() * (1 - a)));
    };
    for (const bool down : {false, true}) {
        button.setEnabled(true);
        button.setDown(down);
        const QImage enabled = render(button, bg);
        button.setEnabled(false); // which releases a pressed button
        button.setDown(down);
        const QImage disabled = render(button, bg);
        const int d = down ? c.shadow : 0;
        // The face at 0.45 over the background, not over its own shadow.
        EXPECT_COLOR_NEAR(disabled.pixelColor(faceInside + QPoint(d, d)), blend(fill), 2) << "down " << down;
        if (!down) {
            EXPECT_COLOR_NEAR(disabled.pixelColor(shadowOnly), blend(Theme::ink()), 3);
        }
        // Same layout: every pixel of face, border and shadow is the enabled
        // one faded (glyph edges aside, whose antialiasing differs in a layer).
        const QRect label = button.faceRect()
                                .adjusted(c.small ? 10 : 16, 0, c.small ? -10 : -16, 0)
                                .translated(d, d);
        for (int y = 0; y < enabled.height(); ++y)
            for (int x = 0; x < enabled.width(); ++x)
                if (!label.contains(x, y)) {
                    ASSERT_LE(channelDistance(disabled.pixelColor(x, y), blend(enabled.pixelColor(x, y))), 3) << x << "," << y;
                }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ButtonLook, ::testing::Values(ButtonCase{true, 2}, ButtonCase{false, 3}));

// The picker's face lies over its shadow and the knobs over their tracks:
// faded, each is drawn as one layer, so no part shows through another.
TEST(DisabledLook, ControlsFadeAsOneLayer)
{
    const struct {
        const char* name;
        qreal opacity;
        std::function<std::unique_ptr<QWidget>()> make;
    } cases[] = {
        {"picker", ChunkyPicker::kDisabledOpacity, [] { return std::make_unique<ChunkyPicker>(160); }},
        {"switch", ChunkySwitch::kDisabledOpacity,
         [] {
             auto s = std::make_unique<ChunkySwitch>(Theme::mint());
             s->setChecked(true);
             return s;
         }},
        {"slider", ChunkySlider::kDisabledOpacity,
         [] {
             auto s = std::make_unique<ChunkySlider>(Theme::ink(), 180);
             s->setValue(0.6);
             return s;
         }},
    };
    const QColor bg(255, 255, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w = c.make();
        w->resize(w->sizeHint());
        const QImage enabled = render(*w, bg);
        w->setEnabled(false);
        const QImage disabled = render(*w, bg);
        for (int y = 0; y < enabled.height(); ++y)
            for (int x = 0; x < enabled.width(); ++x) {
                const QColor on = enabled.pixelColor(x, y);
                const QColor faded(qRound(on.red() * c.opacity + bg.red() * (1 - c.opacity)),
                                   qRound(on.green() * c.opacity + bg.green() * (1 - c.opacity)),
                                   qRound(on.blue() * c.opacity + bg.blue() * (1 - c.opacity)));
                ASSERT_LE(channelDistance(disabled.pixelColor(x, y), faded), 3) << x << "," << y;
            }
    }
}

TEST(ButtonLook, ClicksCountInThePaddingButNotOnTheShadow)
{
    ChunkyButton button(QStringLiteral("Go"), {}, {Qt::white, false});
    button.resize(button.sizeHint());
    int clicked = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicked; });
    const auto click = [&](QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(&button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton, {}, {});
        QApplication::sendEvent(&button, &release);
    };
    click(QPoint(2, 2)); // the padding's corner
    EXPECT_EQ(clicked, 1);
    click(QPoint(button.width() - 1, button.height() - 1)); // only shadow there
    EXPECT_EQ(clicked, 1);
}

// A child that paints its whole rectangle red, made a card on a parent.
struct CardScene {
    QWidget parent;
    QWidget* content;
    explicit CardScene(qreal radius, qreal shadow)
    {
        parent.resize(140, 120);
        parent.setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, QColor(200, 230, 250));
        parent.setPalette(pal);
        content = new QWidget(&parent);
        content->setGeometry(20, 20, 100, 80);
        auto* red = new QWidget(content);
        red->setGeometry(-10, -10, 120, 100); // reaches beyond the card
        red->setAutoFillBackground(true);
        QPalette rp;
        rp.setColor(QPalette::Window, Qt::red);
        red->setPalette(rp);
        chunky(content, Theme::card(), radius, shadow);
    }
    QImage image()
    {
        QImage img = render(parent);
        return img;
    }
};

TEST(CardLook, CutsContentAtTheRoundedEdgeButNotItsShadowOrBorder)
{
    CardScene scene(14, 4);
    const QImage img = scene.image();
    const QColor page(200, 230, 250);
    // Content inside is drawn; beyond the card's frame it is cut.
    EXPECT_EQ(img.pixelColor(70, 60), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(15, 60), page);
    EXPECT_EQ(img.pixelColor(70, 15), page);
    // The rounded corner cuts the content: the frame's corner pixel shows the page.
    EXPECT_EQ(img.pixelColor(20, 20), page);
    // The border lies inside the edge, in ink, over the content.
    EXPECT_COLOR_NEAR(img.pixelColor(21, 60), Theme::ink(), 8);
    EXPECT_COLOR_NEAR(img.pixelColor(70, 99), Theme::ink(), 8);
    // The hard shadow: solid ink, 4 points right and down, outside the frame;
    // none above its offset.
    EXPECT_EQ(img.pixelColor(122, 60), Theme::ink());
    EXPECT_EQ(img.pixelColor(70, 102), Theme::ink());
    EXPECT_EQ(img.pixelColor(122, 22), page);
    EXPECT_EQ(scene.content->size(), QSize(100, 80)) << "the shadow changed the layout size";
}

TEST(CardLook, NoShadowAndSquareCorners)
{
    CardScene flat(14, 0);
    EXPECT_EQ(flat.image().pixelColor(122, 60), QColor(200, 230, 250));
    CardScene square(0, 4);
    // A square corner: the border reaches the frame's corner pixel.
    EXPECT_COLOR_NEAR(square.image().pixelColor(20, 20), Theme::ink(), 8);
}

TEST(ShapeTest, CornersEaseOutOfTheEdgesInsteadOfFollowingACircle)
{
    const QRectF rect(0, 0, 200, 100);
    const qreal r = 20;
    const QPainterPath path = Shape::continuous(rect, r);
    EXPECT_EQ(path.boundingRect(), rect);
    // A circular corner of radius r would leave the top edge at x = r from the
    // corner; this one bends sooner and gently: a point just inside x = r of
    // the edge is already off it, and a point on the edge at 1.6 r is not.
    const auto inside = [&](QPointF p) { return path.contains(p); };
    EXPECT_FALSE(inside(QPointF(r - 0.5, 0.3)));
    EXPECT_TRUE(inside(QPointF(1.6 * r, 0.3)));
    // Past the circle's diagonal point: a circle keeps (0.2929 r, 0.2929 r)
    // on its edge; the continuous corner leaves more space there.
    EXPECT_FALSE(inside(QPointF(0.31 * r, 0.31 * r)));
    EXPECT_TRUE(inside(QPointF(0.36 * r, 0.36 * r)));
}

TEST(ShapeTest, TheLargestRadiusIsACapsuleWithRoundEnds)
{
    const QRectF rect(0, 0, 80, 20);
    const QPainterPath capsule = Shape::capsule(rect);
    EXPECT_EQ(Shape::continuous(rect, 500), capsule);
    // Its ends are half circles of radius 10 around (10, 10) and (70, 10).
    for (int deg = 95; deg < 265; deg += 10) {
        const qreal a = qDegreesToRadians(static_cast<qreal>(deg));
        EXPECT_TRUE(capsule.contains(QPointF(10 + 9.6 * std::cos(a), 10 - 9.6 * std::sin(a)))) << deg;
        EXPECT_FALSE(capsule.contains(QPointF(10 + 10.4 * std::cos(a), 10 - 10.4 * std::sin(a)))) << deg;
    }
    QPainterPath square;
    square.addRect(rect);
    EXPECT_EQ(Shape::continuous(rect, 0), square);
}

TEST(SectionLabelTest, UpperCasesByUnicodeNotByLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Turkish));
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Messages", "MESSAGES"},
        {"idle phrases", "IDLE PHRASES"}, // no dotted capital I under a Turkish locale
        {"Straße", "STRASSE"},
        {"3 sounds · ♪", "3 SOUNDS · ♪"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SectionLabel(QString::fromUtf8(c.in)).text(), QString::fromUtf8(c.out));
    QLocale::setDefault(before);
}

TEST(FieldLook, WithoutAnIconTheTextStarts12PointsIn)
{
    ChunkyField plain(QStringLiteral("Name"));
    plain.resize(200, plain.sizeHint().height());
    plain.show();
    EXPECT_EQ(plain.icon(), nullptr);
    EXPECT_EQ(plain.lineEdit()->geometry().left(), 12);
    ChunkyField search(QStringLiteral("Search"), QStringLiteral("magnifyingglass"));
    search.resize(200, search.sizeHint().height());
    search.show();
    ASSERT_NE(search.icon(), nullptr);
    EXPECT_EQ(search.icon()->geometry().left(), 12);
    EXPECT_GT(search.lineEdit()->geometry().left(), search.icon()->geometry().right() + 7);
    // White box, ink border inside the edge, no shadow below it.
    const QImage img = render(search);
    EXPECT_EQ(img.pixelColor(100, img.height() / 2), QColor(Qt::white));
    EXPECT_COLOR_NEAR(img.pixelColor(100, 0), Theme::ink(), 8);
}

// Every field shows an emoji typed or pasted into it in colour, as the pets'
// bubbles and the cards draw it (a name, a search).
TEST(FieldLook, EmojiShowInColour)
{
    ChunkyField field(QStringLiteral("Name"));
    field.resize(200, field.sizeHint().height());
    field.show();
    field.setText(QString::fromUtf8("Love \u2764\uFE0E")); // asks for text
    EXPECT_EQ(zumbly::testing::redPixels(&field), 0);
    field.setText(QString::fromUtf8("Love \u2764\uFE0F")); // asks for an emoji
    EXPECT_GT(zumbly::testing::redPixels(&field), 10);
}

TEST(SpriteViewTest, FitsKeepingAspectOnWholeDevicePixels)
{
    const struct {
        QSizeF image;
        QRectF bounds;
        qreal dpr;
        QRectF expected;
    } cases[] = {
        {{10, 10}, {0, 0, 100, 100}, 1, {0, 0, 100, 100}},    // small square fills a square
        {{20, 10}, {0, 0, 100, 100}, 1, {0, 25, 100, 50}},    // wide fills the width, centred
        {{10, 20}, {0, 0, 100, 100}, 1, {25, 0, 50, 100}},    // tall fills the height
        {{34, 30}, {0, 0, 226, 104}, 1, {54, 0, 118, 104}},   // 117.87 wide: edges rounded
        {{34, 30}, {0, 0, 226, 104}, 2, {54, 0, 118, 104}},   // 2x: edges on half points
        {{0, 0}, {0, 0, 10, 10}, 1, {}},
    };
    for (const auto& c : cases) {
        const QRectF r = SpriteView::fitted(c.image, c.bounds, c.dpr);
        EXPECT_EQ(r, c.expected) << c.image.width() << "x" << c.image.height() << " @" << c.dpr;
        for (const qreal edge : {r.left(), r.top(), r.right(), r.bottom()})
            EXPECT_EQ(edge * c.dpr, std::round(edge * c.dpr));
    }
}

TEST(SpriteViewTest, EnlargesWithHardEdgedSquarePixels)
{
    QImage sprite(2, 1, QImage::Format_ARGB32);
    sprite.setPixelColor(0, 0, Qt::red);
    sprite.setPixelColor(1, 0, Qt::blue);
    SpriteView view(QPixmap::fromImage(sprite));
    view.resize(80, 80);
    const QImage img = render(view, Qt::white);
    // 40 x 40 squares, centred vertically, with no blended column between.
    EXPECT_EQ(img.pixelColor(39, 40), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(40, 40), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(20, 19), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(20, 20), QColor(Qt::red));
}

TEST(AccentTest, LowTwentyFourBitsAndTheDefaultOutsideTheRoot)
{
    const struct {
        qint64 value;
        QColor color;
    } cases[] = {
        {0xFF9F43, QColor(255, 159, 67)},
        {0x000000, QColor(0, 0, 0)},
        {0x7F123456, QColor(0x12, 0x34, 0x56)},
        {-1, QColor(255, 255, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Accent::fromValue(c.value), c.color) << c.value;
    QWidget outside;
    QWidget child(&outside);
    EXPECT_EQ(Accent::of(&child), QColor(0xFF, 0x9F, 0x43));
    Accent::set(&outside, Qt::blue);
    EXPECT_EQ(Accent::of(&child), QColor(Qt::blue));
    EXPECT_EQ(Fill::accent().resolve(&child), QColor(Qt::blue));
    EXPECT_EQ(Fill(Qt::red).resolve(&child), QColor(Qt::red));
}

TEST(AlertTest, EscapeCancelsAndReturnGivesTheDefaultWhereverTheFocusIs)
{
    QWidget owner;
    const auto key = [](QWidget* to, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(to, &press);
    };
    {
        ChunkyAlert alert(QStringLiteral("Rename pet"), QStringLiteral("Rename"), ChunkyAlert::Role::standard, &owner);
        ChunkyField* field = alert.addTextField(QStringLiteral("Name"), QStringLiteral("Mochi"));
        alert.open();
        EXPECT_EQ(field->text(), QStringLiteral("Mochi"));
        int accepted = 0;
        QObject::connect(&alert, &QDialog::accepted, [&] { ++accepted; });
        key(field->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(accepted, 1);
    }
    {
        ChunkyAlert alert(QStringLiteral("Delete Mochi?"), QStringLiteral("Delete"), ChunkyAlert::Role::destructive, &owner);
        alert.setMessage(QStringLiteral("This removes the pet for good. It can't be undone."));
        alert.open();
        int rejected = 0;
        QObject::connect(&alert, &QDialog::rejected, [&] { ++rejected; });
        key(&alert, Qt::Key_Escape);
        EXPECT_EQ(rejected, 1);
        alert.open();
        int accepted = 0;
        QObject::connect(&alert, &QDialog::accepted, [&] { ++accepted; });
        alert.confirmButton()->setFocus(Qt::TabFocusReason);
        key(alert.confirmButton(), Qt::Key_Return);
        EXPECT_EQ(rejected, 2) << "Return never destroys";
        EXPECT_EQ(accepted, 0);
        EXPECT_EQ(alert.confirmButton()->buttonStyle().fill.resolve(&alert), Theme::danger());
        EXPECT_EQ(alert.cancelButton()->text(), QStringLiteral("Cancel"));
    }
    {
        ChunkyAlert alert(QStringLiteral("Go?"), QStringLiteral("Go"), ChunkyAlert::Role::standard, &owner);
        alert.open();
        int accepted = 0;
        QObject::connect(&alert, &QDialog::accepted, [&] { ++accepted; });
        alert.cancelButton()->setFocus(Qt::TabFocusReason);
        key(alert.cancelButton(), Qt::Key_Enter);
        EXPECT_EQ(accepted, 1);
        EXPECT_TRUE(alert.confirmButton()->buttonStyle().fill.isAccent());
    }
}

} // namespace
} // namespace zumbly

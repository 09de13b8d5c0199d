/*
 * Checks three parts of the kit's start-up code. Quorix::start fixes the brand colours on its
 * first call and ignores later calls. The check-for-updates action stays idle and opens no window
 * when the program runs outside a bundle. WindowHost keeps at most one window per identifier.
 * WindowHost is driven only through show, window and close, using a factory that builds content
 * only when a window is built.
 */
#include "kit/Quorix.h"
#include "kit/QuorixCommands.h"
#include "kit/update/Updater.h"
#include "kit/WindowHost.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace quorix;

// Each instance runs in its own process, so each sees a first start.
struct BrandCase {
    // Colours passed to the first start call: none, one, two or three of them.
    QList<QColor> brand;
    QList<QColor> stored; // empty: the two accent colours remain
};

class QuorixStart : public ::testing::TestWithParam<BrandCase> {};

TEST_P(QuorixStart, KeepsTheColoursOfTheFirstCallOnly)
{
    // Read before start, so a case with no brand expects the palette's highlight colour twice.
    const QColor accent = QApplication::palette().color(QPalette::Highlight);
    const QList<QColor> expected = GetParam().stored.isEmpty() ? QList<QColor>{accent, accent} : GetParam().stored;
    Quorix::start(GetParam().brand);
    EXPECT_EQ(Quorix::brand(), expected);
    // A later start with other colours must leave the stored brand unchanged.
    Quorix::start({Qt::red, Qt::green, Qt::blue});
    EXPECT_EQ(Quorix::brand(), expected);
}

// One colour comes back doubled, no colours give the accent pair, and two or three colours are
// kept as given.
INSTANTIATE_TEST_SUITE_P(Brands, QuorixStart,
                         ::testing::Values(BrandCase{{QColor(0xFF9F43)}, {QColor(0xFF9F43), QColor(0xFF9F43)}},
                                           BrandCase{{}, {}},
                                           BrandCase{{Qt::red, Qt::green, Qt::blue}, {Qt::red, Qt::green, Qt::blue}},
                                           BrandCase{{QColor(0xFF9F43), QColor(0x3B2620)},
                                                     {QColor(0xFF9F43), QColor(0x3B2620)}}));

TEST(Quorix, WithoutABundleTheCommandDoesNothingVisible)
{
    // Test programs run outside any bundle: no feed, default name.
    EXPECT_EQ(Quorix::appName(), QStringLiteral("App"));
    Quorix::start({});
    QAction* action = QuorixCommands::checkForUpdatesAction(qApp);
    EXPECT_EQ(action->text(), QStringLiteral("Check for Updates…"));
    // Events are processed so that any work queued by the trigger has run before the phase and the
    // window are checked.
    action->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Quorix::updater().phase(), Updater::Phase::idle());
    EXPECT_EQ(WindowHost::window(QStringLiteral("update")), nullptr);
}

TEST(WindowHost, ShowsOneWindowPerIdentifier)
{
    // Returns a factory that makes a new QLabel on each call; show calls it only when it builds a
    // window.
    const auto label = [](const char* text) { return [text] { return new QLabel(QString::fromUtf8(text)); }; };
    const QString id = QStringLiteral("w");
    WindowHost::close(QStringLiteral("never shown")); // nothing happens

    WindowHost::show(id, QStringLiteral("First"), QSize(300, 50), label("one"));
    QWidget* first = WindowHost::window(id);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("First"));
    // The content takes the width passed to show.
    EXPECT_EQ(first->findChild<QLabel*>()->width(), 300);

    // On screen: brought forward, content and title unchanged.
    WindowHost::show(id, QStringLiteral("Second"), QSize(200, 999), label("two"));
    EXPECT_EQ(WindowHost::window(id), first);
    EXPECT_EQ(first->findChild<QLabel*>()->text(), QStringLiteral("one"));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("First"));

    // Closed: kept until the next show builds a fresh one at the new width;
    // the height given never matters.
    WindowHost::close(id);
    EXPECT_EQ(WindowHost::window(id), first);
    EXPECT_FALSE(first->isVisible());
    WindowHost::show(id, QStringLiteral("Third"), QSize(200, 1), label("three"));
    QWidget* third = WindowHost::window(id);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_EQ(third->findChild<QLabel*>()->text(), QStringLiteral("three"));
    EXPECT_EQ(third->findChild<QLabel*>()->width(), 200);
    // The height comes from the content, not from the size given: a window rebuilt with height
    // 5000 matches the one built with height 1.
    const int height = third->height();
    WindowHost::close(id);
    WindowHost::show(id, QStringLiteral("Third"), QSize(200, 5000), label("three"));
    EXPECT_EQ(WindowHost::window(id)->height(), height);
}

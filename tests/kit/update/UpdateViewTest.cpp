/*
 * Drives the update window and the update settings section against a real Updater, forcing phases
 * through UpdaterTestAccess instead of running checks, then reads back what is drawn: visible
 * label texts, visible buttons and the default one, progress bars, geometry and pixels. Button
 * tests click or press Space or Return and judge the outcome by the window's visibility, the
 * updater's phase and relaunch flag, and URLs caught by a UrlRecorder that stands in for https.
 * Tests that need a real feed use UpdateScenario's local server. updaterFor supplies an updater
 * with either a fresh throwaway bundle or none.
 */
#include "UpdateFixture.h"

#include "kit/update/AppIconView.h"
#include "kit/update/FormControls.h"
#include "kit/update/UpdateSettingsView.h"
#include "kit/update/UpdateView.h"
#include "kit/update/Updater.h"
#include "kit/WindowHost.h"
#include "support/TestEnv.h"
#include "support/UrlRecorder.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quorix {
// Puts the updater in any phase, for drawing.
class UpdaterTestAccess {
public:
    // Calls the updater's own setPhase, so views receive the same change a real check would
    // publish.
    static void setPhase(Updater& updater, const Updater::Phase& phase) { updater.setPhase(phase); }
    // Lets the button test see whether the ready phase's default button asked for a relaunch after
    // install.
    static bool relaunches(const Updater& updater) { return updater.relaunchAfterInstall_; }
};
} // namespace quorix

using namespace quorix;
using namespace quorix::testing;
using Phase = Updater::Phase;

namespace {

QStringList texts(QWidget* view)
{
    QStringList result;
    for (QLabel* label : view->findChildren<QLabel*>()) {
        // The app icon is itself a QLabel subclass and is skipped. isVisibleTo checks visibility
        // relative to the view, so this works before the view is shown.
        if (!qobject_cast<AppIconView*>(label) && label->isVisibleTo(view))
            result << label->text();
    }
    return result;
}

QStringList buttons(QWidget* view, QString* defaultButton = nullptr)
{
    QStringList result;
    for (QPushButton* button : view->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(view))
            continue;
        // A literal ampersand is doubled in a button label so it is not read as a mnemonic;
        // undoing that lets cases be written as "Download & Install".
        const QString text = button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
        result << text;
        // If several buttons were default, the last one found would win.
        if (defaultButton && button->isDefault())
            *defaultButton = text;
    }
    return result;
}

// Set ZUMBLY_KIT_SHOTS to a folder to look at the drawings.
void keepShot(QWidget* view, const QString& name)
{
    const QString folder = qEnvironmentVariable("ZUMBLY_KIT_SHOTS");
    // Shots are written only when the variable is set; grab renders the widget even when it is not
    // on screen.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        view->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }
}

// A feed with notes and a download entry; a download must exist for the view to offer "Download &
// Install" instead of the download page.
const UpdateFeed withNotes{"1.1", "https://example.org/zumbly", "Faster pets.", {},
                           UpdateFeed::Download{"https://example.org/z.zip", 10, "c2ln"}};

struct ViewCase {
    const char* name;
    Phase phase;
    bool bundle;    // an installed bundle with a public key; else none
    // Expected in findChildren order; an empty defaultButton means no button is default.
    QStringList texts;
    QStringList buttons;
    QString defaultButton;
};

// Lets gtest name a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

UpdateFeed changed(UpdateFeed feed, const std::function<void(UpdateFeed&)>& change)
{
    change(feed);
    return feed;
}

// Missing notes fall back to "You have 1.0." while empty notes still leave an empty label; without
// an archive or outside a bundle the offer becomes "Open Download Page"; downloading shows no
// buttons at all.
const ViewCase viewCases[] = {
    {"Idle", Phase::idle(), true, {"Checking for updates…"}, {"OK"}, "OK"},
    {"Checking", Phase::checking(), true, {"Checking for updates…"}, {"OK"}, "OK"},
    {"UpToDate", Phase::upToDate(), true, {"You’re up to date", "App 1.0 is the newest version."}, {"OK"}, "OK"},
    {"Available", Phase::available(withNotes), true, {"App 1.1 is available", "Faster pets."},
     {"Later", "Download & Install"}, "Download & Install"},
    {"AvailableWithoutNotes", Phase::available(changed(withNotes, [](auto& f) { f.notes.reset(); })), true,
     {"App 1.1 is available", "You have 1.0."}, {"Later", "Download & Install"}, "Download & Install"},
    {"AvailableWithEmptyNotes", Phase::available(changed(withNotes, [](auto& f) { f.notes = QString(); })), true,
     {"App 1.1 is available", ""}, {"Later", "Download & Install"}, "Download & Install"},
    {"AvailableWithoutArchive", Phase::available(changed(withNotes, [](auto& f) { f.download.reset(); })), true,
     {"App 1.1 is available", "Faster pets."}, {"Later", "Open Download Page"}, "Open Download Page"},
    {"AvailableOutsideABundle", Phase::available(withNotes), false,
     {"App 1.1 is available", "Faster pets.", "Move App to your Applications folder to get updates automatically."},
     {"Later", "Open Download Page"}, "Open Download Page"},
    {"Downloading", Phase::downloading(withNotes, 0.42), true, {"Downloading App 1.1…"}, {}, ""},
    {"Ready", Phase::ready(withNotes), true,
     {"App 1.1 is ready", "Faster pets.", "It installs automatically the next time you quit App."},
     {"Later", "Restart Now"}, "Restart Now"},
    {"Failed", Phase::failed("The download was incomplete."), true, {"Update problem", "The download was incomplete."},
     {"OK"}, "OK"},
};

class UpdateViewPhase : public ::testing::TestWithParam<ViewCase> {};

std::unique_ptr<Updater> updaterFor(bool bundle, zumbly::KeyValueStore* store)
{
    // With no bundle the updater is built from std::nullopt, which the AvailableOutsideABundle
    // case relies on for its "Move App" line.
    if (!bundle)
        return std::make_unique<Updater>(std::nullopt, store);
    const QString path = zumbly::testing::testRoot() + QStringLiteral("/Applications/Zumbly.app");
    BundleSpec spec;
    spec.feedURL = QStringLiteral("https://example.org/feed.json");
    // A fresh key per call, so no case depends on another's bundle keys.
    spec.publicKey = KeyPair::make().publicBase64();
    makeBundle(path, spec);
    return std::make_unique<Updater>(Bundle::open(path), store);
}

} // namespace

TEST_P(UpdateViewPhase, ShowsThePhasesTextsAndButtons)
{
    const ViewCase& c = GetParam();
    zumbly::MemoryKeyValueStore store;
    auto updater = updaterFor(c.bundle, &store);
    UpdaterTestAccess::setPhase(*updater, c.phase);
    UpdateView view(updater.get());
    // A fixed width makes adjustSize derive every height from 420, so wrapping is the same on each
    // run.
    view.setFixedWidth(420);
    view.adjustSize();
    keepShot(&view, QStringLiteral("update-") + QString::fromLatin1(c.name));

    // Texts are read before show(), which isVisibleTo allows.
    EXPECT_EQ(texts(&view), c.texts);
    // Each row is centred as a whole, whatever its lines' alignment: a
    // one-line text's ink lies in the middle of the window.
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (const QLabel* label : view.findChildren<QLabel*>()) {
        const int ink = label->fontMetrics().horizontalAdvance(label->text());
        // Empty labels and labels whose ink fills their width cannot show an offset, so only
        // narrower text is measured.
        if (qobject_cast<const AppIconView*>(label) || !label->isVisibleTo(&view) || label->text().isEmpty()
            || ink >= label->width())
            continue;
        // The ink's left edge is the label's x in the view plus its contents margin, plus half the
        // spare room when centred. For example a centred label at x 60, 300 wide, with 200 px of
        // ink starts at 60 + 50 = 110, so its middle is 210, half of 420; 2 px of tolerance covers
        // integer halving.
        const int left = label->mapTo(&view, QPoint(0, 0)).x() + label->contentsRect().left()
            + ((label->alignment() & Qt::AlignHCenter) ? (label->contentsRect().width() - ink) / 2 : 0);
        EXPECT_NEAR(left + ink / 2.0, view.width() / 2.0, 2.0) << label->text().toStdString();
    }
    // No text is cut short: each label is as tall as its lines at its width.
    for (const QLabel* label : view.findChildren<QLabel*>())
        if (!qobject_cast<const AppIconView*>(label) && label->isVisibleTo(&view) && label->wordWrap())
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    QString defaultButton;
    EXPECT_EQ(buttons(&view, &defaultButton), c.buttons);
    EXPECT_EQ(defaultButton, c.defaultButton);
    const auto bars = view.findChildren<QProgressBar*>();
    if (c.phase.kind == Phase::Kind::Downloading) {
        ASSERT_EQ(bars.size(), 1);
        // The bar runs over 1000 steps, so 0.42 shows as 420.
        EXPECT_EQ(bars[0]->value(), 420);
        EXPECT_EQ(bars[0]->maximum(), 1000);
        EXPECT_EQ(bars[0]->width(), 260);
    }
    // Idle looks exactly like checking: an indeterminate spinner.
    if (c.phase.kind == Phase::Kind::Idle || c.phase.kind == Phase::Kind::Checking) {
        ASSERT_EQ(bars.size(), 1);
        // A maximum of 0 turns QProgressBar into its busy indicator, with no percentage.
        EXPECT_EQ(bars[0]->maximum(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, UpdateViewPhase, ::testing::ValuesIn(viewCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateView, FollowsTheUpdaterAndReturnPressesTheDefaultButton)
{
    zumbly::MemoryKeyValueStore store;
    auto updater = updaterFor(true, &store);
    UpdaterTestAccess::setPhase(*updater, Phase::checking());
    // WindowHost builds the view through the factory, at the 420 px width checked below.
    WindowHost::show(QStringLiteral("update"), QStringLiteral("Software Update"), QSize(420, 0),
                     [&] { return new UpdateView(updater.get()); });
    QWidget* window = WindowHost::window(QStringLiteral("update"));
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(window->width(), 420);

    UpdaterTestAccess::setPhase(*updater, Phase::downloading(withNotes, 0.1));
    UpdaterTestAccess::setPhase(*updater, Phase::downloading(withNotes, 0.5));
    // Two downloading phases in a row must leave one bar, not two; flushing DeferredDelete removes
    // any child the view dropped with deleteLater before the bars are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto bars = window->findChildren<QProgressBar*>();
    ASSERT_EQ(bars.size(), 1);
    // The second progress value, 0.5, replaced the first: 500 of 1000.
    EXPECT_EQ(bars[0]->value(), 500);
    EXPECT_TRUE(buttons(window).isEmpty());

    UpdaterTestAccess::setPhase(*updater, Phase::failed(QStringLiteral("Nope.")));
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(window), (QStringList{"Update problem", "Nope."}));

    // The key click goes to the active window; Return presses the default "OK", which closes the
    // window.
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible()); // "OK" closed it
}

// The buttons as a user works them: a click on one, Space on the focused
// one, and Return, which gives the default button wherever the focus is.
TEST(UpdateView, ButtonsAnswerAClickSpaceAndReturn)
{
    enum class Do { click, space, returnKey };
    enum class Then { closed, downloading, pageOpened, relaunching };
    // Nothing listens there: a download started ends at once.
    const UpdateFeed archive = changed(withNotes, [](auto& f) { f.download->url = "http://127.0.0.1:1/z.zip"; });
    const UpdateFeed pageOnly = changed(withNotes, [](auto& f) { f.download.reset(); });
    // Return presses the default button wherever focus is, so "Later" focused plus Return still
    // downloads, opens the page or relaunches; Space presses only the focused button.
    const struct {
        const char* what;
        Phase phase;
        const char* button; // clicked, or focused for the keys
        Do how;
        Then then;
    } cases[] = {
        {"OK clicked", Phase::upToDate(), "OK", Do::click, Then::closed},
        {"Return on a failure", Phase::failed("Nope."), "OK", Do::returnKey, Then::closed},
        {"Later clicked", Phase::available(archive), "Later", Do::click, Then::closed},
        {"Space on Later", Phase::available(archive), "Later", Do::space, Then::closed},
        {"Return with Later focused", Phase::available(archive), "Later", Do::returnKey, Then::downloading},
        {"Download & Install clicked", Phase::available(archive), "Download & Install", Do::click, Then::downloading},
        {"Open Download Page clicked", Phase::available(pageOnly), "Open Download Page", Do::click, Then::pageOpened},
        {"Return without an archive", Phase::available(pageOnly), "Later", Do::returnKey, Then::pageOpened},
        {"Later when ready", Phase::ready(archive), "Later", Do::click, Then::closed},
        {"Return when ready", Phase::ready(archive), "Later", Do::returnKey, Then::relaunching},
    };
    zumbly::testing::UrlRecorder browser;
    // https requests from QDesktopServices go to the recorder's "open" slot, so no real browser
    // starts and the opened URLs can be compared.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zumbly::MemoryKeyValueStore store;
        auto updater = updaterFor(true, &store);
        UpdaterTestAccess::setPhase(*updater, c.phase);
        WindowHost::show(QStringLiteral("update"), QStringLiteral("Software Update"), QSize(420, 0),
                         [&] { return new UpdateView(updater.get()); });
        QWidget* window = WindowHost::window(QStringLiteral("update"));
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QPushButton* button = nullptr;
        // Buttons are matched by visible text with "&&" undone; if two matched, the last would be
        // used.
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->isVisible() && b->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == QString::fromUtf8(c.button))
                button = b;
        ASSERT_NE(button, nullptr);
        browser.opened.clear();

        if (c.how == Do::click) {
            // The click goes through the window handle at the button's centre in window
            // coordinates, as a real press would.
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window, button->rect().center()));
        } else {
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), c.how == Do::space ? Qt::Key_Space : Qt::Key_Return);
        }
        QApplication::processEvents();
        // The window closes after OK, Later, or opening the page; it stays open while downloading
        // or relaunching.
        EXPECT_EQ(!window->isVisible(), c.then == Then::closed || c.then == Then::pageOpened);
        // The phase kind changes only when a download started; the other outcomes keep the phase
        // the case set.
        EXPECT_EQ(updater->phase().kind != c.phase.kind, c.then == Then::downloading) << "a download started";
        EXPECT_EQ(browser.opened, c.then == Then::pageOpened ? QList<QUrl>{QUrl(pageOnly.url)} : QList<QUrl>{});
        EXPECT_EQ(UpdaterTestAccess::relaunches(*updater), c.then == Then::relaunching);
        // Each case closes its window and waits out any download so the next case starts with no
        // window and no transfer.
        WindowHost::close(QStringLiteral("update"));
        waitUntil([&] { return updater->phase().kind != Phase::Kind::Downloading; });
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST(UpdateView, OpensOnlyWebAddressesAsTheDownloadPage)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/zumbly", true}, {"http://example.org/zumbly", true}, {"HTTPS://example.org", true},
        {"file:///etc/passwd", false},        {"javascript:alert(1)", false},       {"smb://host/share", false},
        {"not a url at all", false},          {"", false},                          {"https://", false},
    };
    for (const auto& [url, opened] : cases) {
        UpdateFeed feed{"1.1", QString::fromUtf8(url), {}, {}, {}};
        EXPECT_EQ(UpdateView::downloadPage(feed).has_value(), opened) << url;
    }
}

struct SettingsCase {
    const char* name;
    Phase phase;
    QString status;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

// These lines match the statusLine table, so the label shows exactly what statusLine returns.
const SettingsCase settingsCases[] = {
    {"Idle", Phase::idle(), ""},
    {"Checking", Phase::checking(), "Checking…"},
    {"UpToDate", Phase::upToDate(), "You’re up to date."},
    {"Available", Phase::available(withNotes), "Version 1.1 is available."},
    {"Downloading", Phase::downloading(withNotes, 0.29), "Downloading 1.1… 28%"},
    {"Ready", Phase::ready(withNotes), "Version 1.1 installs when you quit."},
    {"Failed", Phase::failed("Couldn’t check for updates. Check your internet connection and try again."),
     "Couldn’t check for updates. Check your internet connection and try again."},
};

class UpdateSettingsPhase : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(UpdateSettingsPhase, ShowsVersionSwitchStatusAndCheckNow)
{
    zumbly::MemoryKeyValueStore store;
    auto updater = updaterFor(true, &store);
    UpdaterTestAccess::setPhase(*updater, GetParam().phase);
    UpdateSettingsView view(updater.get(), nullptr);
    view.resize(view.minimumSize());
    keepShot(&view, QStringLiteral("settings-") + QString::fromLatin1(GetParam().name));

    // The section's minimum size is at least 420 by 260.
    EXPECT_GE(view.minimumWidth(), 420);
    EXPECT_GE(view.minimumHeight(), 260);
    const QStringList shown = texts(&view);
    for (const char* text : {"Updates", "Version", "1.0", "Download and install updates automatically",
                             "New versions download in the background and install when you quit App."})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(view.statusLabel()->text(), GetParam().status);
    EXPECT_EQ(view.checkNowButton()->text(), QStringLiteral("Check Now"));
    // The form paints its own button, so no QPushButton may appear.
    EXPECT_TRUE(view.findChildren<QPushButton*>().isEmpty()) << "the form draws its own button";
    ASSERT_TRUE(view.automaticSwitch()->isCheckable());
    // With an empty store the automatic switch starts on.
    EXPECT_TRUE(view.automaticSwitch()->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Phases, UpdateSettingsPhase, ::testing::ValuesIn(settingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The longest failure line is set so that wrapping at kMinWidth is covered; at both widths no row
// may be shorter than its layout needs, the group must leave more than 16 px below it, and that
// space must be painted with the window palette colour.
TEST(UpdateSettingsView, FormRowsFitAndLineUpAndItsBackgroundFillsTheRest)
{
    zumbly::MemoryKeyValueStore store;
    auto updater = updaterFor(true, &store);
    // The longest status line there is wraps at the narrowest form.
    UpdaterTestAccess::setPhase(*updater, Phase::failed("Couldn’t check for updates. Check your internet "
                                                        "connection and try again."));
    for (const int width : {UpdateSettingsView::kMinWidth, 760}) {
        SCOPED_TRACE(width);
        UpdateSettingsView view(updater.get(), nullptr);
        view.resize(width, UpdateSettingsView::kMinHeight);
        view.show();
        QApplication::processEvents();

        FormGroup* group = view.group();
        for (QWidget* row : group->rows())
            EXPECT_GE(row->height(), row->layout()->heightForWidth(row->width())) << "a row cut short";
        const int below = view.height() - group->geometry().bottom();
        EXPECT_GT(below, 16) << "the box fills the form";
        // What is below the box is the form's own background.
        const QImage drawn = view.grab().toImage();
        // Samples the pixel halfway down the space below the group, in the middle of the width.
        EXPECT_EQ(drawn.pixelColor(width / 2, view.height() - below / 2), view.palette().color(QPalette::Window));

        // The value, the switch's track and the button's face end at one edge.
        const auto rightEdge = [&](QWidget* w, int room) { return w->mapTo(group, QPoint(w->width() - room, 0)).x(); };
        const int edge = rightEdge(view.versionLabel(), 0);
        EXPECT_EQ(rightEdge(view.automaticSwitch(), FormSwitch::kRing), edge);
        EXPECT_EQ(rightEdge(view.checkNowButton(), FormButton::kRing), edge);
    }
}

TEST(UpdateSettingsView, SwitchIsStoredAndCheckNowChecks)
{
    UpdateScenario s;
    // The feed offers 1.0, the installed version, so a check ends up to date.
    s.server.route(QStringLiteral("/feed.json"), {200, R"({"version":"1.0","url":"https://x"})", {}, {}});
    UpdateSettingsView view(s.updater.get(), nullptr);
    view.resize(view.minimumSize());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    const auto clickOn = [&](QWidget* w) {
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, w->mapTo(&view, w->rect().center()));
    };
    QAbstractButton* box = view.automaticSwitch();
    // Clicking the switch turns it off and stores false under AutoUpdateKey; Space on the focused
    // switch turns it back on.
    clickOn(box);
    EXPECT_EQ(s.store.value(Updater::AutoUpdateKey), QJsonValue(false));
    EXPECT_FALSE(s.updater->automaticallyDownloads());
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(s.store.value(Updater::AutoUpdateKey), QJsonValue(true));

    // "Check Now" runs a user check: one request to the feed, the status line updated, and the
    // update window shown.
    clickOn(view.checkNowButton());
    ASSERT_TRUE(waitUntil([&] { return s.updater->phase().kind == Phase::Kind::UpToDate; }));
    EXPECT_EQ(s.server.hits(QStringLiteral("/feed.json")), 1);
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("You’re up to date."));
    EXPECT_TRUE(WindowHost::window(QStringLiteral("update"))->isVisible()); // a user check shows the window
}

// A system install is updated by its package manager: the section says so,
// offers neither the switch nor "Check Now", and no feed is ever fetched,
// even one its bundle keys would name.
TEST(UpdateSettingsView, ASystemInstallSaysThePackageManagerUpdatesIt)
{
    UpdateScenario s;
    s.server.route(QStringLiteral("/feed.json"), {200, R"({"version":"9.0","url":"https://x"})", {}, {}});
    // With updates left to the system, the section shows only the caption after the version, and a
    // check calls its callback at once and stays idle without opening a window.
    s.updater->setUpdatedBySystem(true);
    UpdateSettingsView view(s.updater.get(), nullptr);
    view.resize(view.minimumSize());
    keepShot(&view, QStringLiteral("settings-system"));

    EXPECT_EQ(texts(&view), QStringList({"Updates", "Version", "1.0", UpdateSettingsView::SystemUpdatesCaption}));
    EXPECT_EQ(view.automaticSwitch(), nullptr);
    EXPECT_EQ(view.checkNowButton(), nullptr);
    EXPECT_TRUE(view.findChildren<QAbstractButton*>().isEmpty());

    s.updater->start();
    bool done = false;
    s.updater->check(true, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(s.updater->phase(), Phase::idle());
    EXPECT_EQ(WindowHost::window(QStringLiteral("update")), nullptr);
    // A condition that never holds makes waitUntil a plain 300 ms pause, giving any stray request
    // time to reach the server before hits are counted.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(s.server.hits(QStringLiteral("/feed.json")), 0);
}


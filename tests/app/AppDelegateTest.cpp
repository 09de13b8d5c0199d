/*
 * Tests the app delegate's launch, frame ticks, battery checks, screen changes and menu actions
 * against an AppFixture that supplies a clock, store, screens, sound player and input the tests
 * control. LaunchTrace records which launch hooks ran and what the launch brought up, as one
 * string. BatteryReplay rewrites a power-supply directory tree and runs one check per step.
 * ScreensChanged places two pets on a two-monitor layout before the layout is changed.
 */
#include "AppFixture.h"
#include "app/SystemMonitor.h"
#include "pets/PetController.h"
#include "pets/PetWindow.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

using namespace zumbly;
using namespace zumbly::testing;

namespace {

// What a launch left behind, in launch order.
struct LaunchTrace : AppFixture {
    // The hook calls of one launch, in the order they ran.
    QStringList calls;

    QString launch(bool loginItem)
    {
        // Each launch gets a fresh model and delegate. The delegate owns the window after the
        // move, and window keeps a raw pointer to it.
        model = std::make_unique<AppModel>(petsFolder);
        auto w = std::make_unique<CountingWindow>();
        window = w.get();
        AppDelegate::Hooks hooks;
        hooks.runSnapshot = [this](const QString& dir) {
            // Each hook records whether the main menu already existed when it ran.
            calls << "snapshot " + dir + (window->mainMenu ? " after menu" : " before menu");
        };
        hooks.runSelfTest = [this](const QString& dir) {
            calls << "selftest " + dir + (window->mainMenu ? " after menu" : " before menu");
        };
        delegate = std::make_unique<AppDelegate>(*model, std::move(w), hooks, std::make_unique<ScriptedInput>());
        delegate->didFinishLaunching(loginItem);
        // What exists after launching, in a fixed order, joined with spaces after the hook calls:
        // a snapshot launch gives "snapshot /tmp/shots after menu | menu".
        QStringList made;
        if (window->mainMenu)
            made << "menu";
        if (!model->controllers().empty())
            made << "pets";
        if (delegate->hasTrayIcon())
            made << "tray";
        if (delegate->timerRunning())
            made << "timer";
        if (!window->shown.empty())
            made << "window";
        return (calls + QStringList{made.join(' ')}).join(" | ");
    }
};

// Each launch reads the environment once per process, so one case per test.
TEST_F(LaunchTrace, SnapshotStopsRightAfterTheMainMenu)
{
    ::setenv("ZUMBLY_SNAPSHOT_DIR", "/tmp/shots", 1);
    ::setenv("ZUMBLY_SELFTEST", "/tmp/check", 1); // the snapshot wins
    // With both variables set, only the snapshot hook runs, and the menu is the only thing made.
    EXPECT_EQ(launch(false).toStdString(), "snapshot /tmp/shots after menu | menu");
}

TEST_F(LaunchTrace, SelfCheckStopsRightAfterTheMainMenu)
{
    ::setenv("ZUMBLY_SELFTEST", "", 1); // an empty value counts as set
    // The two spaces come from the empty directory value.
    EXPECT_EQ(launch(false).toStdString(), "selftest  after menu | menu");
}

TEST_F(LaunchTrace, NormalLaunchBringsEverythingUp)
{
    // No hook runs, and all five parts come up.
    EXPECT_EQ(launch(false).toStdString(), "menu pets tray timer window");
    ASSERT_EQ(window->shown.size(), 1u);
    // The window is shown once, with no route.
    EXPECT_EQ(window->shown[0], std::nullopt);
    EXPECT_EQ(model->appDelegate(), delegate.get());
}

// Offscreen, with no session bus, there is no tray: the window is then the
// only way in, so even a login-item launch shows it.
TEST_F(LaunchTrace, LoginLaunchWithoutTrayStillShowsTheWindow)
{
    EXPECT_EQ(launch(true).toStdString(), "menu pets tray timer window");
}

using TickTest = AppFixture;

TEST_F(TickTest, LateFrameCountsAtMostATenthOfASecond)
{
    // A late frame counts as at most 0.1 s: after 2 s the pet's time is 0.1, and the next 0.04
    // brings it to 0.14.
    makeApp();
    model->load();
    PetController* kitten = model->controller("builtin.kitten");
    ASSERT_NE(kitten, nullptr);
    clock.advance(2.0);
    delegate->tick();
    EXPECT_DOUBLE_EQ(kitten->time, 0.1);
    clock.advance(0.04);
    delegate->tick();
    EXPECT_NEAR(kitten->time, 0.14, 1e-9);
}

TEST_F(TickTest, HiddenPetsFreezeAndTheBatteryIsNotRead)
{
    makeApp();
    model->load();
    int readings = 0;
    delegate->setBatterySource([&] {
        ++readings;
        return std::optional<BatteryReading>(BatteryReading{50, false});
    });
    PetController* kitten = model->controller("builtin.kitten");
    model->setHidden(true);
    for (int i = 0; i < 200; ++i) {
        clock.advance(0.05);
        delegate->tick();
    }
    // While hidden, 10 s pass, yet the pet's time, the battery readings and the input reads all
    // stay at zero, and the battery timer stays at 3.0.
    EXPECT_EQ(kitten->time, 0.0);
    EXPECT_EQ(readings, 0);
    EXPECT_EQ(input->reads, 0);
    EXPECT_EQ(delegate->batteryTimer(), 3.0);

    // Shown again: a normal first step, not the hidden span.
    model->setHidden(false);
    // The first step after showing the pets again counts 0.03, not the hidden span.
    clock.advance(0.03);
    delegate->tick();
    EXPECT_NEAR(kitten->time, 0.03, 1e-9);
    EXPECT_EQ(input->reads, 1);
}

TEST_F(TickTest, BatteryIsCheckedAfterThreeSecondsThenEveryFive)
{
    makeApp();
    model->load();
    double petTime = 0;
    std::vector<double> checks;
    delegate->setBatterySource([&] {
        checks.push_back(petTime);
        return std::optional<BatteryReading>();
    });
    // 1/16 s adds up exactly in binary.
    for (int i = 0; i < 16 * 14; ++i) {
        clock.advance(0.0625);
        petTime += 0.0625;
        delegate->tick();
    }
    // In 14 s of pet time, checks fall at 3, 8 and 13.
    EXPECT_EQ(checks, (std::vector<double>{3.0, 8.0, 13.0}));
}

// The battery as the kernel shows it, replayed through the checks: each step
// rewrites the fixture tree, then one check runs.
struct BatteryReplay : AppFixture {
    QString root = testRoot() + "/power_supply";

    void SetUp() override
    {
        AppFixture::SetUp();
        QDir().mkpath(root + "/AC");
        QDir().mkpath(root + "/BAT0");
        write("AC/type", "Mains");
        write("BAT0/type", "Battery");
        // The monitor reads this tree for the rest of the test, and TearDown points it back at the
        // default with an empty root.
        SystemMonitor::setPowerSupplyRoot(root);
    }
    void TearDown() override
    {
        SystemMonitor::setPowerSupplyRoot({});
        AppFixture::TearDown();
    }
    void write(const QString& name, const QByteArray& value)
    {
        QFile f(root + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(value + "\n");
    }
    // "15b": 15 % on battery; "63p": 63 % plugged in. Returns the sounds
    // started and the bubble shown, or "-".
    QString step(const QString& reading)
    {
        // The last character picks plugged or on battery, and chopped(1) leaves the percentage.
        const bool plugged = reading.endsWith('p');
        write("AC/online", plugged ? "1" : "0");
        write("BAT0/capacity", reading.chopped(1).toUtf8());
        write("BAT0/status", plugged ? "Charging" : "Discharging");
        player.played.clear();
        for (const auto& [id, c] : model->controllers())
            c->say(QString()); // blank: leaves the bubble as it was
        const QString before = kitten()->bubbleText.value_or(QString());
        delegate->checkBattery();
        QStringList sounds;
        for (const Played& p : player.played)
            sounds << QFileInfo(p.source).baseName();
        const QString after = kitten()->bubbleText.value_or(QString());
        // "-" means the check neither played a sound nor changed the kitten's bubble.
        if (sounds.isEmpty() && after == before)
            return "-";
        // Sound names joined with "+", then the bubble text in quotes.
        return sounds.join('+') + " \"" + after + "\"";
    }
    PetController* kitten() { return model->controller("builtin.kitten"); }
};

TEST_F(BatteryReplay, AnnouncesChargingLowAndFullWithSoundsAndMessages)
{
    makeApp();
    model->load();
    const struct {
        const char* reading;
        const char* said;
    } steps[] = {
        {"15b", "Sosumi \"Battery at 15% 🪫\""},
        {"14b", "-"},
        {"10b", "Sosumi \"Battery at 10% 🪫\""},
        {"8b", "-"},
        {"63p", "Morse \"Charging 63% 🔌\""},
        {"99p", "-"},
        {"100p", "Hero \"All charged up! ⚡️\""},
        {"100p", "-"},
        {"100b", "-"},
        {"100p", "Morse+Hero \"All charged up! ⚡️\""},
    };
    // Going down from 15 %, only 10 % speaks again. Plugging in at 63 % announces charging once,
    // and 100 % announces full once. Unplugging at 100 % is silent. Plugging in again at 100 %
    // plays both the charging and the full sound, and the bubble shows the full message.
    for (const auto& s : steps)
        EXPECT_EQ(step(s.reading).toStdString(), s.said) << s.reading;
}

TEST_F(BatteryReplay, CustomTextsAndSoundsAreUsed)
{
    makeApp();
    model->load();
    // Every "{pct}" in a custom message is replaced, and the custom sound replaces the default
    // one.
    store.setValue("msg.batteryLow", "{pct}% left, {pct}!");
    store.setValue("snd.batteryLow", "system:Ping");
    EXPECT_EQ(step("20b").toStdString(), "Ping \"20% left, 20!\"");
}

TEST_F(BatteryReplay, WarningIsUsedUpWhileNoPetIsOut)
{
    makeApp();
    model->load();
    model->togglePet("builtin.kitten");
    // With no pet out, the first check sets a baseline, and the 18 % reading plays nothing. Yet 17
    // % with the pet back says nothing either, because the warning was used up.
    delegate->checkBattery();
    write("AC/online", "0");
    write("BAT0/capacity", "18");
    delegate->checkBattery();
    EXPECT_TRUE(player.played.empty());
    model->togglePet("builtin.kitten");
    EXPECT_EQ(step("17b").toStdString(), "-");
}

TEST_F(BatteryReplay, NoBatteryNoAnnouncementAndNoState)
{
    makeApp();
    model->load();
    // Without a battery directory, the check plays nothing and records no charging state.
    QDir(root + "/BAT0").removeRecursively();
    delegate->checkBattery();
    EXPECT_TRUE(player.played.empty());
    EXPECT_FALSE(delegate->battery().wasCharging.has_value());
}

// Two monitors, tops level: A 1280 x 800 with a 24-point top bar, B
// 1280 x 1080 to its right. With A primary, A's floor is at y 0 and B's at
// -280; with B primary, A's is at 280 and B's at 0.
struct ScreensChanged : AppFixture {
    using S = ScreenLayout::Screen;
    // Full screen area first, then the usable area; A's usable area starts below the 24-point top
    // bar.
    S a{QRectF(0, 0, 1280, 800), QRectF(0, 24, 1280, 776), 1.0};
    S b{QRectF(1280, 0, 1280, 1080), QRectF(1280, 0, 1280, 1080), 1.0};
    PetController* onA = nullptr;
    PetController* onB = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        screens.current = {{a, b}, 0};
        const QString alpha = addStoredPet("Alpha");
        store.setValue("activePets", ids({"builtin.kitten", alpha}));
        makeApp();
        model->load();
        onA = model->controller("builtin.kitten");
        onB = model->controller(alpha);
        stand(onA, 640, 0, PetState::sit);
        stand(onB, 1920, -280, PetState::idle);
        player.played.clear();
    }
    static void stand(PetController* c, double x, double y, PetState state)
    {
        c->x = x;
        c->y = y;
        c->state = state;
        c->stateTime = 0;
        // The huge duration keeps each pet in its placed state while the test ticks it.
        c->stateDuration = 1e9;
        c->tick(0, 0, QPointF(-1000, -1000), false); // places the panel
    }
    void change(ScreenLayout after)
    {
        // The fixture's screens hand this layout over when screensChanged runs.
        screens.next = std::move(after);
        delegate->screensChanged();
    }
};

TEST_F(ScreensChanged, AnotherPrimaryLeavesEveryPetWhereItStands)
{
    onB->lastMouse = QPointF(1900, -250);
    onB->dragSamples = {{1.0, QPointF(1900, -250)}};
    const QRect panelA = onA->window->geometry();
    const QRect panelB = onB->window->geometry();
    // Making B primary shifts every y by 280: A's pet goes from 0 to 280, B's from -280 to 0, and
    // a mouse point at -250 becomes 30. The panels do not move, the states stay, and no sound
    // plays.
    change({{a, b}, 1});
    EXPECT_EQ(onA->y, 280);
    EXPECT_EQ(onB->y, 0);
    EXPECT_EQ(onB->lastMouse, QPointF(1900, 30));
    EXPECT_EQ(onB->dragSamples.front().p, QPointF(1900, 30));
    for (int i = 0; i < 10; ++i) {
        onA->tick(0.1, 0, QPointF(-1000, -1000), false);
        onB->tick(0.1, 0, QPointF(-1000, -1000), false);
    }
    EXPECT_EQ(onA->state, PetState::sit);
    EXPECT_EQ(onB->state, PetState::idle);
    EXPECT_EQ(onA->window->geometry(), panelA);
    EXPECT_EQ(onB->window->geometry(), panelB);
    EXPECT_TRUE(player.played.empty());
}

TEST_F(ScreensChanged, OnAChangedScreenPetsFallUnlessCarried)
{
    stand(onB, 300, 500, PetState::dangle); // carried over A
    // The usable area shrinks from 776 to 736 points, raising A's floor from 0 to 40. The standing
    // pet on A falls from there, while the dangling pet over A keeps its place.
    const S aWithDock{a.geometry, QRectF(0, 24, 1280, 736), 1.0};
    change({{aWithDock, b}, 0});
    EXPECT_EQ(onB->state, PetState::dangle);
    EXPECT_EQ(onB->y, 500);
    EXPECT_EQ(onA->state, PetState::fall);
    EXPECT_EQ(onA->y, 40); // the new floor
    EXPECT_EQ(onA->fallTopY, 40);
}

TEST_F(AppFixture, MenuActionsReachModelAndSettings)
{
    makeApp();
    model->load();
    const auto act = [&](MenuAction a, const QString& pet = {}) {
        MenuItem m;
        m.action = a;
        m.petId = pet;
        delegate->perform(m);
    };
    // roam starts true, so the first toggle stores false and the second true.
    act(MenuAction::ToggleRoam);
    EXPECT_EQ(stored("roam"), QJsonValue(false));
    act(MenuAction::ToggleRoam);
    EXPECT_EQ(stored("roam"), QJsonValue(true));
    act(MenuAction::ToggleHidden);
    EXPECT_TRUE(model->hidden());
    act(MenuAction::TogglePet, "builtin.kitten");
    EXPECT_TRUE(model->activeIDs().isEmpty());
    // With the kitten put away, SayHi has no pet to act on. The three open actions then show the
    // window at settings, at create, and with no route. Because the pets are hidden, the sixth
    // menu item reads "Show Pets".
    act(MenuAction::SayHi, "builtin.kitten"); // not out: nothing
    act(MenuAction::TogglePet, "builtin.kitten");
    act(MenuAction::OpenSettings);
    act(MenuAction::OpenCreate);
    act(MenuAction::OpenWindow);
    EXPECT_EQ(window->shown, (std::vector<std::optional<Route>>{Route::settings, Route::create, std::nullopt}));
    EXPECT_EQ(delegate->menuItems(nullptr)[5].title, "Show Pets");
}

} // namespace

#pragma once
// A model and a delegate over memory settings, a fixed screen, a manual clock
// and cursor, recorded sounds and a main window that only counts.
#include "app/AppDelegate.h"
#include "app/AppModel.h"
#include "app/MainWindowPresenter.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Screens.h"
#include "platform/SoundPlayer.h"
#include "platform/SystemInput.h"
#include "sprites/PixelImage.h"
#include "store/PetLibrary.h"
#include "store/Settings.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QMenuBar>

#include <optional>
#include <utility>

#include <gtest/gtest.h>

namespace zumbly::testing {

struct Played {
    QString source;
    double volume;
};

class RecordingPlayer final : public SoundPlayer {
public:
    void play(const QString& source, double volume) override { played.push_back({source, volume}); }
    std::vector<Played> played;
};

class CountingWindow final : public MainWindowPresenter {
public:
    void show(std::optional<Route> route) override { shown.push_back(route); }
    void setMainMenu(QMenuBar* menu) override
    {
        mainMenu.reset(menu);
    }
    void edit(MenuAction command) override { edits.push_back(command); }
    std::vector<std::optional<Route>> shown;
    std::vector<MenuAction> edits;
    std::unique_ptr<QMenuBar> mainMenu;
};

class ScriptedInput final : public SystemInput {
public:
    InputSample sample() override
    {
        ++reads;
        const double idleNow = lastInputAt ? Clock::shared().now() - *lastInputAt : idle;
        return {idleNow, Cursor::shared().location(), down};
    }
    bool watch() override
    {
        armed = watchable;
        return watchable;
    }
    void stopWatching() override { armed = false; }
    // A look is answered by the next tick, with where the pointer is then.
    void lookAtPointer() override
    {
        ++looks;
        looking = true;
    }
    std::optional<QPointF> lookedAtPointer() override
    {
        if (!std::exchange(looking, false))
            return std::nullopt;
        return Cursor::shared().location();
    }
    // The user does something: idle time starts again, and an armed watch
    // tells once.
    void act()
    {
        lastInputAt = Clock::shared().now();
        if (std::exchange(armed, false) && onActivity)
            onActivity();
    }
    double idle = 0;
    std::optional<double> lastInputAt; // when set, the idle time counts from it
    bool down = false;
    int reads = 0;
    bool watchable = false; // whether the display can tell of input
    bool armed = false;
    int looks = 0;
    bool looking = false;
};

struct AppFixture : ::testing::Test {
    MemoryKeyValueStore store;
    Settings settings{store};
    RecordingPlayer player;
    ManualClock clock;
    ManualCursor cursor;
    FixedScreens screens{{ScreenInfo{QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 776), 1.0}}};
    QString petsFolder = testRoot() + "/Pets";

    CountingWindow* window = nullptr;
    ScriptedInput* input = nullptr;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AppDelegate> delegate;

    void SetUp() override
    {
        Settings::setShared(&settings);
        SoundPlayer::setShared(&player);
        Clock::setShared(&clock);
        Cursor::setShared(&cursor);
        Screens::setShared(&screens);
        cursor.point = QPointF(5, 700);
    }
    void TearDown() override
    {
        delegate.reset();
        model.reset();
        Settings::setShared(nullptr);
        SoundPlayer::setShared(nullptr);
        Clock::setShared(nullptr);
        Cursor::setShared(nullptr);
        Screens::setShared(nullptr);
    }

    // A stored pet; pets added later sort after earlier ones.
    QString addStoredPet(const QString& name)
    {
        PetLibrary library(petsFolder);
        library.load();
        return library.add(PixelImage(12, 10, RGBA{200, 120, 40, 255}), name)->id();
    }

    // The model and a delegate that knows it, without the launch sequence.
    void makeApp()
    {
        model = std::make_unique<AppModel>(petsFolder);
        auto w = std::make_unique<CountingWindow>();
        window = w.get();
        auto in = std::make_unique<ScriptedInput>();
        input = in.get();
        delegate = std::make_unique<AppDelegate>(*model, std::move(w), AppDelegate::Hooks{}, std::move(in));
        model->setAppDelegate(delegate.get());
    }

    QJsonValue stored(const char* key) const { return store.value(QLatin1String(key)); }
    QStringList active() const
    {
        QStringList ids = model->activeIDs().values();
        ids.sort();
        return ids;
    }
};

inline QJsonArray ids(const QStringList& list) { return QJsonArray::fromStringList(list); }

} // namespace zumbly::testing

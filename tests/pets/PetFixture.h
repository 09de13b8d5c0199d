#pragma once
// A pet in a fixed world: one 1280 x 800 screen (visible frame 1280 x 770),
// a manual clock and cursor, a fixed hour, scripted random draws and
// recorded sounds. Settings live in memory.
#include "pets/PetController.h"
#include "pets/PetWindow.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Screens.h"
#include "platform/SoundPlayer.h"
#include "sprites/KittenArt.h"
#include "sprites/PetDefinition.h"
#include "store/Settings.h"

#include <QFileInfo>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace zumbly::testing {

class RecordingPlayer final : public SoundPlayer {
public:
    void play(const QString& source, double) override { names << QFileInfo(source).baseName(); }
    QStringList names;
};

class PetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Screens::setShared(&screens);
        Clock::setShared(&clock);
        Cursor::setShared(&cursor);
        Calendar::setShared(&calendar);
        Random::setShared(&random);
        Settings::setShared(&settings);
        SoundPlayer::setShared(&player);
    }
    void TearDown() override
    {
        pet.reset();
        Screens::setShared(nullptr);
        Clock::setShared(nullptr);
        Cursor::setShared(nullptr);
        Calendar::setShared(nullptr);
        Random::setShared(nullptr);
        Settings::setShared(nullptr);
        SoundPlayer::setShared(nullptr);
    }

    // Each draw takes the next fraction f of its range (lo + f (hi - lo));
    // without one queued, the middle of the range.
    void queue(std::initializer_list<double> fractions) { draws.insert(draws.end(), fractions); }

    PetController& make(std::shared_ptr<const PetDefinition> def = KittenArt::makePet())
    {
        pet = std::make_unique<PetController>(std::move(def));
        return *pet;
    }
    // A pet standing still on the floor, its hop over.
    PetController& makeIdle(double x = 640)
    {
        PetController& p = make();
        p.x = x;
        p.state = PetState::idle;
        p.stateDuration = 100;
        return p;
    }
    void set(const char* key, const QJsonValue& v) { store.setValue(QLatin1String(key), v); }

    FixedScreens screens{{{QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 770), 1.0}}};
    ManualClock clock;
    ManualCursor cursor;
    FixedCalendar calendar{12};
    std::deque<double> draws;
    ScriptedRandom random{[this](double lo, double hi) {
        double f = 0.5;
        if (!draws.empty()) {
            f = draws.front();
            draws.pop_front();
        }
        return lo + f * (hi - lo);
    }};
    MemoryKeyValueStore store;
    Settings settings{store};
    RecordingPlayer player;
    std::unique_ptr<PetController> pet;
};

} // namespace zumbly::testing

// The main loop's rate: every frame while something moves or the pointer is
// near a pet, otherwise a wait until the next change, and the same life for
// a pet either way.
#include "AppFixture.h"

#include "pets/PetController.h"
#include "pets/PetWindow.h"

#include <map>
#include <random>

namespace zumbly::testing {
namespace {

constexpr double kFrame = 1.0 / 30;

struct FramePacing : AppFixture {
    PetController* kitten = nullptr;
    ScriptedRandom middle{[](double lo, double hi) { return (lo + hi) / 2; }};

    void SetUp() override
    {
        AppFixture::SetUp();
        Random::setShared(&middle);
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        Random::setShared(nullptr);
    }

    // The kitten alone, standing still after its first hop, the pointer far.
    void makeStillKitten(bool watchable = true)
    {
        set("roam", false);
        makeApp();
        input->watchable = watchable;
        input->idle = 10;
        model->load();
        kitten = model->controller("builtin.kitten");
        ASSERT_NE(kitten, nullptr);
        kitten->state = PetState::idle;
        kitten->stateTime = 0;
        kitten->stateDuration = 30;
        kitten->nextChatter = 1000;
        step(kFrame);
        step(delegate->nextFrameIn()); // the pointer seen in one place twice
    }
    void set(const char* key, const QJsonValue& v) { store.setValue(QLatin1String(key), v); }
    void step(double seconds)
    {
        clock.advance(seconds);
        delegate->tick();
    }
    // Runs the loop at its own pace for `seconds`; returns the frames.
    int runFor(double seconds)
    {
        int frames = 0;
        for (double t = 0; t < seconds; ++frames) {
            const double wait = delegate->nextFrameIn();
            t += wait;
            step(wait);
        }
        return frames;
    }
    QPointF nearKitten() const { return QPointF(kitten->x + 20, kitten->y + 200); }
};

TEST_F(FramePacing, AStillPetWaitsForItsNextChangeWithoutAskingForInput)
{
    makeStillKitten();
    ASSERT_TRUE(delegate->watchingInput());
    const int reads = input->reads;
    // Breathing and blinking only: a few frames a second.
    const int frames = runFor(20);
    EXPECT_LT(frames, 20 * 8);
    EXPECT_GT(frames, 20 * 1);
    EXPECT_EQ(input->reads, reads) << "input was asked for while it was watched";
    // The picture still breathes: the frames come at its changes.
    EXPECT_EQ(kitten->state, PetState::idle);
}

TEST_F(FramePacing, FullRateWhileAPetMovesOrThePointerIsNearOrPressed)
{
    struct Case {
        const char* name;
        std::function<void(FramePacing&)> arrange;
        bool inputWatched; // no need to ask at each frame: the pointer is far and still
    };
    const auto moveTo = [](FramePacing& f, QPointF p) {
        f.cursor.point = p;
        f.input->act();
    };
    const Case cases[] = {
        {"walking", [](FramePacing& f) { f.kitten->walkTarget = f.kitten->x + 400, f.kitten->state = PetState::walk; }, true},
        {"falling", [](FramePacing& f) { f.kitten->state = PetState::fall; }, true},
        {"hopping", [](FramePacing& f) { f.kitten->state = PetState::jump, f.kitten->stateTime = 0; }, true},
        {"bubble growing", [](FramePacing& f) { f.kitten->say("Hi!"); }, true},
        {"pointer near", [&](FramePacing& f) { moveTo(f, f.nearKitten()); }, false},
        {"button held", [&](FramePacing& f) { f.input->down = true, f.input->act(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cursor.point = QPointF(5, 700);
        makeStillKitten();
        ASSERT_TRUE(delegate->watchingInput());
        c.arrange(*this);
        step(kFrame);
        EXPECT_DOUBLE_EQ(delegate->nextFrameIn(), kFrame);
        EXPECT_EQ(delegate->watchingInput(), c.inputWatched);
        delegate.reset();
        model.reset();
    }
}

TEST_F(FramePacing, APointerMovingFarIsLookedAtTenTimesASecondThenWatched)
{
    makeStillKitten();
    input->watchable = true;
    cursor.point = QPointF(1200, 700);
    input->act(); // the watch tells
    step(0.01);
    EXPECT_FALSE(delegate->watchingInput());
    EXPECT_LE(delegate->nextFrameIn(), 0.1);
    // It stopped moving: the next look finds it where it was, and waits.
    step(delegate->nextFrameIn());
    EXPECT_TRUE(delegate->watchingInput());
}

TEST_F(FramePacing, APointerWarpedOntoAPetIsFoundWithinAboutASecond)
{
    // A program or the window manager moves the pointer: no input tells.
    makeStillKitten();
    ASSERT_TRUE(delegate->watchingInput());
    const int reads = input->reads;
    cursor.point = nearKitten();
    double waited = 0;
    while (delegate->watchingInput() && waited < 2) {
        const double wait = delegate->nextFrameIn();
        waited += wait;
        step(wait);
    }
    EXPECT_FALSE(delegate->watchingInput());
    EXPECT_LE(waited, 1.0 + 0.25 + kFrame);
    EXPECT_DOUBLE_EQ(delegate->nextFrameIn(), kFrame) << "near a pet: every frame";
    // While nothing moves, a look a second is all it costs.
    cursor.point = QPointF(5, 700);
    input->act();
    step(kFrame);
    step(delegate->nextFrameIn());
    ASSERT_TRUE(delegate->watchingInput());
    const int looks = input->looks;
    runFor(20);
    EXPECT_LE(input->looks - looks, 21);
    EXPECT_GE(input->looks - looks, 15);
    EXPECT_GT(input->reads, reads); // asked again once the warp was seen
}

TEST_F(FramePacing, WithoutAWatchTheLoopStillLooksTenTimesASecond)
{
    makeStillKitten(false);
    EXPECT_FALSE(delegate->watchingInput());
    EXPECT_LE(delegate->nextFrameIn(), 0.1);
    const int reads = input->reads;
    runFor(1);
    EXPECT_GE(input->reads - reads, 9);
}

TEST_F(FramePacing, WatchedIdleTimeGrowsAndThePetNapsOnTime)
{
    set("napAfter", 1);
    makeStillKitten();
    input->act();
    step(0);
    kitten->stateDuration = 1000;
    double asleepAt = -1;
    const double start = clock.now();
    while (clock.now() - start < 70 && asleepAt < 0) {
        step(delegate->nextFrameIn());
        if (kitten->state == PetState::sleep)
            asleepAt = clock.now() - start;
    }
    EXPECT_NEAR(asleepAt, 60, kFrame);
    // Asleep, the Z's step eight times a second.
    const int frames = runFor(10);
    EXPECT_GE(frames, 80);
    EXPECT_LE(frames, 85); // and the battery checks
    // The user comes back: the pet wakes at once.
    input->act();
    step(0.001);
    EXPECT_EQ(kitten->state, PetState::jump);
}

TEST_F(FramePacing, AGreetingWhileWaitingBringsAFrameAtOnce)
{
    set("roam", false);
    makeApp();
    input->watchable = true;
    delegate->didFinishLaunching(false);
    kitten = model->controller("builtin.kitten");
    ASSERT_NE(kitten, nullptr);
    kitten->state = PetState::sit;
    kitten->stateDuration = 30;
    step(kFrame);
    step(delegate->nextFrameIn());
    ASSERT_TRUE(delegate->watchingInput());
    ASSERT_GT(delegate->msToNextFrame(), 0);
    kitten->greet();
    EXPECT_EQ(delegate->msToNextFrame(), 0);
}

// A scripted hour: the user works, leaves, comes back, rubs the pet, leaves
// again. The same pet, the same random draws, once at a fixed 30 Hz and once
// at the loop's own pace: the same states, as often and as long.
struct Life {
    std::map<PetState, int> entries;
    std::map<PetState, double> seconds;
    std::vector<std::pair<PetState, double>> changes;
    int frames = 0;
};

struct Hour : FramePacing {
    Life live(unsigned seed, bool adaptive)
    {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        ScriptedRandom random([&](double lo, double hi) { return lo + unit(gen) * (hi - lo); });
        Random::setShared(&random);
        makeApp();
        input->watchable = adaptive;
        input->lastInputAt = clock.now();
        cursor.point = QPointF(5, 700);
        model->load();
        kitten = model->controller("builtin.kitten");

        // What the user does, in seconds from the start.
        struct Act {
            double at;
            bool nearPet;
        };
        std::vector<Act> acts;
        for (double t = 5; t < 900; t += 17) // working
            acts.push_back({t, false});
        // away 900-1500: the pet naps at 1200
        acts.push_back({1500, false});
        for (double t = 1800; t < 1806; t += 0.1) // rubs the pet
            acts.push_back({t, true});
        acts.push_back({1806, false});
        for (double t = 1810; t < 2400; t += 23)
            acts.push_back({t, false});
        // away for the rest of the hour

        Life life;
        const double start = clock.now();
        PetState last = kitten->state;
        double lastAt = 0;
        size_t next = 0;
        bool rubLeft = false;
        while (clock.now() - start < 3600) {
            double wait = adaptive ? delegate->nextFrameIn() : kFrame;
            const double now = clock.now() - start;
            const bool acting = next < acts.size() && acts[next].at <= now + wait;
            if (acting && adaptive)
                wait = std::max(0.0, acts[next].at - now);
            constexpr double kSlack = 1e-6; // the clock's sums round
            step(wait);
            ++life.frames;
            const double t = clock.now() - start;
            if (kitten->state != last) {
                life.seconds[last] += t - lastAt;
                ++life.entries[kitten->state];
                life.changes.push_back({kitten->state, t});
                last = kitten->state;
                lastAt = t;
            }
            if (acting && acts[next].at <= t + kSlack) {
                const Act a = acts[next++];
                if (a.nearPet) { // small circles over the pet
                    rubLeft = !rubLeft;
                    cursor.point = QPointF(kitten->x + (rubLeft ? -25 : 25), kitten->y + 30);
                } else {
                    cursor.point = QPointF(5, 700 - (next % 2));
                }
                input->act();
                if (adaptive) // the watch's call brings a frame at once
                    step(0);
            }
        }
        life.seconds[last] += 3600 - lastAt;
        delegate.reset();
        model.reset();
        Random::setShared(&middle);
        return life;
    }
};

TEST_F(Hour, TheSameStatesAsOftenAndAsLongAtEitherPace)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const Life fixed = live(seed, false);
        const Life paced = live(seed, true);
        for (const auto& [state, n] : fixed.entries) {
            SCOPED_TRACE(static_cast<int>(state));
            const int m = paced.entries.count(state) ? paced.entries.at(state) : 0;
            EXPECT_NEAR(m, n, std::max(2.0, 0.1 * n));
            const double a = fixed.seconds.at(state);
            const double b = paced.seconds.count(state) ? paced.seconds.at(state) : 0;
            EXPECT_NEAR(b, a, std::max(10.0, 0.1 * a));
        }
        EXPECT_EQ(paced.entries.size(), fixed.entries.size());
        // It napped, woke, was rubbed happy in both.
        for (PetState s : {PetState::sleep, PetState::happy, PetState::walk, PetState::sit})
            EXPECT_GT(paced.entries.count(s), 0u) << static_cast<int>(s);
        EXPECT_LT(paced.frames, fixed.frames * 0.6); // it moves about half the hour
    }
}

} // namespace
} // namespace zumbly::testing

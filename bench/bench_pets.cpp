// One behaviour step of a pet and one drawn frame.
#include "WidgetBenchMain.h"

#include "pets/PetController.h"
#include "pets/PetView.h"
#include "pets/PetWindow.h"
#include "platform/KeyValueStore.h"
#include "sprites/KittenArt.h"
#include "sprites/PetDefinition.h"
#include "store/Settings.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n)
{
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace zumbly;

namespace {

struct World {
    MemoryKeyValueStore store;
    Settings settings{store};
    World() { Settings::setShared(&settings); }
    ~World() { Settings::setShared(nullptr); }
};

// Ticks a pet that keeps walking across the screen (the panel moves every
// frame) or stands idle.
void tick(benchmark::State& st, bool walking)
{
    World world;
    PetController pet(KittenArt::makePet());
    pet.x = 640;
    pet.state = walking ? PetState::walk : PetState::idle;
    pet.stateDuration = 1e12;
    pet.nextChatter = 1e12;
    pet.walkTarget = 1e9;
    const QPointF mouse(5, 700);
    pet.tick(1.0 / 30, 0, mouse, false);
    const long before = g_allocations;
    long n = 0;
    for (auto _ : st) {
        pet.tick(1.0 / 30, 0, mouse, false);
        if (walking && pet.x > 1000)
            pet.x = 200;
        ++n;
    }
    st.counters["allocs/tick"] = static_cast<double>(g_allocations - before) / static_cast<double>(n);
}

void BM_TickIdle(benchmark::State& st) { tick(st, false); }
void BM_TickWalking(benchmark::State& st) { tick(st, true); }

// Moving the panel by one point, as a walk does every frame, with the
// frame's flush: the window itself moves once in many steps. The counter is
// the share of steps that moved it.
void BM_PanelMove(benchmark::State& st)
{
    World world;
    PetController pet(KittenArt::makePet());
    const long before = g_allocations;
    long n = 0, moved = 0;
    for (auto _ : st) {
        const QPoint window = pet.window->pos();
        pet.window->setFrameOrigin(QPointF(200 + (++n % 600), 0));
        PetPanel::flushPresented();
        moved += pet.window->pos() != window;
    }
    st.counters["allocs/step"] = static_cast<double>(g_allocations - before) / static_cast<double>(n);
    st.counters["moves/step"] = static_cast<double>(moved) / static_cast<double>(n);
}

// One frame into an image of the panel's size, as the view draws it.
void frame(benchmark::State& st, PetState state, bool bubble)
{
    World world;
    PetController pet(KittenArt::makePet());
    pet.state = state;
    if (bubble)
        pet.say(QStringLiteral("Drink some water 💧"));
    QImage image(pet.window->frame().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : st) {
        pet.time += 1.0 / 30;
        pet.stateTime = std::fmod(pet.stateTime + 1.0 / 30, 0.5);
        if (bubble)
            pet.bubbleUntil = pet.time + 2;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        pet.render(painter, QRectF(QPointF(0, 0), image.size()));
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_FrameWalking(benchmark::State& st) { frame(st, PetState::walk, false); }
void BM_FrameSleeping(benchmark::State& st) { frame(st, PetState::sleep, false); }
void BM_FrameDangling(benchmark::State& st) { frame(st, PetState::dangle, false); }
void BM_FrameWithBubble(benchmark::State& st) { frame(st, PetState::idle, true); }
void BM_FrameWalkingWithBubble(benchmark::State& st) { frame(st, PetState::walk, true); }

// The view's whole frame: draw, find what changed, swap buffers.
void BM_ViewFrame(benchmark::State& st)
{
    World world;
    PetController pet(KittenArt::makePet());
    pet.state = PetState::walk;
    pet.walkTarget = 1e9;
    long frames = 0, moved = 0;
    for (auto _ : st) {
        pet.time += 1.0 / 30;
        benchmark::DoNotOptimize(pet.view->renderFrame());
        moved += pet.view->lastMove().has_value();
        ++frames;
    }
    // The share of frames that moved the last one's pixels instead of drawing.
    st.counters["moved/frame"] = static_cast<double>(moved) / static_cast<double>(frames);
}

// The view's frame of a walking pet that speaks: the bob moves the bubble
// with the pet, so every frame draws both. With a second argument of 1 the
// bubble is fading out.
void BM_ViewFrameWalkingWithBubble(benchmark::State& st)
{
    World world;
    PetController pet(KittenArt::makePet());
    pet.state = PetState::walk;
    pet.walkTarget = 1e9;
    pet.say(QStringLiteral("Drink some water 💧"));
    const double left = st.range(0) == 1 ? 0.15 : 2;
    long frames = 0, changed = 0;
    for (auto _ : st) {
        pet.time += 1.0 / 30;
        pet.bubbleStart = pet.time - 1;
        pet.bubbleUntil = pet.time + left;
        changed += !pet.view->renderFrame().isEmpty();
        ++frames;
    }
    st.counters["changed/frame"] = static_cast<double>(changed) / static_cast<double>(frames);
}

// A sitting pet between blinks: the frame is found unchanged before drawing.
void BM_ViewFrameStill(benchmark::State& st)
{
    World world;
    PetController pet(KittenArt::makePet());
    pet.state = PetState::sit;
    pet.time = 1 - pet.blinkPhase;
    pet.view->renderFrame();
    for (auto _ : st)
        benchmark::DoNotOptimize(pet.view->renderFrame());
}

// An idle pet breathing, frame after frame at 30 Hz: most frames are found
// unchanged before drawing. The counter is the share of frames that changed
// pixels (and are sent to the screen).
void BM_ViewFrameBreathing(benchmark::State& st)
{
    World world;
    PetController pet(KittenArt::makePet());
    pet.state = PetState::idle;
    pet.view->renderFrame();
    long frames = 0, changed = 0;
    for (auto _ : st) {
        pet.time += 1.0 / 30;
        changed += !pet.view->renderFrame().isEmpty();
        ++frames;
    }
    st.counters["changed/frame"] = static_cast<double>(changed) / static_cast<double>(frames);
}

} // namespace

BENCHMARK(BM_TickIdle);
BENCHMARK(BM_TickWalking);
BENCHMARK(BM_PanelMove);
BENCHMARK(BM_FrameWalking);
BENCHMARK(BM_FrameSleeping);
BENCHMARK(BM_FrameDangling);
BENCHMARK(BM_FrameWithBubble);
BENCHMARK(BM_FrameWalkingWithBubble);
BENCHMARK(BM_ViewFrame);
BENCHMARK(BM_ViewFrameWalkingWithBubble)->Arg(0)->Arg(1);
BENCHMARK(BM_ViewFrameStill);
BENCHMARK(BM_ViewFrameBreathing);

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }

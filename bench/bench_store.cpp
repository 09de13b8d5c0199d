// Store: the settings every pet reads on every tick, writing one preference
// (an atomic file save), and loading a library of user pets at launch.
#include "platform/FileKeyValueStore.h"
#include "sprites/PixelImage.h"
#include "store/PetLibrary.h"
#include "store/Settings.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Four reads per iteration from settings backed by a file store that holds one saved value.
void BM_SettingsTickReads(benchmark::State& state)
{
    QTemporaryDir dir;
    zumbly::FileKeyValueStore store(dir.path() + "/suite.json");
    store.setValue("napAfter", 10);
    zumbly::Settings settings(store);
    for (auto _ : state) {
        benchmark::DoNotOptimize(settings.napAfterMinutes());
        benchmark::DoNotOptimize(settings.roam());
        benchmark::DoNotOptimize(settings.bubbles());
        benchmark::DoNotOptimize(settings.usableSizePercent());
    }
}
BENCHMARK(BM_SettingsTickReads);

void BM_PreferenceWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    zumbly::FileKeyValueStore store(dir.path() + "/suite.json");
    // Thirty filler entries give each later save a file of some size to write.
    for (int i = 0; i < 30; ++i)
        store.setValue(QString("msg.key%1").arg(i), QString("A message of some length %1").arg(i));
    int n = 0;
    // The volume cycles through 0.00 to 0.99, so consecutive writes store different values.
    for (auto _ : state)
        store.setValue("volume", (n++ % 100) / 100.0);
}
BENCHMARK(BM_PreferenceWrite)->Unit(benchmark::kMicrosecond);

void BM_LibraryLoad(benchmark::State& state)
{
    QTemporaryDir dir;
    {
        zumbly::PetLibrary lib(dir.path());
        zumbly::PixelImage sprite(36, 48, zumbly::RGBA{200, 120, 60, 255});
        for (int i = 0; i < state.range(0); ++i)
            lib.add(sprite, QString("Pet %1").arg(i));
    }
    // A new library object per iteration, so nothing loaded earlier is reused.
    for (auto _ : state) {
        zumbly::PetLibrary lib(dir.path());
        lib.load();
        benchmark::DoNotOptimize(lib.pets().size());
    }
}
// Runs with a library of 20 pets.
BENCHMARK(BM_LibraryLoad)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Built-in art: making the kitten's pet definition (every library load) and
// drawing the icon (sidebar at 128, export up to 1024).
#include "sprites/AssetExporter.h"
#include "sprites/KittenArt.h"
#include "sprites/PetDefinition.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MakeKittenPet(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zumbly::KittenArt::makePet());
}
BENCHMARK(BM_MakeKittenPet);

void BM_RenderIcon(benchmark::State& state)
{
    const QImage kitten = zumbly::KittenArt::makePet()->baseImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(zumbly::AssetExporter::renderIcon(int(state.range(0)), kitten));
}
BENCHMARK(BM_RenderIcon)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// A 12-megapixel JPEG to a classic sprite, end to end, and its stages.
#include "TwelveMegapixelPhoto.h"
#include "sprites/GrabCutSubjectCutter.h"
#include "sprites/PhotoPetMaker.h"

#include <benchmark/benchmark.h>

namespace {

// Each iteration decodes the file again and makes a 34-pixel sprite, so decoding is part of the
// time.
void endToEnd(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage image = zumbly::PhotoPetMaker::loadPhoto(bench::twelveMegapixelJpeg());
        benchmark::DoNotOptimize(zumbly::PhotoPetMaker::make(image, 34));
    }
}

void readPhoto(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zumbly::PhotoPetMaker::loadPhoto(bench::twelveMegapixelJpeg()));
}

void cutOut(benchmark::State& state)
{
    // Decoded once, outside the loop, so only the cut-out is timed.
    const QImage image = zumbly::PhotoPetMaker::loadPhoto(bench::twelveMegapixelJpeg());
    const zumbly::GrabCutSubjectCutter cutter;
    for (auto _ : state)
        benchmark::DoNotOptimize(cutter.cutOut(image));
}

} // namespace

// Five repetitions of the slow full run, with only mean, median and spread reported.
BENCHMARK(endToEnd)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(readPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(cutOut)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

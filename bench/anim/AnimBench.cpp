// What the artwork costs: converting (rasterising) the whole animation bundle, which
// start-up does once, against building clips from it, which views do when they are made.
#include <benchmark/benchmark.h>

#include "runtime/anim/AnimBundle.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/display/Bitmap.hpp"

using namespace rt;

// The argument is the scale in percent, so 75 loads the bundle at 0.75.
static void BM_ConvertBundle(benchmark::State& state) {
    double scale = state.range(0) / 100.0;
    std::size_t pictures = 0;
    for (auto _ : state) {
        auto bundle = AnimBundle::load(resources::animBundle(), scale);
        if (!bundle) state.SkipWithError("the embedded bundle did not load");
        // SkipWithError does not leave the loop body, so the pointer is tested again here and a
        // failed load counts 0 pictures.
        pictures = bundle ? bundle->pictureCount() : 0;
        benchmark::DoNotOptimize(bundle);
    }
    state.counters["pictures"] = double(pictures);
}
BENCHMARK(BM_ConvertBundle)->Arg(100)->Arg(75)->Arg(50)->Unit(benchmark::kMillisecond);

static void BM_BuildClip(benchmark::State& state) {
    // Loaded once, before the loop, so that only createClip is timed.
    auto bundle = AnimBundle::load(resources::animBundle(), 1);
    for (auto _ : state) benchmark::DoNotOptimize(bundle->createClip("guitScreen"));
}
BENCHMARK(BM_BuildClip)->Unit(benchmark::kMicrosecond);

static void BM_RasteriseIcon(benchmark::State& state) {
    auto art = resources::icon("metronomeIcon");
    for (auto _ : state) {
        // A new bitmap in each pass keeps earlier drawing out of the picture; its allocation is
        // therefore part of the measured time.
        Bitmap bmp(200, 200);
        bmp.draw(*art);
        benchmark::DoNotOptimize(bmp.data());
    }
}
BENCHMARK(BM_RasteriseIcon)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

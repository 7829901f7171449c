// CPU per frame of the tuner screen while it tracks plucked strings: the loop's frame
// (tweens of the cents bar, note strip and read-out, control validation), the analysis
// of the microphone blocks that fall in it, and drawing the stage, on the offscreen GL
// renderer and on SDL's software renderer. CPU is the whole process's, all threads: a
// software GL such as llvmpipe draws on threads of its own. Counters: draw calls, quads and
// rasterisations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "TunerScene.hpp"
#include "core/utils/NoteDict.hpp"
#include "runtime/mic/Microphone.hpp"
#include "runtime/storage/Folders.hpp"

namespace {

// Re-plucked every 1.5 s, alternating a flat A2, a sharp A2 and a D3: the bar moves
// between sides and the strip both slides and jumps.
float pluckedStrings(std::int64_t sample) {
    constexpr double kRate = 44100;
    const std::int64_t period = 66150;
    const std::int64_t n = sample / period;
    const double t = double(sample % period) / kRate;
    static const double freqs[] = {110 * std::exp2(-15 / 1200.0), 110 * std::exp2(20 / 1200.0), 146.832};
    const double f = freqs[n % 3];
    double v = 0;
    for (int k = 1; k <= 4; ++k) v += std::sin(2 * M_PI * k * f * t) / k;
    return float(0.25 * std::exp(-t) * v);
}

void tunerFrames(benchmark::State& state, bool software, bool draw = true) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    rt::Loop::main().reset(rt::Loop::Clock::Virtual);
    auto dir = std::filesystem::temp_directory_path() / "tuner-bench-storage";
    std::filesystem::create_directories(dir);
    rt::Folders::setStorageDir(dir);
    rt::Microphone::resetAll();
    rt::Microphone::useGenerator([](float* out, std::size_t n, std::int64_t first) {
        for (std::size_t i = 0; i < n; ++i) out[i] = pluckedStrings(first + std::int64_t(i));
    });
    {
        TunerScene scene({.stageWidth = 1080, .stageHeight = 1920, .renderer = software ? rt::RendererChoice::Software : rt::RendererChoice::Gl});
        if (auto err = scene.start(); !err.empty()) {
            state.SkipWithError(err.c_str());
            return;
        }
        scene.nav->showScreen("Tuner");
        rt::Loop::main().runFor(3000);
        scene.display->render();
        state.SetLabel(scene.display->rendererName());
        const auto before = rt::displayStats();
        std::int64_t frames = 0;
        for (auto _ : state) {
            rt::Loop::main().runFor(1000.0 / 60);
            if (draw) scene.display->render();
            ++frames;
        }
        const auto& after = rt::displayStats();
        const double n = double(std::max<std::int64_t>(frames, 1));
        state.counters["drawCalls"] = double(after.drawCalls - before.drawCalls) / n;
        state.counters["quads"] = double(after.quads - before.quads) / n;
        state.counters["rasterisations"] = double(after.rasterisations - before.rasterisations) / n;
    }
    rt::Microphone::resetAll();
    rt::Loop::main().reset(rt::Loop::Clock::Virtual);
}

void BM_TunerFrameGL(benchmark::State& state) {
    tunerFrames(state, false);
}
void BM_TunerFrameSoftware(benchmark::State& state) {
    tunerFrames(state, true);
}
// The same frames without drawing: what the app's own work per frame costs.
void BM_TunerFrameNoDrawing(benchmark::State& state) {
    tunerFrames(state, true, false);
}
BENCHMARK(BM_TunerFrameNoDrawing)->Unit(benchmark::kMillisecond)->MinTime(3)->MeasureProcessCPUTime();
BENCHMARK(BM_TunerFrameGL)->Unit(benchmark::kMillisecond)->MinTime(3)->MeasureProcessCPUTime();
BENCHMARK(BM_TunerFrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(3)->MeasureProcessCPUTime();

// What the display itself costs per frame at this size with nothing on the stage: the
// floor under a whole frame on each renderer (the stage's colour changes every frame, or
// nothing would be drawn at all).
void emptyFrames(benchmark::State& state, bool software) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    rt::Loop::main().reset(rt::Loop::Clock::Virtual);
    rt::Display d({.stageWidth = 1080, .stageHeight = 1920, .renderer = software ? rt::RendererChoice::Software : rt::RendererChoice::Gl});
    d.stage().setColor(0x1B2033);
    d.stage().start();
    state.SetLabel(d.rendererName());
    bool odd = false;
    for (auto _ : state) {
        d.stage().setColor((odd = !odd) ? 0x1B2034 : 0x1B2033);
        rt::Loop::main().runFor(1000.0 / 60);
        d.render();
    }
}
void BM_EmptyStageGL(benchmark::State& state) {
    emptyFrames(state, false);
}
void BM_EmptyStageSoftware(benchmark::State& state) {
    emptyFrames(state, true);
}
BENCHMARK(BM_EmptyStageGL)->Unit(benchmark::kMillisecond)->MinTime(2)->MeasureProcessCPUTime();
BENCHMARK(BM_EmptyStageSoftware)->Unit(benchmark::kMillisecond)->MinTime(2)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();

// CPU cost of the metronome's audio, per second of clicks at 300 BPM (the most clicks a
// second) with the shipped click sounds: the click engine answering its sample requests
// alone, and the whole stream through the output (dynamic sound, mixer, virtual sink).
// Target: under 0.1 ms per second of audio.
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/audio/AudioOutput.hpp"
#include "runtime/audio/DynamicSound.hpp"
#include "runtime/audio/Sound.hpp"
#include "runtime/core/Loop.hpp"
#include "screeens/metronome/ClickEngine.hpp"
#include "screeens/metronome/MetronomeScreen.hpp"

namespace {

void setUp(ClickEngine& e, const std::vector<int>& levels, int bpm) {
    std::vector<std::shared_ptr<rt::Sound>> clicks;
    for (auto bytes : {MetronomeScreen::s1(), MetronomeScreen::s2(), MetronomeScreen::s3()})
        clicks.push_back(rt::Sound::fromWav(bytes));
    e.setClicks(clicks);
    e.levelOf = [&levels](int cell) { return levels[std::size_t(cell)]; };
    e.reset(bpm, int(levels.size()));
}

// One second of sample requests, each answered into a fresh request buffer as the
// dynamic sound asks for it.
void BM_EngineOneSecond(benchmark::State& state) {
    std::vector<int> levels{2, 1, 3, 1};
    ClickEngine e;
    setUp(e, levels, int(state.range(0)));
    std::vector<float> target;
    target.reserve(ClickEngine::NUM_SAMPLES * 2);
    const int requests = (ClickEngine::RATE + int(ClickEngine::NUM_SAMPLES) - 1) / int(ClickEngine::NUM_SAMPLES);
    for (auto _ : state) {
        for (int r = 0; r < requests; ++r) {
            target.clear();
            rt::audio::SampleDataEvent req(e.curSample(), target);
            e.write(req);
            benchmark::DoNotOptimize(target.data());
        }
    }
    state.SetLabel("per second of audio (" + std::to_string(requests) + " requests)");
}
BENCHMARK(BM_EngineOneSecond)->Arg(300)->Arg(60)->Unit(benchmark::kMicrosecond);

// The same clicks through the output as the app plays them, on the virtual clock.
void BM_StreamOneSecond(benchmark::State& state) {
    rt::Loop::main().reset(rt::Loop::Clock::Virtual);
    auto& out = rt::AudioOutput::instance();
    out.reset();
    std::vector<int> levels{2, 1, 3, 1};
    ClickEngine e;
    setUp(e, levels, int(state.range(0)));
    auto sound = rt::DynamicSound::create();
    sound->addEventListener(rt::audio::SampleDataEvent::SAMPLE_DATA,
                            [&e](rt::Event& ev) { e.write(static_cast<rt::audio::SampleDataEvent&>(ev)); });
    auto channel = sound->play();
    for (auto _ : state) {
        rt::Loop::main().runFor(1000);
        state.PauseTiming();
        out.clearPlayed();  // the sink's record is a test aid; keep memory flat
        state.ResumeTiming();
    }
    state.counters["frames_written_per_s"] = double(e.curSample()) / double(state.iterations());
    state.SetLabel("per second of output, mixer and sink included");
    out.reset();
}
BENCHMARK(BM_StreamOneSecond)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// CPU cost of the audio path: one second of output with 1, 8 and 32 playing channels
// (the loop's pump, the mixer and the virtual sink, as in the app minus the device), the
// decoding of one note recording, and the start of a resampled reference tone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/audio/AudioOutput.hpp"
#include "runtime/audio/DynamicSound.hpp"
#include "runtime/audio/Sound.hpp"
#include "runtime/core/Loop.hpp"
#include "soundGen/BytesSound.hpp"
#include "soundGen/SoundGen.hpp"

namespace {

const std::string kRecording = std::string(TUNER_SOURCE_DIR) + "/assets/notes/A2.mp3";

std::shared_ptr<rt::Sound> recording() {
    static std::shared_ptr<rt::Sound> s = [] {
        std::vector<float> frames;
        std::string error;
        if (!rt::Sound::decodeMp3File(kRecording, frames, error)) frames.assign(2 * 132300, 0.1f);
        return rt::Sound::fromFrames(std::move(frames));
    }();
    return s;
}

void BM_OneSecondOfOutput(benchmark::State& state) {
    rt::Loop::main().reset(rt::Loop::Clock::Virtual);
    auto& out = rt::AudioOutput::instance();
    out.reset();
    std::vector<std::shared_ptr<rt::SoundChannel>> chans;
    for (int i = 0; i < state.range(0); ++i) chans.push_back(recording()->play(0, 1000000));
    for (auto _ : state) {
        rt::Loop::main().runFor(1000);
        state.PauseTiming();
        out.clearPlayed();  // the sink's record is a test aid; keep memory flat
        state.ResumeTiming();
    }
    state.counters["channels"] = static_cast<double>(out.mixer().activeChannels());
    state.SetLabel("per second of output");
    out.reset();
}
BENCHMARK(BM_OneSecondOfOutput)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

// The tone mixer feeding a dynamic sound: the cost of the resampled reference tone.
void BM_OneSecondOfToneMixer(benchmark::State& state) {
    rt::Loop::main().reset(rt::Loop::Clock::Virtual);
    auto& out = rt::AudioOutput::instance();
    out.reset();
    auto bs = std::make_shared<BytesSound>(recording());
    bs->pitchShift2(432.0 / 440);
    SoundGen gen;
    gen.start();
    gen.playBytes(bs, 1000000);
    for (auto _ : state) {
        rt::Loop::main().runFor(1000);
        state.PauseTiming();
        out.clearPlayed();
        state.ResumeTiming();
    }
    gen.stop();
    out.reset();
}
BENCHMARK(BM_OneSecondOfToneMixer)->Unit(benchmark::kMicrosecond);

void BM_DecodeRecording(benchmark::State& state) {
    std::vector<float> frames;
    std::string error;
    for (auto _ : state) {
        bool ok = rt::Sound::decodeMp3File(kRecording, frames, error);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["frames"] = static_cast<double>(frames.size() / 2);
}
BENCHMARK(BM_DecodeRecording)->Unit(benchmark::kMillisecond);

// What a resampled play does before its first sample: copy out and resample the recording.
void BM_ResampledPlayStart(benchmark::State& state) {
    auto s = recording();
    for (auto _ : state) {
        BytesSound bs(s);
        bs.pitchShift2(441.0 / 440);
        benchmark::DoNotOptimize(bs.samples().data());
    }
}
BENCHMARK(BM_ResampledPlayStart)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

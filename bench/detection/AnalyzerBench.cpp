// CPU of the block analyzer per second of audio: plucks of guitar and bass strings (one
// every two seconds, each ringing until the next) in 2,048-sample blocks, with and
// without the bass optimisation, and digital silence (the per-sample bookkeeping alone).
#include <benchmark/benchmark.h>

#include <any>
#include <cmath>
#include <numbers>
#include <vector>

#include "SigAnalyzerWorker.hpp"
#include "core/utils/AnalysisRun.hpp"
#include "core/utils/SAConstants.hpp"

namespace {

constexpr double kRate = 44100;
constexpr int kBlock = 2048;
constexpr int kPluckSamples = 2 * 44100;

// Six harmonics falling off as 1/k, decaying over 1.5 s; a little noise so that silence
// between the partials is not exact.
std::vector<float> plucks(const std::vector<double>& freqs) {
    std::vector<float> out(freqs.size() * kPluckSamples, 0.0f);
    unsigned noise = 12345;
    for (std::size_t p = 0; p < freqs.size(); ++p) {
        for (int i = 0; i < kPluckSamples; ++i) {
            const double t = i / kRate;
            double v = 0;
            for (int k = 1; k <= 6; ++k) v += std::sin(2 * std::numbers::pi * k * freqs[p] * t) / k;
            noise = noise * 1664525u + 1013904223u;
            const double n = (static_cast<double>(noise >> 8) / (1u << 24) - 0.5) * 1e-3;
            out[p * kPluckSamples + i] = static_cast<float>(0.4 * std::exp(-t / 1.5) * v / 2 + n);
        }
    }
    return out;
}

const std::vector<float>& guitarSignal() {
    static const std::vector<float> s = plucks({82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 98.0, 220.0});
    return s;
}

const std::vector<float>& bassSignal() {
    static const std::vector<float> s = plucks({30.87, 41.2, 55.0, 73.42, 98.0, 32.7, 61.74, 87.31});
    return s;
}

void run(benchmark::State& state, const std::vector<float>& signal, bool bass) {
    const bool previousBass = SAConstants::DOWNSAMPLE;
    AnalysisSwitches switches;
    switches.minDB = 20;
    long results = 0;
    const SigAnalyzerWorker::SendHandler count = [&](const std::any& out) {
        if (out.type() != typeid(AnalyzerLevel)) ++results;
    };
    for (auto _ : state) {
        SAConstants::changeDownsample(bass);
        SigAnalyzerWorker analyzer;
        const std::span<const float> all(signal);
        for (std::size_t at = 0; at < all.size(); at += kBlock)
            feedAnalyzerBlock(analyzer, all.subspan(at, std::min<std::size_t>(kBlock, all.size() - at)), switches,
                              count);
    }
    SAConstants::changeDownsample(previousBass);
    const double audioSeconds = signal.size() / kRate;
    // Thread time over audio time: "2.5ms" is 2.5 ms of CPU per second of audio.
    state.counters["cpu_per_audio_s"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["results"] = static_cast<double>(results) / state.iterations();
}

void BM_AnalyzerGuitar(benchmark::State& state) { run(state, guitarSignal(), false); }
void BM_AnalyzerBass(benchmark::State& state) { run(state, bassSignal(), false); }
void BM_AnalyzerBassOptimisation(benchmark::State& state) { run(state, bassSignal(), true); }
void BM_AnalyzerSilence(benchmark::State& state) {
    static const std::vector<float> silence(10 * 44100, 0.0f);
    run(state, silence, false);
}

BENCHMARK(BM_AnalyzerGuitar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzerBass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzerBassOptimisation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzerSilence)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

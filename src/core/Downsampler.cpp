/*
 * Joins any kept samples with the new ones, then slides the filter over them in steps of the rate
 * ratio, so filtering and decimation happen in one pass.
 */
#include "core/Downsampler.hpp"

#include <algorithm>
#include <cmath>

#include "core/FirFilter.hpp"

Downsampler::Downsampler(int sRatehz, int freqCut) : sampleRate(sRatehz), filter(FirFilter(sRatehz, freqCut).lowPassF()) {}

std::vector<double> Downsampler::downsample(std::span<const double> bufferNewSamples) {
    std::vector<double> buffer;
    buffer.reserve(bufferUnusedSamples.size() + bufferNewSamples.size());
    buffer.insert(buffer.end(), bufferUnusedSamples.begin(), bufferUnusedSamples.end());
    buffer.insert(buffer.end(), bufferNewSamples.begin(), bufferNewSamples.end());

    const double r = static_cast<double>(sampleRate) / targSampleRate;
    const std::size_t k = filter.size();
    std::vector<double> out;
    // The sizes are unsigned, so a buffer shorter than the filter must not reach the subtraction.
    // With 20 samples, 13 taps and ratio 2 the count is 4, with windows starting at 0, 2, 4 and 6.
    if (buffer.size() >= k) {
        const std::size_t count = static_cast<std::size_t>(std::floor((buffer.size() - k) / r)) + 1;
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const auto s = static_cast<std::size_t>(std::floor(r * i + 0.5));
            const double* x = buffer.data() + s;
            // Rounding the start for a fractional ratio can push the last window past the end, so
            // it is shortened to fit.
            const std::size_t taps = std::min(k, buffer.size() - s);
            double acc = 0;
            for (std::size_t j = 0; j < taps; ++j) acc += x[j] * filter[j];
            out[i] = acc;
        }
    }
    bufferUnusedSamples.clear();
    if (!skipUnused) {
        // Keeps everything from the next window's start, sample 8 in that example.
        const auto from = static_cast<std::size_t>(std::floor(r * out.size() + 0.5));
        if (from < buffer.size()) bufferUnusedSamples.assign(buffer.begin() + from, buffer.end());
    }
    return out;
}

// Small synthetic signals for the detection tests.
#pragma once

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "core/utils/SAConstants.hpp"

namespace sig {

inline constexpr double kRate = 44100;

// Sum of sines (frequency, amplitude), starting at phase 0.
inline std::vector<double> sines(int n, std::vector<std::pair<double, double>> parts, double rate = kRate) {
    std::vector<double> out(n, 0.0);
    for (int i = 0; i < n; ++i)
        for (auto [f, a] : parts) out[i] += a * std::sin(2 * std::numbers::pi * f * i / rate);
    return out;
}

// A plucked string: a few harmonics falling off as 1/k, decaying with time constant tau
// seconds, starting at sample `start` after silence.
inline std::vector<float> pluck(int total, int start, double freq, double amp = 0.5, double tau = 1.5,
                                int harmonics = 4) {
    std::vector<float> out(total, 0.0f);
    for (int i = start; i < total; ++i) {
        const double t = (i - start) / kRate;
        double v = 0;
        for (int k = 1; k <= harmonics; ++k) v += std::sin(2 * std::numbers::pi * k * freq * t) / k;
        out[i] = static_cast<float>(amp * std::exp(-t / tau) * v / 2);
    }
    return out;
}

// Restores the shared analysis switches after a test changes them.
struct ConstantsGuard {
    double minFreq = SAConstants::MIN_FREQ;
    bool downsample = SAConstants::DOWNSAMPLE;
    ~ConstantsGuard() {
        SAConstants::MIN_FREQ = minFreq;
        SAConstants::DOWNSAMPLE = downsample;
    }
};

}  // namespace sig

namespace sig {

// A square wave of period 200 samples (220.5 Hz) whose amplitude is set per envelope
// entry: segment 0 covers the first 1,024 samples, every later segment the 1,023 samples
// of the next entry (the analyzer closes its first entry after 1,024 samples and every
// later one after 1,023 more).
inline std::vector<float> squareSegments(const std::vector<float>& amps) {
    std::vector<float> out;
    for (std::size_t s = 0; s < amps.size(); ++s) {
        const int len = s == 0 ? 1024 : 1023;
        for (int j = 0; j < len; ++j) {
            const std::size_t i = out.size();
            out.push_back((i / 100) % 2 ? -amps[s] : amps[s]);
        }
    }
    return out;
}

// Sample index at which entry k of the envelope closes.
inline constexpr int entryEnd(int k) { return 1023 + 1023 * k; }

}  // namespace sig

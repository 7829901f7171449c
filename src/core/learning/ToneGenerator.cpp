/*
 * Computes each sample from its absolute position, so consecutive blocks join without a break
 * while the settings stay the same.
 */
#include "core/learning/ToneGenerator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<double> ToneGenerator::getSamples(int n, std::int64_t pos) const {
    std::vector<double> out(static_cast<std::size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i) {
        const double at = static_cast<double>(pos + i);
        // With ramp speed 0.001 and volume 0.5, full volume is reached at sample 500.
        out[i] = std::sin(at * 2 * std::numbers::pi / SAMPLING_RATE * _frequency) * std::min(at * _rampSpeed, volume);
    }
    return out;
}

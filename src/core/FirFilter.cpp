/*
 * Designs a low-pass kernel once, in the constructor, and convolves it with each signal passed to
 * apply. A missing signal stays missing, and apply changes no state.
 */
#include "core/FirFilter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr int kOrder = 12;

double sinc(double x) {
    if (x == 0) return 1;
    return std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}
}  // namespace

FirFilter::FirFilter(int sampleRate, int maxFreq) {
    const double fc = 0.5 * maxFreq / sampleRate;
    _lowPassF.resize(kOrder + 1);
    for (int k = 0; k <= kOrder; ++k) {
        // The centre tap k = 6 has sinc 1 and window 1: 44,100 Hz with maxFreq 4,410 gives fc 0.05
        // and a centre tap of 0.1.
        const double h = 2 * fc * sinc(2 * fc * (k - kOrder / 2));
        const double w = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * k / kOrder) +
                         0.08 * std::cos(4 * std::numbers::pi * k / kOrder);
        _lowPassF[k] = h * w;
    }
}

std::optional<std::vector<double>> FirFilter::apply(const std::optional<std::vector<double>>& src) const {
    if (!src) return std::nullopt;
    const std::vector<double>& x = *src;
    std::vector<double> y(x.size(), 0.0);
    const int taps = static_cast<int>(_lowPassF.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
        // Early samples use fewer taps, so n - j never drops below zero.
        const int last = static_cast<int>(std::min<std::size_t>(n, taps - 1));
        double acc = 0;
        for (int j = 0; j <= last; ++j) acc += _lowPassF[j] * x[n - j];
        y[n] = acc;
    }
    return y;
}

// Reading the pitch of a played tone back from what the virtual speakers received.
#pragma once

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace {

// Magnitude of the spectrum of `x` (already windowed) at `f` Hz.
double magnitudeAt(const std::vector<double>& x, double f) {
    const std::complex<double> step = std::polar(1.0, -2 * M_PI * f / 44100);
    std::complex<double> rot = 1, sum = 0;
    for (double v : x) {
        sum += v * rot;
        rot *= step;
    }
    return std::abs(sum);
}

// The maximum of the spectrum within `span` Hz of `guess`: a coarse scan, then a
// golden-section search.
std::pair<double, double> peakNear(const std::vector<double>& x, double guess, double span) {
    double best = guess, bestMag = -1, step = span / 20;
    for (double f = guess - span; f <= guess + span; f += step) {
        double m = magnitudeAt(x, f);
        if (m > bestMag) bestMag = m, best = f;
    }
    double lo = best - step, hi = best + step;
    const double g = (std::sqrt(5.0) - 1) / 2;
    while (hi - lo > 1e-4) {
        double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (magnitudeAt(x, a) < magnitudeAt(x, b))
            lo = a;
        else
            hi = b;
    }
    double f = (lo + hi) / 2;
    return {f, magnitudeAt(x, f)};
}

// The pitch of a plucked tone as the recordings script tunes it: over a long Hann window,
// the magnitude-weighted mean of the first six partials' frequencies over their numbers,
// leaving out partials below a tenth of the strongest.
double tonePitch(const std::vector<float>& mono, double expected) {
    std::vector<double> x(mono.size());
    const double n = static_cast<double>(mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) x[i] = mono[i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)));
    std::vector<std::pair<double, double>> partials;
    for (int h = 1; h <= 6; ++h) {
        auto [f, m] = peakNear(x, h * expected, h * expected * (std::exp2(40 / 1200.0) - 1));
        partials.push_back({f / h, m});
    }
    double strongest = 0;
    for (auto& p : partials) strongest = std::max(strongest, p.second);
    double sum = 0, weight = 0;
    for (auto [f, m] : partials) {
        if (m < 0.1 * strongest) continue;
        sum += f * m;
        weight += m;
    }
    return sum / weight;
}

std::vector<float> leftChannel(const std::vector<float>& stereo, std::size_t from, std::size_t to) {
    std::vector<float> out;
    for (std::size_t i = from; i < to && 2 * i < stereo.size(); ++i) out.push_back(stereo[2 * i]);
    return out;
}

}  // namespace

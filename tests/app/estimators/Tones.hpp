// Synthetic harmonic tones for the estimators' tests; tools/yin/make_golden.py makes the
// same tones for the golden values.
#pragma once

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace tones {

inline constexpr double kRate = 44100;
inline constexpr int kWindow = 8192;
inline constexpr double kDecaySec = 0.15;

enum class Kind { Steady, Decaying, MissingFundamental };

inline const char* name(Kind k) {
    return k == Kind::Steady ? "steady" : k == Kind::Decaying ? "decaying" : "missing";
}

// Partials 1 to 6 (2 to 6 without the fundamental) at amplitude 0.5 / k, from phase 0;
// the decaying tone falls with a 0.15 s time constant.
inline std::vector<double> tone(Kind kind, double f0, int n = kWindow) {
    std::vector<double> out(n, 0.0);
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        double v = 0;
        for (int k = kind == Kind::MissingFundamental ? 2 : 1; k <= 6; ++k)
            v += 0.5 / k * std::sin(2 * std::numbers::pi * k * f0 * t);
        out[i] = kind == Kind::Decaying ? v * std::exp(-t / kDecaySec) : v;
    }
    return out;
}

inline const std::vector<double>& fundamentals() {
    static const std::vector<double> f{41.2, 55, 82.41, 110, 146.83, 196, 246.94, 329.63, 440, 587.33, 880};
    return f;
}

inline double cents(double f, double truth) { return 1200 * std::log2(f / truth); }

}  // namespace tones

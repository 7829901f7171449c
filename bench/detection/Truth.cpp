/*
 * Measures a pluck's pitch from its spectrum at chosen frequencies instead of a full transform.
 * measureTruth windows the segment and has findPeak look around the first two partials, settles
 * the fundamental from them, then locates up to six partials to get the weighted pitch and the
 * stretch. A peak on the border of its search range is marked and not used as a measurement.
 */
#include "Truth.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

constexpr double kRate = 44100;

// |X(f)| of the windowed segment, by a rotating phasor (no trigonometry per sample).
double magnitudeAt(std::span<const float> x, const std::vector<double>& window, double f) {
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * f / kRate);
    std::complex<double> phasor = 1, sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sum += (window[i] * x[i]) * phasor;
        phasor *= step;
        if ((i & 1023) == 1023) phasor /= std::abs(phasor);  // keep the phasor on the unit circle
    }
    return std::abs(sum);
}

struct Peak {
    double freq = 0, mag = 0;
    bool atEdge = true;
};

// The largest maximum within [lo, hi]: a grid of 2-cent steps (well inside the main lobe
// of a window over a second or more), then golden-section search
// in the grid cell around the best point.
Peak findPeak(std::span<const float> x, const std::vector<double>& window, double lo, double hi) {
    // 600 steps to the octave are 2 cents each, so a range of 200 cents takes about 100 steps.
    const int steps = static_cast<int>(std::ceil(600 * std::log2(hi / lo)));
    int best = 0;
    double bestMag = -1;
    for (int s = 0; s <= steps; ++s) {
        const double m = magnitudeAt(x, window, lo * std::exp2(s / 600.0));
        if (m > bestMag) bestMag = m, best = s;
    }
    // The bracket reaches one grid step to each side of the best point, also when that point is
    // the first or last of the range.
    double a = lo * std::exp2((best - 1) / 600.0), b = lo * std::exp2((best + 1) / 600.0);
    const double g = (std::sqrt(5.0) - 1) / 2;
    double c = b - g * (b - a), d = a + g * (b - a);
    double mc = magnitudeAt(x, window, c), md = magnitudeAt(x, window, d);
    // Each pass keeps 0.618 of the bracket and reuses one of the two magnitudes, so it costs a
    // single new evaluation. After 40 passes the 4-cent bracket is narrower than a millionth of a
    // cent.
    for (int it = 0; it < 40; ++it) {
        if (mc > md) {
            b = d, d = c, md = mc;
            c = b - g * (b - a);
            mc = magnitudeAt(x, window, c);
        } else {
            a = c, c = d, mc = md;
            d = a + g * (b - a);
            md = magnitudeAt(x, window, d);
        }
    }
    // A best point at either end may be just the slope of a stronger peak outside the range, hence
    // the flag.
    return {(a + b) / 2, std::max(mc, md), best == 0 || best == steps};
}

}  // namespace

PluckTruth measureTruth(std::span<const float> signal, double fromSec, double toSec, double nominalHz) {
    const auto from = static_cast<std::size_t>(std::max(0.0, fromSec) * kRate);
    const auto to = std::min(signal.size(), static_cast<std::size_t>(toSec * kRate));
    PluckTruth truth;
    // Besides demanding more than 4096 samples (about 93 ms), this catches a start beyond the end,
    // where the unsigned subtraction below would wrap around.
    if (to <= from + 4096) return truth;
    const auto seg = signal.subspan(from, to - from);
    std::vector<double> window(seg.size());
    for (std::size_t i = 0; i < seg.size(); ++i)
        window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / (seg.size() - 1));
    const double wide = std::exp2(100 / 1200.0);
    const Peak p1 = findPeak(seg, window, nominalHz / wide, nominalHz * wide);
    const Peak p2 = findPeak(seg, window, 2 * nominalHz / wide, 2 * nominalHz * wide);
    truth.weakness = p2.mag > 0 ? p1.mag / p2.mag : 0;
    // 0.1 in amplitude is 20 dB down. A second partial of zero magnitude leaves the ratio at 0,
    // which rejects the fundamental as well.
    if (!p1.atEdge && truth.weakness >= 0.1) {
        truth.freq = p1.freq, truth.partial = 1;
    } else if (!p2.atEdge) {
        truth.freq = p2.freq / 2, truth.partial = 2;
    }
    if (truth.freq <= 0) return truth;
    const double near = std::exp2(80 / 1200.0);
    std::vector<Peak> partials;
    double strongest = 0;
    // The frequency limit keeps the whole search range below half the sample rate: at 4000 Hz the
    // loop stops after the fifth partial.
    for (int k = 1; k <= 6 && k * truth.freq * near < kRate / 2; ++k) {
        const double f = k * truth.freq;
        // Peaks already found are reused. The first is searched again when the pitch came from the
        // second partial, since its earlier peak was rejected.
        partials.push_back(k == 1 && truth.partial == 1 ? p1 : k == 2 ? p2 : findPeak(seg, window, f / near, f * near));
        strongest = std::max(strongest, partials.back().mag);
    }
    double wSum = 0, fSum = 0, sSum = 0, sW = 0;
    for (std::size_t i = 0; i < partials.size(); ++i) {
        const Peak& p = partials[i];
        if (p.atEdge || p.mag < strongest * 0.0316) continue;  // more than 30 dB down
        const double k = static_cast<double>(i + 1);
        // Dividing by k turns each partial into a vote for the fundamental: a third partial at
        // 331.5 Hz votes for 110.5.
        wSum += p.mag, fSum += p.mag * p.freq / k;
        // With a fundamental of 110 Hz, a second partial at 220.5 Hz lies about 3.9 cents sharp of
        // 220. When the pitch was taken from the second partial, that partial adds 0 by
        // construction.
        if (i > 0) sW += p.mag, sSum += p.mag * 1200 * std::log2(p.freq / (k * truth.freq));
    }
    truth.weighted = wSum > 0 ? fSum / wSum : truth.freq;
    truth.stretchCents = sW > 0 ? sSum / sW : 0;
    return truth;
}

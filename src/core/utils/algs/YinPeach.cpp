/*
 * Estimates pitch from the lag at which a window of samples best repeats itself. findPeachYin
 * turns the autocorrelation into a normalised difference curve, picks a low point in a coarse and
 * then a fine search, and divides the sample rate by the refined lag. The two threshold functions
 * work on a curve passed in by the caller, share firstDip and interpolate, and keep no state.
 */
#include "core/utils/algs/YinPeach.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/utils/SAConstants.hpp"
#include "core/utils/algs/ACorrFFT.hpp"
#include "core/utils/algs/PeachDetector.hpp"

const std::array<double, 100> YinPeach::Beta_Distribution = {
#include "core/utils/algs/YinBetaTable.inc"
};

namespace {

constexpr int kCoarseStart = 20;
constexpr int kCoarseCrop = 1500;
constexpr int kCoarseRadius = 5;
constexpr int kFineRadius = 5;
// firstDip starts here, so lags 0 to 11 are never candidates and a curve of 13 values or fewer
// yields no dip.
constexpr int kFirstLag = 12;
constexpr double kAbsoluteFactor = 1.2;

// From `from`, the first lag below `threshold`, moved right while the next value is
// smaller (never beyond size - 2); size - 1 when none lies below it.
int firstDip(std::span<const double> b, int from, double threshold) {
    const int len = static_cast<int>(b.size());
    int t = from;
    while (t < len - 1 && !(b[t] < threshold)) ++t;
    // The last slot doubles as the no-dip answer, so callers must treat size - 1 as none.
    if (t >= len - 1) return len - 1;
    while (t + 1 < len - 1 && b[t + 1] < b[t]) ++t;
    return t;
}

}  // namespace

double YinPeach::interpolate(std::span<const double> a, int x_i) {
    if (x_i < 1 || x_i >= static_cast<int>(a.size()) - 1) return 1;
    // Values 3, 1, 2 around lag 5 give 5 + 1 / 6, about 5.17. Three equal values divide 0 by 0,
    // and the isfinite test falls back to x_i.
    const double v = x_i + (a[x_i - 1] - a[x_i + 1]) / (2 * (a[x_i + 1] + a[x_i - 1] - 2 * a[x_i]));
    return std::isfinite(v) ? v : x_i;
}

std::shared_ptr<PeachRes> YinPeach::findPeachYin(std::span<const double> re_, int windowN, int sampleRate,
                                                 double /*maxAmpl*/) {
    // Cleared first, so after a failed call peachRes() is null and not the previous reading.
    _peachRes.reset();
    ACorrFFT acorr(windowN);
    if (!acorr.compute(re_)) return nullptr;
    const std::vector<double>& r = acorr.output();

    auto dPtr = std::make_shared<std::vector<double>>(windowN, 0.0);
    std::vector<double>& d = *dPtr;
    for (int t = 0; t < windowN; ++t) d[t] = r[0] + r[1] - 2 * r[t];
    // Cumulative mean normalisation, in place: d(t) is read before it is replaced.
    double running = 0;
    d[0] = 1;
    for (int t = 1; t < windowN; ++t) {
        running += d[t];
        // Divides by the mean of d(1) to d(t): raw values 2 and 4 become 2 * 1 / 2 = 1 and 4 * 2 /
        // 6 = 1.33.
        d[t] = running != 0 ? d[t] * t / running : 1;
    }

    const int coarse = PeachDetector::findMinInt(d, kCoarseStart, kCoarseCrop, kCoarseRadius);
    if (coarse <= 0) return nullptr;  // an empty lag range
    const int fine = PeachDetector::minRi(d, coarse, kFineRadius);
    // A lag at either end has no parabola and would read as the sample rate.
    if (fine < 1 || fine >= windowN - 1) return nullptr;
    const double lag = interpolate(d, fine);
    if (!(lag > 0) || !std::isfinite(lag)) return nullptr;

    PeachVO vo(lag, sampleRate / lag, 0.5);
    _peachRes = std::make_shared<PeachRes>(dPtr, vo, 0.5);
    return _peachRes;
}

std::vector<FreqProb> YinPeach::probabilistic_threshold(std::span<const double> b, double sample_rate) {
    const int len = static_cast<int>(b.size());
    if (len < 3) return {};
    const int minI = PeachDetector::findMinBasic(b);
    double s = b[minI];
    std::map<int, double> prob;
    for (int k = 0; k < PYIN_N_THRESHOLDS; ++k) {
        // The increment grows with k, so s lies above the minimum by 0, 0.002, 0.006, 0.012 and so
        // on.
        s += PYIN_MIN_THRESHOLD * k;
        const int lag = firstDip(b, kFirstLag, s);
        prob[lag] += Beta_Distribution[k] * (b[lag] < s ? 1 : PYIN_PA);
    }
    std::vector<FreqProb> out;
    for (const auto& [lag, p] : prob) {
        // Lag 0 and the no-dip lag at the end have no period.
        if (lag <= 0 || lag >= len - 1) continue;
        out.emplace_back(sample_rate / interpolate(b, lag), p);
    }
    return out;
}

std::optional<double> YinPeach::absolute_threshold(std::span<const double> b) {
    const int len = static_cast<int>(b.size());
    if (len < 3) return std::nullopt;
    // With a smallest value of 0.1 the threshold is 0.12, so an earlier dip of 0.11 wins.
    const double threshold = kAbsoluteFactor * b[PeachDetector::findMinBasic(b)];
    const int lag = firstDip(b, kFirstLag, threshold);
    if (lag >= len - 1 || !(b[lag] < threshold)) return std::nullopt;
    return interpolate(b, lag);
}

std::vector<PeachVO> YinPeach::findPeachesYin(std::span<const double> m, int step, int r) {
    const int len = static_cast<int>(m.size());
    const int start = std::max(r + 1, step);
    std::vector<PeachVO> out;
    if (start < r + 1 || start > len - r - 1 || step <= 0) return out;
    int prev = 0;
    bool first = true;
    for (int i = start; i < len - 1 - r; i += step) {
        int found = -1;
        for (int j = i - r; j < i + r; ++j) {
            if (j < 1 || j + 1 >= len) continue;
            if (std::isnan(m[j - 1]) || std::isnan(m[j]) || std::isnan(m[j + 1])) continue;
            if (m[j] < m[j - 1] && m[j] < m[j + 1]) {
                found = j;
                break;
            }
        }
        // One window without a dip ends the search; dips further right are not reported.
        if (found < 0) break;
        // The last argument is the spacing from the previous dip: dips at 100 and 205 give 100 and
        // 105.
        out.emplace_back(found, SAConstants::SAMPLE_RATE / found, m[found], first ? found : found - prev);
        prev = found;
        first = false;
    }
    return out;
}

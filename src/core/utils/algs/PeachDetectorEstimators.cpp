// PeachDetector's other estimators, peak pickers, searches and curve tools. None of them
// lies on the live road; see PeachDetector.cpp for the coarse estimate.
#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <set>

#include "core/utils/algs/EstimatorFft.hpp"
#include "core/utils/SAConstants.hpp"
#include "core/utils/algs/PeachDetector.hpp"
#include "core/utils/algs/YinPeach.hpp"

YinPeach PeachDetector::yin;
std::array<std::vector<double>, 4> PeachDetector::prevMags;
// Counts the calls of findPeach2; its remainder modulo PrevCount picks the slot that is
// overwritten, so the oldest spectrum goes first.
int PeachDetector::currMagCntr = 0;

namespace {

constexpr int kN = PeachDetector::N;
constexpr int kRing = PeachDetector::RING_LEN;
constexpr double kPeach2LowHz = 150;
// One current spectrum plus the four kept in prevMags.
constexpr double kPeach2Divisor = 5;
constexpr double kPeaksLowHz = 190;
constexpr double kRatioLowHz = 60;
constexpr double kRatioWidth = 0.03;
constexpr int kRatioMinBins = 3;
constexpr int kVotePeaks = 7;
constexpr double kVoteTolerance = 0.04;
constexpr double kCepstrumFloor = 1e-12;
constexpr int kCepstrumFirst = 11;  // 0.25 ms
constexpr double kCorrShare = 0.8;

int size(std::span<const double> a) { return static_cast<int>(a.size()); }

// The width comes from the first two entries alone. Callers divide a frequency by it to get an
// index, which needs an evenly spaced table that starts at 0 Hz.
double binWidth(std::span<const double> frequencies) {
    return frequencies.size() > 1 ? frequencies[1] - frequencies[0] : SAConstants::SAMPLE_RATE / kN;
}

// Forward transform of a copy of `input`, extended with zeros or cut to N.
struct Spectrum {
    std::vector<double> re, im;
};
Spectrum transform(std::span<const double> input) {
    Spectrum s{std::vector<double>(kN, 0.0), std::vector<double>(kN, 0.0)};
    std::copy_n(input.begin(), std::min<std::size_t>(input.size(), kN), s.re.begin());
    estimatorFft().run(s.re, s.im);
    return s;
}
// The real part of the inverse transform of a real spectrum.
std::vector<double> inverseReal(std::vector<double> re) {
    Spectrum s{std::move(re), std::vector<double>(kN, 0.0)};
    estimatorFft().run(s.re, s.im, true);
    return std::move(s.re);
}

// First index of the best value by `better` among startI .. size - cropN - 1.
template <class Better>
int firstBest(std::span<const double> arr, int startI, int cropN, Better better) {
    const int end = static_cast<int>(arr.size()) - cropN;
    // An empty range gives back the start, or 0 for a negative one, without reading the array. The
    // result is then no proof of a valid index, so callers have to make sure that the range holds
    // something.
    if (startI < 0 || startI >= end) return std::max(0, startI);
    int best = startI;
    for (int k = startI + 1; k < end; ++k)
        if (better(arr[k], arr[best])) best = k;
    return best;
}

// The window of `frequencies`-length values of the ring from prevPos, wrapping at the ring
// length, extended with zeros to N.
std::vector<double> ringWindow(const SignalEvent& e) {
    std::vector<double> w(kN, 0.0);
    const auto& samples = e.samples();
    const int L = e.frequencies() ? std::min<int>(static_cast<int>(e.frequencies()->size()), kN) : 0;
    const long long have = samples ? static_cast<long long>(samples->size()) : 0;
    // The second remainder brings a negative start into the ring: -1 becomes kRing - 1.
    long long pos = ((static_cast<long long>(e.prevPos()) % kRing) + kRing) % kRing;
    for (int j = 0; j < L; ++j) {
        // Positions past the end of a sample buffer shorter than the ring read as silence.
        w[j] = pos < have ? (*samples)[pos] : 0.0;
        pos = (pos + 1) % kRing;
    }
    return w;
}

// Needs a neighbour on both sides, so k must lie in 1 .. size - 2. A plateau does not count: 1, 3,
// 3, 1 has no strict maximum.
bool strictMax(std::span<const double> a, int k) { return a[k] > a[k - 1] && a[k] > a[k + 1]; }

}  // namespace

// ---- Estimators

std::shared_ptr<PeachRes> PeachDetector::findPeach2(const SignalEvent& sigEvent, std::span<const double> frequencies,
                                                    const HarpVO* /*harp*/) {
    static const std::vector<double> none;
    const std::vector<double>& samples = sigEvent.samples() ? *sigEvent.samples() : none;
    // This estimator transforms the samples from index 0, whereas ringWindow starts at prevPos.
    const Spectrum s = transform(samples);
    const int L = std::min(size(frequencies), kN);
    std::vector<double> mags(L);
    for (int k = 0; k < L; ++k) mags[k] = std::sqrt(s.re[k] * s.re[k] + s.im[k] * s.im[k]);

    auto smoothed = std::make_shared<std::vector<double>>(mags);
    // The earlier spectra are added before the current one is stored; the other way round it would
    // count twice. Slots that are empty or were made with another table length are skipped.
    for (const auto& prev : prevMags)
        if (prev.size() == mags.size())
            for (int k = 0; k < L; ++k) (*smoothed)[k] += prev[k];
    // The divisor stays the same while slots are still empty, so with a steady tone the first call
    // yields a fifth of the level and the fifth call the full level.
    for (double& v : *smoothed) v /= kPeach2Divisor;
    prevMags[currMagCntr % PrevCount] = std::move(mags);
    ++currMagCntr;

    const std::vector<double>& avg = *smoothed;
    const double bw = binWidth(frequencies);
    double freq = 0;
    // Without a maximum above the low limit freq stays 0, and a record for bin 0 is still
    // returned, so this estimator does not answer with nullptr.
    if (const auto mx = findMaxPeak(avg, static_cast<int>(kPeach2LowHz / bw), L)) {
        const PeachVO maxPi(mx->i, frequencies[mx->i], mx->mag);
        const std::vector<PeachVO> candidates = findPeaches2(avg, frequencies, 0, maxPi);
        // findPeaches2 puts maxPi itself in its list, so a single entry means that no related peak
        // was found and there is nothing to vote on.
        freq = candidates.size() > 1 ? analyzeHarmonics(candidates, maxPi) : maxPi.freq;
    }
    const int bin = static_cast<int>(std::floor(freq / bw));
    const double mag = bin >= 0 && bin < L ? avg[bin] : 0;
    return std::make_shared<PeachRes>(smoothed, PeachVO(bin, freq, mag), mag);
}

// Tests whether the strongest peak is really a harmonic of a lower tone. Row i supposes that it is
// the i-th harmonic, so the fundamental would be maxPeach.freq / i, and collects votes from
// peaches near the other multiples of that fundamental.
double PeachDetector::analyzeHarmonics(const std::vector<PeachVO>& sPeaches, const PeachVO& maxPeach) {
    if (sPeaches.size() < 2) return maxPeach.freq;
    std::vector<PeachVO> strongest = sPeaches;
    std::stable_sort(strongest.begin(), strongest.end(), [](const PeachVO& a, const PeachVO& b) { return a.mag > b.mag; });
    // At least one peach, the weakest, is dropped: 5 peaches leave 4, and 10 leave 7. The guard
    // above ensures that one remains.
    strongest.resize(std::min<std::size_t>(kVotePeaks, strongest.size() - 1));
    // Back in order of frequency, so that the break below settles on the lowest peach within
    // tolerance of a target.
    std::stable_sort(strongest.begin(), strongest.end(),
                     [](const PeachVO& a, const PeachVO& b) { return a.freq < b.freq; });

    std::vector<HAnalVo> rows(HN);
    for (int i = 1; i <= HN; ++i) {
        HAnalVo& row = rows[i - 1];
        row.divider = i;
        bool any = false;
        for (int j = 1; j <= HN; ++j) {
            // The i-th multiple is the strongest peak itself and would vote for every row alike.
            if (i == j) continue;
            // With a peak at 440 Hz, row 2 supposes 220 Hz and its third multiple is 660 Hz. A
            // peach at 650 Hz is 10 Hz off, within 4 % of 650, and adds (15 - 3)² = 144.
            const double target = maxPeach.freq * j / i;
            for (const PeachVO& c : strongest) {
                const double dist = std::abs(c.freq - target);
                if (dist < kVoteTolerance * c.freq) {
                    any = true;
                    row.accuracy += dist;
                    row.counter += (15 - j) * (15 - j);
                    row.mag += c.mag;
                    row.peaches.push_back(c);
                    break;
                }
            }
        }
        // Puts rows without a match behind the others, as one match adds at least 1. It also keeps
        // such a row from winning as the runner-up below.
        if (!any) row.counter = -1000;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const HAnalVo& a, const HAnalVo& b) {
        return a.counter != b.counter ? a.counter > b.counter : a.mag > b.mag;
    });
    const HAnalVo& best = rows[0];
    const HAnalVo& second = rows[1];
    // A single match at j = 4 gives 121 and passes; one at j = 5 gives exactly 100 and does not.
    if (best.counter > 100 && best.mag > 0.1 * maxPeach.mag) {
        // The runner-up takes over only if it has more than half the votes and its peaches are
        // clearly stronger. Votes of 300 against 200 with magnitudes 1 and 2 meet both conditions.
        const bool secondWins = best.counter < 2 * second.counter && best.mag < 0.6 * second.mag;
        return maxPeach.freq / (secondWins ? second.divider : best.divider);
    }
    return maxPeach.freq;
}

// Takes the logarithm of the magnitude spectrum and transforms it back. Evenly spaced harmonics
// form a ripple in the logarithm, which shows up as a peak at the period q in samples, hence the
// frequency sr / q.
std::shared_ptr<PeachRes> PeachDetector::findPeachCEPSTR(const SignalEvent& sigEvent, double minFreq) {
    const std::vector<double> window = ringWindow(sigEvent);
    Spectrum s = transform(window);
    bool anySignal = false;
    for (int k = 0; k < kN; ++k) {
        const double mag = std::sqrt(s.re[k] * s.re[k] + s.im[k] * s.im[k]);
        anySignal = anySignal || mag > kCepstrumFloor;
        // A floor keeps silent bins finite: log 0 would spread minus infinity everywhere.
        s.re[k] = std::log(std::max(mag, kCepstrumFloor));
    }
    if (!anySignal) return nullptr;
    auto cep = std::make_shared<std::vector<double>>(inverseReal(std::move(s.re)));
    // Only the first half: the second mirrors it and would read as a few hertz.
    const double sr = SAConstants::SAMPLE_RATE;
    int last = kN / 2 - 1;
    // At 44100 Hz and the default 120 Hz the last period searched is 367 samples.
    if (minFreq > 0) last = std::min(last, static_cast<int>(sr / minFreq));
    if (last < kCepstrumFirst) return nullptr;
    // The crop makes last itself the final index searched. Absolute values are compared, but the
    // value stored below keeps its sign.
    const int q = findMaxAbs(*cep, kCepstrumFirst, kN - last - 1);
    const double value = (*cep)[q];
    return std::make_shared<PeachRes>(cep, PeachVO(q, sr / q, value), value);
}

std::shared_ptr<PeachRes> PeachDetector::findPeachCorr(const SignalEvent& sigEvent) {
    Spectrum s = transform(ringWindow(sigEvent));
    // The inverse transform of the power spectrum is the autocorrelation of the window. It is
    // circular, so with L samples in the window only the lags up to N - L are unaffected by
    // wrap-around.
    for (int k = 0; k < kN; ++k) s.re[k] = s.re[k] * s.re[k] + s.im[k] * s.im[k];
    auto corr = std::make_shared<std::vector<double>>(inverseReal(std::move(s.re)));
    const int lags = sigEvent.frequencies() ? static_cast<int>(sigEvent.frequencies()->size()) : kN / 2;
    const std::vector<PeachVO> lobes = findPeachesCorr(*corr, std::min(lags, kN));
    if (lobes.empty()) return nullptr;
    const int strongest = findMaxPeakI(lobes);
    // Whole multiples of a period correlate almost as well as the period itself, so the earliest
    // lobe above 80 % of the strongest is taken. Lobes of 9 at lag 100 and 10 at lag 200 give a
    // bar of 8, and lag 100 wins.
    const double bar = kCorrShare * lobes[strongest].mag;
    int chosen = strongest;
    for (int k = 0; k <= strongest; ++k)
        if (lobes[k].mag > bar) {
            chosen = k;
            break;
        }
    const PeachVO& p = lobes[chosen];
    return std::make_shared<PeachRes>(corr, PeachVO(p.i, p.freq, p.mag), p.mag);
}

std::shared_ptr<PeachRes> PeachDetector::findPeachYin(std::span<const double> re_, int windowN, int sampleRate,
                                                      double maxAmpl) {
    return yin.findPeachYin(re_, windowN, sampleRate, maxAmpl);
}

// ---- Peak pickers

std::vector<PeachVO> PeachDetector::findPeaches(std::span<const double> m, std::span<const double> frequencies,
                                                int maxCount, bool isMin) {
    std::vector<PeachVO> out;
    const int len = std::min(size(m), size(frequencies));
    for (int k = std::max(1, static_cast<int>(kPeaksLowHz / binWidth(frequencies))); k < len - 4; ++k) {
        // Bins are visited upwards, so a full list holds the lowest hits, not the strongest.
        if (static_cast<int>(out.size()) >= maxCount) break;
        const bool hit = isMin ? (m[k] < m[k - 1] && m[k] < m[k + 1]) : strictMax(m, k);
        if (hit) out.emplace_back(k, frequencies[k], m[k]);
    }
    return out;
}

std::vector<PeachVO> PeachDetector::findPeaches2(std::span<const double> m, std::span<const double> frequencies,
                                                 double minPeak, const PeachVO& maxPi) {
    const int len = std::min(size(m), size(frequencies));
    const double bw = binWidth(frequencies);
    // The set merges equal fractions such as 1/2 and 2/4 and runs upwards, so each frequency ratio
    // to maxPi is looked up once.
    std::set<double> ratios;
    for (int i = 1; i <= HN; ++i)
        for (int j = 1; j <= HN; ++j)
            if (i != j) ratios.insert(static_cast<double>(j) / i);
    std::vector<PeachVO> out;
    std::set<int> taken;
    for (double ratio : ratios) {
        const double f = maxPi.freq * ratio;
        // The length is tested before the last table entry is read.
        if (f < kRatioLowHz || len == 0 || f > frequencies[len - 1]) continue;
        const int centre = static_cast<int>(std::lround(f / bw));
        // With bins of 5.38 Hz, 3 % of 220 Hz is about one bin, so the minimum of 3 applies; at
        // 880 Hz the radius is 4.
        const int radius = std::max(static_cast<int>(kRatioWidth * f / bw), kRatioMinBins);
        // findMaxPeak stops two short of its end index, so the + 2 makes centre + radius the last
        // bin examined.
        const auto mx = findMaxPeak(m.first(len), std::max(0, centre - radius), std::min(len, centre + radius + 2));
        // Neighbouring ratios have overlapping windows and can lead to the same bin, which is
        // entered once.
        if (!mx || mx->mag < minPeak || taken.count(mx->i)) continue;
        taken.insert(mx->i);
        out.emplace_back(mx->i, frequencies[mx->i], mx->mag);
    }
    out.push_back(maxPi);
    return out;
}

std::vector<PeachVO> PeachDetector::findPeachesCorr(std::span<const double> c, int maxN) {
    std::vector<PeachVO> out;
    // Leaves room for reading c[k + 1].
    const int end = std::min(maxN, size(c)) - 2;
    bool inLobe = false;
    int bestI = 0;
    double best = 0;
    for (int k = 1; k <= end; ++k) {
        // A lobe opens only where the curve climbs from below zero to above it. The large value at
        // lag 0 has no such crossing before it and is therefore left out.
        if (!inLobe && c[k - 1] < 0 && c[k + 1] > 0) {
            inLobe = true;
            bestI = k;
            best = c[k];
        }
        if (!inLobe) continue;
        if (c[k] > best) {
            best = c[k];
            bestI = k;
        }
        // The lobe is reported when the curve falls through zero again; one still open at the end
        // is dropped. For 5, -1, 1, 3, 1, -1 it opens at index 2, closes at index 4 and reports
        // index 3.
        if (c[k - 1] > 0 && c[k + 1] < 0) {
            inLobe = false;
            if (bestI > 0 && best > 0) out.emplace_back(bestI, SAConstants::SAMPLE_RATE / bestI, best);
        }
    }
    return out;
}

std::vector<PeachVO> PeachDetector::findHarmonics(std::span<const double> arr, double sampleRate, int fund_i,
                                                  double startFr) {
    std::vector<PeachVO> out;
    const int len = size(arr);
    if (startFr <= 0 || sampleRate <= 0 || fund_i < 0 || fund_i >= len) return out;
    const double bar = 0.3 * std::abs(arr[fund_i]);
    const auto binOf = [&](int h) { return static_cast<int>(h * startFr * kN / sampleRate); };
    // prev is the bin of the multiple just below the target, and the walk goes on while it stays
    // between 6 and 399. For 220 Hz at 44100 Hz it starts at bin 40 with target 81.
    for (int h = 2, prev = binOf(1); prev > 5 && prev < 400; prev = binOf(h), ++h) {
        const int target = binOf(h);
        const int from = std::max(0, target - 5);
        if (from >= len) break;
        // The window covers target - 5 .. target + 4, since the crop excludes its upper bound:
        // bins 76 to 85 for target 81.
        const int best = findMaxAbs(arr, from, len - std::min(len, target + 5));
        if (std::abs(arr[best]) > bar) out.emplace_back(best, best * sampleRate / kN, arr[best]);
    }
    std::stable_sort(out.begin(), out.end(), [](const PeachVO& a, const PeachVO& b) { return a.mag > b.mag; });
    return out;
}

std::vector<PeachVO> PeachDetector::findPeachesInt(std::span<const double> arr, double sampleRate, int startI,
                                                   int cropN, int max_fft_i) {
    std::vector<PeachVO> out;
    const int len = size(arr);
    if (max_fft_i < 0 || max_fft_i >= len) return out;
    // The bar is a tenth of one value, while the sums held against it span eleven. With the
    // default max_fft_i the reference is arr[0].
    const double bar = 0.1 * arr[max_fft_i];
    // The sum around k + 1 reaches k + 6, which this bound keeps inside the array.
    const int end = std::min(len - cropN, len - 6);
    for (int k = startI + 5; k < end; ++k) {
        if (k < 1) continue;
        const double s = sumR(arr, k, 5);
        // Squaring both sides compares sizes regardless of sign.
        if (s > sumR(arr, k - 1, 5) && s > sumR(arr, k + 1, 5) && s * s >= bar * bar)
            out.emplace_back(k, k * sampleRate / kN, s);
    }
    std::stable_sort(out.begin(), out.end(), [](const PeachVO& a, const PeachVO& b) { return a.mag > b.mag; });
    return out;
}

std::vector<PeachVO> PeachDetector::findPeachesInt2(std::span<const double> arr, double sampleRate, int startI,
                                                    int maxI, bool isCorr) {
    std::vector<PeachVO> out;
    const int len = size(arr);
    if (maxI < 0 || maxI >= len) return out;
    // maxI serves twice: its value sets the bar, and its index ends the search.
    const double bar = 0.5 * arr[maxI];
    const int end = std::min(len, maxI);
    int rising = 0, falling = 0, peakI = -1;
    for (int k = std::max(1, startI); k < end; ++k) {
        // Dropping under the bar discards a peak in progress, so rise and fall must both happen
        // above it.
        if (arr[k] < bar) {
            rising = falling = 0;
            peakI = -1;
            continue;
        }
        if (arr[k] >= arr[k - 1]) {
            if (falling > 0) rising = 0;
            falling = 0;
            ++rising;
            peakI = k;
        } else if (peakI >= 0 && rising >= 3 && ++falling == 4) {
            // The index is a lag for a correlation curve and a bin for a spectrum. Spectral peaks
            // must also be harmonically related to the frequency of bin maxI.
            const double f = isCorr ? sampleRate / peakI : peakI * sampleRate / kN;
            if (isCorr || isHarmonic(f, maxI * sampleRate / kN)) out.emplace_back(peakI, f, arr[peakI]);
            rising = 0;
            peakI = -1;
        }
    }
    return out;
}

std::vector<PeachVO> PeachDetector::findPeachesInt3(std::span<const double> arr, double sampleRate, int startI,
                                                    int maxI, double minMag) {
    std::vector<PeachVO> out;
    const int end = maxI > 0 ? std::min(size(arr), maxI) : size(arr);
    int rises = 0, bestI = -1, lastReported = -1000000;
    double best = 0, sumOfMaxima = 0;
    for (int k = std::max(0, startI); k < end; ++k) {
        // Each run of positive values yields at most one peach, judged when a value of zero or
        // less ends the run. A run that reaches the end is not reported.
        if (arr[k] > 0) {
            if (bestI < 0 || arr[k] > best) {
                best = arr[k];
                bestI = k;
                // Adds up the successive maxima, not all values: the run 1, 3, 2, 4 gives 1 + 3 +
                // 4 = 8.
                sumOfMaxima += best;
                ++rises;
            }
            continue;
        }
        // The run must have set a new maximum at least six times, which drops short spikes. The
        // far negative start of lastReported lets the first run pass the distance test.
        if (bestI >= 0 && rises > 5 && bestI - lastReported > 22.05 && best > 0.35 * minMag) {
            PeachVO p(bestI, sampleRate / (bestI + 1), best);
            p.sum = sumOfMaxima;
            out.push_back(p);
            lastReported = bestI;
        }
        rises = 0;
        bestI = -1;
        best = sumOfMaxima = 0;
    }
    return out;
}

std::vector<PeachVO> PeachDetector::findPeachesInt4(std::span<const double> arr, double sampleRate, int startI,
                                                    int maxI, double minMag) {
    std::vector<PeachVO> out;
    const int end = maxI > 0 ? std::min(size(arr), maxI) : size(arr);
    int up = 0, down = 0, peakI = -1;
    double runSum = 0;
    for (int k = std::max(1, startI); k < end; ++k) {
        if (arr[k] > arr[k - 1]) {
            // A peak is complete only when the curve rises again after a fall, so the last one
            // goes unreported if no rise follows. The values 1, 2, 3, 2, 1, 2 give the 3 with
            // width 4 and sum 8.
            if (down > 0 && peakI > 0 && arr[peakI] > 0.35 * minMag) {
                PeachVO p(peakI, sampleRate / peakI, arr[peakI]);
                p.sum = runSum;
                p.width = up + down;
                out.push_back(p);
            }
            // The counts are cleared after the peach has been stored, because its sum and width
            // come from them.
            if (down > 0) up = down = 0, runSum = 0;
            ++up;
            peakI = k;
        } else if (arr[k] < arr[k - 1]) {
            ++down;
        }
        runSum += arr[k];
    }
    return out;
}

int PeachDetector::getPeachWidth(std::span<const double> arr, int peachI) {
    const int len = size(arr);
    if (peachI < 0 || peachI >= len) return 0;
    const double half = 0.5 * arr[peachI];
    // Walks outwards until the values climb again after having been under half the peak, or to the
    // edge of the array. In 2, 8, 3, 2, 5 with the peak at index 1, the left side takes 1 step and
    // the right side 2, so the width is 2.
    const auto walk = [&](int dir) {
        int steps = 0;
        bool below = false;
        for (int k = peachI + dir; k >= 0 && k < len; k += dir) {
            if (below && arr[k] > arr[k - dir]) break;
            below = below || arr[k] < half;
            ++steps;
        }
        return steps;
    };
    return std::max(walk(-1), walk(1));
}

// ---- Searches

int PeachDetector::findMaxAbs(std::span<const double> arr, int startI, int cropN) {
    // Sign is ignored, so -9 beats 5, whereas findMaxBasic would choose the 5.
    return firstBest(arr, startI, cropN, [](double a, double b) { return std::abs(a) > std::abs(b); });
}

int PeachDetector::findMaxBasic(std::span<const double> arr, int startI, int cropN) {
    return firstBest(arr, startI, cropN, [](double a, double b) { return a > b; });
}

int PeachDetector::findMaxArr(std::span<const double> arr, int startI, int cropN) {
    return findMaxAbs(arr, startI, cropN);
}

int PeachDetector::findMinInt(std::span<const double> arr, int startI, int cropN, int r) {
    const int len = size(arr);
    const int end = std::min(len - cropN, len - 1 - r);
    int best = 0;
    double bestSum = 0;
    // Sums may have either sign, so no starting value would be neutral; the flag lets the first
    // window set the measure.
    bool any = false;
    for (int k = std::max(0, startI + r); k < end; ++k) {
        const double s = sumR(arr, k, r);
        if (!any || s < bestSum) {
            bestSum = s;
            best = k;
            any = true;
        }
    }
    return best;
}

int PeachDetector::minRi(std::span<const double> arr, int i_s, int r) {
    const int len = size(arr);
    if (len == 0) return 0;
    const int from = std::max(0, i_s - r);
    const int to = std::min(len - 1, i_s + r);
    // A centre far past the end is pulled back to the last element, and one far below zero yields
    // index 0.
    int best = std::min(from, len - 1);
    for (int k = from + 1; k <= to; ++k)
        if (arr[k] < arr[best]) best = k;
    return best;
}

int PeachDetector::findMin(std::span<const double> arr) { return findMinBasic(arr); }

int PeachDetector::findMaxPeakI(const std::vector<PeachVO>& arr) {
    // An empty list also gives 0, so callers check for emptiness before they use the index.
    int best = 0;
    for (int k = 1; k < static_cast<int>(arr.size()); ++k)
        if (arr[k].mag > arr[best].mag) best = k;
    return best;
}

std::optional<PeachDetector::MaxVo> PeachDetector::findMaxPeak(std::span<const double> arr, int startI, int endI) {
    const int len = size(arr);
    if (startI < 0 || startI >= len) return std::nullopt;
    // The value at startI is a bar to beat, not a candidate, and index 0 marks that nothing was
    // found. In 9, 1, 5, 1 from index 0 the 5 is a local maximum but does not exceed 9, so the
    // result is empty.
    MaxVo best{0, arr[startI]};
    for (int k = std::max(startI, 1); k <= std::min(endI, len) - 2; ++k)
        if (strictMax(arr, k) && arr[k] > best.mag) best = {k, arr[k]};
    if (best.i <= 0) return std::nullopt;
    return best;
}

std::optional<PeachVO> PeachDetector::findMaxPeach(const std::vector<PeachVO>* arr) {
    if (!arr || arr->empty()) return std::nullopt;
    return (*arr)[findMaxPeakI(*arr)];
}

// ---- Spectrum and curve tools

std::vector<double> PeachDetector::applyHPS(std::span<const double> m) {
    const std::size_t len = m.size();
    std::vector<double> out(len);
    // Multiplies the power of each bin with that of its multiples 2 to 5, which lifts a bin whose
    // harmonics are present. Multiples past the end are left out: with 10 bins, bin 3 uses 3, 6
    // and 9.
    for (std::size_t k = 0; k < len; ++k) {
        double v = m[k] * m[k];
        for (std::size_t h = 2; h <= 5; ++h)
            if (k * h < len) v *= m[h * k] * m[h * k];  // k below length / h
        out[k] = v;
    }
    return out;
}

PeachDetector::MagnitudeStats PeachDetector::calcMagnitudes2(std::span<const double> im_fft,
                                                             std::span<const double> re_fft,
                                                             std::span<double> mag_out) {
    // Only the first half of the transform is read, so mag_out needs half as many places as the
    // inputs.
    const std::size_t n = std::min({im_fft.size(), re_fft.size(), mag_out.size() * 2}) / 2;
    MagnitudeStats st;
    std::size_t maxK = 0;
    double total = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // The cube root of the power flattens the range more than a plain magnitude: 3 and 4 give
        // 25 and then about 2.92.
        mag_out[k] = std::cbrt(re_fft[k] * re_fft[k] + im_fft[k] * im_fft[k]);
        total += mag_out[k];
        if (mag_out[k] > mag_out[maxK]) maxK = k;
    }
    if (n == 0) return st;
    st.max = mag_out[maxK];
    st.meanOthers = n > 1 ? (total - st.max) / static_cast<double>(n - 1) : 0;
    return st;
}

std::vector<double>* PeachDetector::aproximateByLS(std::span<const double> x, std::span<const double> y,
                                                   std::vector<double>& i_polynom, int i0, int interval, int pPow) {
    // The points used are i0 .. i0 + interval - 1; a negative i0 shortens that range instead of
    // shifting it.
    const int end = std::min({size(x), size(y), i0 + interval});
    const int points = end - std::max(0, i0);
    // A polynomial of degree p needs p + 1 points; fewer leave the normal equations
    // singular and the solve would divide by zero.
    if (pPow < 0 || points < pPow + 1) return nullptr;
    const int n = pPow + 1;
    std::vector<double> powerSums(2 * pPow + 1, 0.0);
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(n);
    for (int k = std::max(0, i0); k < end; ++k) {
        double xp = 1;
        // Builds the sums of x^p and y·x^p for the normal equations. Powers up to twice the degree
        // are needed, as the matrix entry (r, c) is the sum of x^(r + c).
        for (int p = 0; p <= 2 * pPow; ++p) {
            powerSums[p] += xp;
            if (p < n) rhs[p] += y[k] * xp;
            xp *= x[k];
        }
    }
    Eigen::MatrixXd a(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) a(r, c) = powerSums[r + c];
    const Eigen::FullPivLU<Eigen::MatrixXd> lu(a);
    // Repeated x values can leave too few distinct points even when the count suffices. On either
    // failure i_polynom keeps its former content.
    if (!lu.isInvertible()) return nullptr;
    const Eigen::VectorXd coef = lu.solve(rhs);
    i_polynom.assign(n, 0.0);
    // The solution starts with the constant term and is reversed here into the order that
    // calcPolynom expects. The pointer returned is the caller's own vector, not a new one.
    for (int p = 0; p < n; ++p) i_polynom[pPow - p] = coef[p];
    return &i_polynom;
}

std::array<double, 3> PeachDetector::interpolate_pol2(double x1, double x2, double x3, double y1, double y2,
                                                      double y3) {
    // The three x values must differ from each other, or this product is zero. The points (0, 1),
    // (1, 2), (2, 5) give d = -2 and the coefficients 1, 0, 1.
    const double d = (x1 - x2) * (x1 - x3) * (x2 - x3);
    const double a = (x3 * (y2 - y1) + x2 * (y1 - y3) + x1 * (y3 - y2)) / d;
    const double b = (x3 * x3 * (y1 - y2) + x2 * x2 * (y3 - y1) + x1 * x1 * (y2 - y3)) / d;
    const double c = (x2 * x3 * (x2 - x3) * y1 + x3 * x1 * (x3 - x1) * y2 + x1 * x2 * (x1 - x2) * y3) / d;
    return {a, b, c};
}

double PeachDetector::calcPolynom(double x, std::span<const double> polynom) {
    double v = 0;
    // Horner's scheme, highest power first: {1, 0, 1} at x = 3 runs through 1, 3 and 10. An empty
    // polynomial gives 0.
    for (double c : polynom) v = v * x + c;
    return v;
}

double PeachDetector::invert(std::span<double> arr, double minValue) {
    double low = minValue;
    // NaN stands for no given minimum, in which case the smallest element becomes the zero level.
    if (std::isnan(low)) {
        if (arr.empty()) return 0;
        low = *std::min_element(arr.begin(), arr.end());
    }
    // Shifts the values down and clamps what falls below zero. 3, 5, 4 becomes 0, 2, 1 and returns
    // -3; with minValue 4 it becomes 0, 1, 0 and returns -4.
    const double add = -low;
    for (double& v : arr) v = std::max(0.0, v + add);
    return add;
}

bool PeachDetector::isHarmonic(double freq, double maxFreq) {
    // The table is chosen by maxFreq / 60 rounded, which is 7 for 440 Hz; without a table the
    // answer is false.
    const std::vector<double>* ratios = SAConstants::getHarmonics(static_cast<int>(std::lround(maxFreq / 60)));
    if (!ratios) return false;
    for (double r : *ratios)
        if (std::abs(maxFreq * r - freq) / freq <= 0.05) return true;
    return false;
}

double PeachDetector::calcNoise(std::span<const double> arr, double medMag, int startI, int cropN) {
    const int end = std::min(size(arr) - cropN, size(arr) - 1);
    double low = 0, high = 0;
    // Splits the energy at medMag, and a value equal to it counts as low. For 1, 2, 3, 9 with
    // medMag 2 the default range leaves out the last value, so the result is 5 / 9.
    for (int k = std::max(0, startI); k < end; ++k) (arr[k] > medMag ? high : low) += arr[k] * arr[k];
    return low / high;
}

double PeachDetector::calcLevel(std::span<const double> m, int startI, int endI) {
    double s = 0;
    for (int k = std::max(0, startI); k < std::min(endI, size(m)); ++k) s += m[k];
    return s;
}

double PeachDetector::getDeviationSum(const std::vector<PeachVO>& peaches, double freq) {
    double s = 0;
    // Distances are taken without sign, so peaches above and below freq do not cancel out.
    for (const PeachVO& p : peaches) s += std::abs(p.freq - freq);
    return s;
}

double PeachDetector::sum(std::span<const double> arr) {
    double s = 0;
    for (double v : arr) s += v;
    return s;
}

double PeachDetector::medPositive(std::span<const double> arr, int i_s, int i_e) {
    double s = 0;
    int n = 0;
    // Averages the positive values only, with i_e exclusive: -1, 2, 4 over 0 .. 3 gives 3. The
    // default i_e of 0 selects nothing and returns 0.
    for (int k = std::max(0, i_s); k < std::min(i_e, size(arr)); ++k)
        if (arr[k] > 0) {
            s += arr[k];
            ++n;
        }
    return n ? s / n : 0;
}

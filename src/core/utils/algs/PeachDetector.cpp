/*
 * Finds a coarse pitch by going from samples to magnitudes and on to a lag curve. findPeachEnh
 * unrolls a stretch of the ring into the shared work buffer and hands it to findPeachEnch2, which
 * does the estimate with findMaxInt as its peak search. The noise profile is static as well: it is
 * filled while recording is on and subtracted in windows where cancelling is on.
 */
#include "core/utils/algs/PeachDetector.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/FFT2.hpp"
#include "core/utils/CountingSort.hpp"
#include "core/utils/SAConstants.hpp"

namespace {

constexpr int kHalf = PeachDetector::N / 2;
constexpr int kPercentilePos = static_cast<int>(0.35 * kHalf);  // 1433
constexpr double kPeriodFactor = 0.8;

// Buffers of the estimate, made once and reused: the analysis runs on one thread.
struct Work {
    FFT2 fft;
    std::vector<double> re_tmp = std::vector<double>(PeachDetector::N, 0.0);
    std::vector<double> re = std::vector<double>(PeachDetector::N, 0.0);
    std::vector<double> im = std::vector<double>(PeachDetector::N, 0.0);
    CountingSort cSort{10000};
    // LOGN fixes the transform size, which has to agree with the N values in each buffer.
    Work() { fft.init(SAConstants::LOGN); }
};

Work& work() {
    static Work w;
    return w;
}

}  // namespace

double PeachDetector::amplitudeToDB(double amp) { return 20 * std::log(amp / 0.002); }

void PeachDetector::setRecordNoise(bool value) {
    // Only the change from off to on clears the profile; repeating true while recording keeps what
    // was gathered. Switching off leaves the profile in place for cancelling.
    if (value && !_recordNoise) {
        if (!_noiceVec)
            _noiceVec = std::make_shared<std::vector<double>>(N, 0.0);
        else
            std::fill(_noiceVec->begin(), _noiceVec->end(), 0.0);
        _noiseVecCount = 0;
    }
    _recordNoise = value;
}

double PeachDetector::sumR(std::span<const double> arr, int k, int r) {
    const int len = static_cast<int>(arr.size());
    double s = 0;
    for (int j = std::max(0, k - r); j <= std::min(len - 1, k + r); ++j) s += arr[j];
    return s;
}

int PeachDetector::findMaxInt(std::span<const double> arr, int startI, int cropN, int r) {
    const int len = static_cast<int>(arr.size());
    // The second bound keeps the whole window k - r .. k + r inside the array, so no sum at the
    // upper end is shortened.
    const int end = std::min(len - cropN, len - 1 - r);
    int best = 0;
    double bestSum = 0;
    for (int k = std::max(0, startI + r); k < end; ++k) {
        const double s = sumR(arr, k, r);
        if (s > bestSum) {
            bestSum = s;
            best = k;
        }
    }
    return best;
}

int PeachDetector::findMinBasic(std::span<const double> arr, int startI, int cropN) {
    const int end = static_cast<int>(arr.size()) - cropN;
    if (startI < 0 || startI >= end) return startI;
    int best = startI;
    for (int k = startI + 1; k < end; ++k)
        if (arr[k] < arr[best]) best = k;
    return best;
}

double PeachDetector::interpolate(std::span<const double> a, int x_i) {
    if (x_i <= 0 || x_i >= static_cast<int>(a.size()) - 1) return x_i;
    // For the values 3, 1, 2 around x_i = 1, den is 6 and the vertex lies at 1 + 1/6, towards the
    // smaller neighbour.
    const double den = 2 * (a[x_i + 1] + a[x_i - 1] - 2 * a[x_i]);
    const double v = x_i + (a[x_i - 1] - a[x_i + 1]) / den;
    // Three collinear values (a flat run) have no vertex: keep the whole position.
    return std::isfinite(v) ? v : x_i;
}

std::shared_ptr<PeachRes> PeachDetector::findPeachEnh(const SignalEvent& sigEvent, int sampleRate) {
    Work& w = work();
    const auto& freqs = sigEvent.frequencies();
    const auto& samples = sigEvent.samples();
    const int L = freqs ? std::min<int>(static_cast<int>(freqs->size()), N) : 0;
    // Ring positions are taken modulo the ring length; a negative start still lands inside.
    long long pos = ((static_cast<long long>(sigEvent.prevPos()) % RING_LEN) + RING_LEN) % RING_LEN;
    const long long have = samples ? static_cast<long long>(samples->size()) : 0;
    for (int j = 0; j < L; ++j) {
        w.re_tmp[j] = pos < have ? (*samples)[pos] : 0.0;
        pos = (pos + 1) % RING_LEN;
    }
    std::fill(w.re_tmp.begin() + L, w.re_tmp.end(), 0.0);
    return findPeachEnch2(w.re_tmp, L, sampleRate, sigEvent.maxAmpl());
}

std::shared_ptr<PeachRes> PeachDetector::findPeachEnch2(std::vector<double>& re_, int /*windowN*/, int sampleRate,
                                                        double /*maxAmpl*/) {
    Work& w = work();
    const double sr = sampleRate;
    re_.resize(N, 0.0);
    const int minBin = static_cast<int>(std::floor(SAConstants::MIN_FREQ * N / sr + 0.5));

    std::copy(re_.begin(), re_.end(), w.re.begin());
    std::fill(w.im.begin(), w.im.end(), 0.0);
    w.fft.run(w.re, w.im);

    auto mPtr = std::make_shared<std::vector<double>>(N, 0.0);
    std::vector<double>& m = *mPtr;
    for (int k = 0; k < N; ++k) m[k] = std::sqrt(w.re[k] * w.re[k] + w.im[k] * w.im[k]);
    // The strongest bin of the lower half. The upper half mirrors it; scanning it too
    // would let a mirror bin win by rounding and make the rejection below depend on it.
    int maxI = 0;
    double maxV = 0;
    for (int k = 0; k <= kHalf; ++k)
        if (m[k] > maxV) {
            maxV = m[k];
            maxI = k;
        }

    // The percentile is taken before noise is subtracted, so the cut-off below refers to the raw
    // spectrum.
    const std::vector<double> ordered = w.cSort.sort(std::span<const double>(m.data(), kHalf));
    const double floorValue = ordered[kPercentilePos];

    if (_recordNoise) {
        if (!_noiceVec) _noiceVec = std::make_shared<std::vector<double>>(N, 0.0);
        // The profile holds the largest magnitude seen in each bin, not a sum, which is why the
        // count stays at 1 and the later division changes nothing.
        for (int k = 0; k < N; ++k) (*_noiceVec)[k] = std::max((*_noiceVec)[k], m[k]);
        _noiseVecCount = 1;
    }
    if (_noiseCancel && _noiceVec && _noiseVecCount > 0)
        for (int k = 0; k < N; ++k) m[k] -= (*_noiceVec)[k] / _noiseVecCount;

    // Bins under the lowest pitch fade linearly towards zero: with minBin 7, bin 3 keeps 3/7 of
    // its value.
    for (int k = 0; k < minBin && k < N; ++k) m[k] *= static_cast<double>(k) / minBin;
    if (resetLowMagnitudes)
        for (double& v : m)
            if (v < floorValue) v = 0;

    // Silence leaves maxI at 0 and ends here. The test follows the noise recording, so a rejected
    // window still adds to the profile.
    if (maxI <= minBin) return nullptr;

    // Lag function.
    std::copy(m.begin(), m.end(), w.re.begin());
    std::fill(w.im.begin(), w.im.end(), 0.0);
    w.fft.run(w.re, w.im, true);
    const std::vector<double>& r = w.re;

    // This search needs the magnitudes, so it must come before m is overwritten with the lag
    // curve. Summing three bins favours a peak whose energy is spread over neighbours.
    const int pk = findMaxInt(m, static_cast<int>(SAConstants::MIN_FREQ * N / sr),
                              static_cast<int>(N - SAConstants::MAX_FREQ * N / sr), 1);
    const double fPk = sr / N * pk;
    if (fPk < LOW_LIMIT_FACTOR * SAConstants::MIN_FREQ || fPk > SAConstants::MAX_FREQ) return nullptr;

    // From here on m, and with it the magnitudesFFT of the result, holds the lag curve.
    std::copy(r.begin(), r.end(), m.begin());
    // At 44100 Hz a peak in bin 80 is about 430.7 Hz, a period of 102 samples after truncation, so
    // s is 81. With r = 4 the first lag tried is 85, and longer lags up to the period of MIN_FREQ
    // compete with 102.
    const int s = std::max(1, static_cast<int>(static_cast<int>(sr / fPk) * kPeriodFactor));
    const int crop = static_cast<int>(std::min<double>(N - 1, N - sr / SAConstants::MIN_FREQ));
    const int lag = findMaxInt(m, s, crop, 4);
    // No positive lag sum means no period: an infinite frequency is no reference.
    if (lag <= 0) return nullptr;

    PeachVO vo(lag, sr / lag, m[lag]);
    vo.startI = s;
    vo.cropN = crop;
    auto res = std::make_shared<PeachRes>(nullptr, vo, vo.mag);
    res->magnitudesFFT = mPtr;
    return res;
}

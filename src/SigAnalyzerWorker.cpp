#include "SigAnalyzerWorker.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/model/SignalEvent.hpp"
#include "core/utils/AnalyzerMessages.hpp"
#include "core/utils/SAConstants.hpp"
#include "core/utils/algs/PeachDetector.hpp"
#include "runtime/worker/MessageChannel.hpp"

namespace {
constexpr int kEnvelopeEntries = 8;
constexpr int kOnsetEntry = 4;
constexpr std::int64_t kMaxOnsetBlock = 16384;
constexpr std::int64_t kTrackEvery = 8192;
constexpr std::int64_t kHold = 4 * 8192;
constexpr int kTrackWindow = 16384;
constexpr int kAmdfLags = 30;
constexpr double kTrackGate = 0.8;

// The continuity test of a re-onset in a ringing note (see keepsRingingNote). Measured on
// renders of every shipped string (single plucks, re-plucks, long rings, a second string
// while the first rings):
// - a swell of a decaying note gives a loudest envelope entry 1.00 to 1.2 times the oldest
//   (up to 1.68 on one bass sample); a new pluck mostly more, a soft second string from 1.1;
// - where the reference was right and the re-onset's estimate wrong, the reference's
//   period fits the newest samples to 0.005-0.2 and the estimate's fits 3.4 to 50 times
//   worse (5th to 95th percentile); a second string's correct estimate fits 0.2 to 1.7
//   times as well as the old reference, which mostly fits above 0.25 then;
// - a period that repeats at lag T also repeats at 2T, so an estimate below the reference
//   fits about as well; that one is held only when the reference fits almost perfectly;
// - estimates within 50 cents of the reference, taken one after the other, walked it 40
//   cents off on low nylon strings, until the true period left the tracking lags.
constexpr double kNewNoteCents = 50;   // an estimate this far from the reference is another note
constexpr double kNoAttack = 1.7;      // loudest envelope entry against the oldest, below: no new attack
constexpr double kStillFits = 0.25;    // normalised AMDF of the reference's period on the newest samples
constexpr double kFitsWorse = 3;       // the new estimate's period fits this many times worse
constexpr double kFitsExactly = 0.03;  // a lower estimate is held when the reference fits this well
constexpr std::int64_t kFitWindow = 8192;

// The tracking window is low-passed at this many times the reference before the AMDF step.
constexpr double kLowPassPartials = 8;

// How well the newest samples repeat at the tracking lags around a period: the smallest
// normalised AMDF, sum |x[i] - x[i + lag]| / sum (|x[i]| + |x[i + lag]|), over the lags of
// the range; 0 for a signal that repeats at one of them, about 0.6 for unrelated content.
// The sums take every second i, and the lags every second one first and then the
// neighbours of the best: the function is smooth over a lag or two, and this runs at most
// re-onsets. Values are kept per lag, so the reference and an estimate near it share them.
class PeriodFit {
public:
    void setWindow(const std::vector<double>& x) {
        _x = &x;
        for (int parity = 0; parity < 2; ++parity) {
            std::vector<double>& p = _prefix[parity];
            p.resize(x.size() + 1);
            p[0] = 0;
            for (std::size_t k = 0; k < x.size(); ++k) p[k + 1] = p[k] + (k % 2 == static_cast<std::size_t>(parity) ? std::abs(x[k]) : 0.0);
        }
        _byLag.clear();
    }

    // NaN when the lags do not fit the window or are the ones the tracking step refuses.
    double operator()(double freq) {
        const double first = SigAnalyzerWorker::SAMPLE_RATE / freq - kAmdfLags / 2.0 + 1;
        const auto len = static_cast<std::int64_t>(_x->size());
        if (!std::isfinite(first) || first <= 20 || first + kAmdfLags >= len / 2.0) return NAN;
        const auto start = static_cast<std::int64_t>(first), end = start + kAmdfLags;
        double best = NAN;
        std::int64_t bestLag = -1;
        const auto consider = [&](std::int64_t lag) {
            const double v = at(lag);
            if (!(v >= best)) best = v, bestLag = lag;
        };
        for (std::int64_t lag = start + (start & 1); lag < end; lag += 2) consider(lag);
        if (bestLag < 0) return NAN;
        const std::int64_t coarse = bestLag;
        if (coarse > start) consider(coarse - 1);
        if (coarse + 1 < end) consider(coarse + 1);
        return best;
    }

private:
    double at(std::int64_t lag) {
        for (const auto& [l, v] : _byLag)
            if (l == lag) return v;
        const std::vector<double>& x = *_x;
        const auto len = static_cast<std::int64_t>(x.size());
        const std::int64_t terms = len - lag;
        const double* a = x.data();
        const double* b = x.data() + lag;
        // Independent running sums, so that the additions do not wait on each other.
        double acc[4] = {};
        std::int64_t i = 0;
        for (; i + 8 <= terms; i += 8)
            for (int j = 0; j < 4; ++j) acc[j] += std::abs(a[i + 2 * j] - b[i + 2 * j]);
        for (; i < terms; i += 2) acc[0] += std::abs(a[i] - b[i]);
        // |x[i]| and |x[i + lag]| over the even i below terms.
        const std::vector<double>& shifted = _prefix[lag & 1];
        const double level = _prefix[0][terms] + (shifted[len] - shifted[lag]);
        const double v = level > 0 ? (acc[0] + acc[1] + acc[2] + acc[3]) / level : NAN;
        _byLag.emplace_back(lag, v);
        return v;
    }
    const std::vector<double>* _x = nullptr;
    std::vector<double> _prefix[2];  // sums of |x| over the even (odd) indices below each index
    std::vector<std::pair<std::int64_t, double>> _byLag;
};

// Fourth-order Butterworth low-pass (two biquads) over each half of the tracking window
// separately (the halves are not contiguous in time); each biquad starts settled on the
// first value it gets. The two halves and the two biquads run in one loop, four
// recurrences side by side, each in the order a biquad over the whole half would take.
void lowPassHalves(std::vector<double>& w, double cutoff) {
    struct Biquad {
        double b0, b1, b2, a1, a2;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        void settle(double v) { x1 = x2 = y1 = y2 = v; }
        double operator()(double x) {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            return y;
        }
    };
    const double fc = std::min(cutoff, 0.45 * SigAnalyzerWorker::SAMPLE_RATE);
    const double k = std::tan(std::numbers::pi * fc / SigAnalyzerWorker::SAMPLE_RATE);
    const auto section = [k](double q) {
        const double norm = 1 / (1 + k / q + k * k);
        const double b0 = k * k * norm;
        return Biquad{b0, 2 * b0, b0, 2 * (k * k - 1) * norm, (1 - k / q + k * k) * norm};
    };
    const std::size_t half = w.size() / 2;
    if (half == 0) return;
    double* h[2] = {w.data(), w.data() + half};
    Biquad first[2] = {section(0.54119610), section(0.54119610)};
    Biquad second[2] = {section(1.30656296), section(1.30656296)};
    for (int j = 0; j < 2; ++j) {
        first[j].settle(h[j][0]);
        const double y = first[j](h[j][0]);
        second[j].settle(y);
        h[j][0] = second[j](y);
    }
    for (std::size_t i = 1; i < half; ++i)
        for (int j = 0; j < 2; ++j) h[j][i] = second[j](first[j](h[j][i]));
}

// The analysis records travel between a background worker and the controller by
// serialisation, under their qualified class names; registered once, when the first
// analyzer is made (in a worker too, which may be the first).
void registerRecords() {
    static const bool registered = [] {
        AnalyzerMessages::registerClassAliases();
        return true;
    }();
    (void)registered;
}
}  // namespace

SigAnalyzerWorker::SigAnalyzerWorker() {
    registerRecords();
    auto freq = std::make_shared<std::vector<double>>(N / 2);
    for (unsigned k = 0; k < N / 2; ++k) (*freq)[k] = k * SAMPLE_RATE / N;
    m_freq = std::move(freq);
    reset();
}

void SigAnalyzerWorker::reset() {
    N = 8192;
    BUF_LEN = 24576;
    m_buf = std::make_shared<std::vector<double>>(BUF_LEN, 0.0);
    _medVect = CycleVector(static_cast<int>(N) / _medBase);
    _ds = Downsampler(44100, 400);
    _amdf = Amdf(44100);
    tmpDownVect.assign(N, 0.0);
}

std::size_t SigAnalyzerWorker::ringPos(std::int64_t sampleN) const {
    const std::int64_t len = BUF_LEN;
    return static_cast<std::size_t>(((sampleN % len) + len) % len);
}

void SigAnalyzerWorker::copyFromRing(std::int64_t fromSampleN, std::vector<double>& out, std::size_t count) const {
    const std::vector<double>& ring = *m_buf;
    out.resize(count);
    std::size_t pos = ringPos(fromSampleN);
    for (std::size_t done = 0; done < count;) {
        const std::size_t run = std::min(count - done, ring.size() - pos);
        std::copy_n(ring.begin() + static_cast<std::ptrdiff_t>(pos), run, out.begin() + static_cast<std::ptrdiff_t>(done));
        done += run;
        pos = 0;
    }
}

void SigAnalyzerWorker::runWorker(rt::MessageChannel& input, rt::MessageChannel& output) {
    // Made on the worker's thread: nothing of it is shared with the loop's thread.
    SigAnalyzerWorker analyzer;
    const SendHandler send = [&output](const std::any& out) { output.send(AnalyzerMessages::result(out)); };
    for (rt::Value m = input.receive(true); !m.isUndefined(); m = input.receive(true))
        AnalyzerMessages::runCommand(m, analyzer, send);
}

AnalyzerLevel SigAnalyzerWorker::level(double minVolume) const {
    return AnalyzerLevel{minVolume, med_cv, medVect2.getMed(true), medVect2.getMax(false), _curDB};
}

void SigAnalyzerWorker::onMicSampleData(std::span<const std::uint8_t> data, bool downsample, bool noiseCancel,
                                        bool recordNoise, double minDB, const SendHandler& sendHandler) {
    bytesBlock.resize(data.size() / sizeof(float));
    if (!bytesBlock.empty()) std::memcpy(bytesBlock.data(), data.data(), bytesBlock.size() * sizeof(float));
    onMicSampleData(std::span<const float>(bytesBlock), downsample, noiseCancel, recordNoise, minDB, sendHandler);
}

void SigAnalyzerWorker::onMicSampleData(std::span<const float> data, bool downsample, bool noiseCancel,
                                        bool recordNoise, double minDB, const SendHandler& sendHandler) {
    PeachDetector::setNoiseCancel(noiseCancel);
    PeachDetector::setRecordNoise(recordNoise);
    const double minVolume = recordNoise ? 0 : 0.0029;
    if (downsample != SAConstants::DOWNSAMPLE) {
        SAConstants::changeDownsample(downsample);
        reset();
    }
    const auto send = [&](const std::any& out) {
        if (sendHandler) sendHandler(out);
    };

    const auto n = static_cast<std::int64_t>(data.size());
    if (n == 0) {
        // Nothing arrived: no mean to smooth in, no new samples to track.
        send(level(minVolume));
        return;
    }

    // Samples that are not finite count as 0.
    blockVals.resize(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k) blockVals[k] = std::isfinite(data[k]) ? data[k] : 0.0;

    // Runs of samples between envelope entry ends and the ring's wrap, so that the loop
    // holds no division or call; the sums still run sample by sample in order.
    std::vector<double>& ring = *m_buf;
    const auto ringLen = static_cast<std::int64_t>(ring.size());
    double blockSum = 0;
    for (std::int64_t k = 0; k < n;) {
        // Samples up to and including the one whose count reaches _medBase.
        const std::int64_t toClose = std::max(0, _medBase - _medCntr) + 1;
        const std::int64_t len = std::min({n - k, toClose, ringLen - static_cast<std::int64_t>(m_writePos)});
        const double* src = blockVals.data() + k;
        double* dst = ring.data() + m_writePos;
        double maxAmpl = _maxAmpl, medCv = med_cv;
        for (std::int64_t j = 0; j < len; ++j) {
            const double x = src[j];
            dst[j] = x;
            if (x * x > maxAmpl) maxAmpl = x * x;
            blockSum += std::abs(x);
            medCv += std::abs(x);
        }
        _maxAmpl = maxAmpl;
        med_cv = medCv;
        if (len == toClose) {
            // The entry ends on this run's last sample, before the write position passes it.
            _medCntr += static_cast<int>(len - 1);
            m_writePos += static_cast<std::size_t>(len - 1);
            closeEntry(k + len - 1, n, blockSum, minDB);
            ++_medCntr;
            ++m_writePos;
        } else {
            _medCntr += static_cast<int>(len);
            m_writePos += static_cast<std::size_t>(len);
        }
        if (static_cast<std::int64_t>(m_writePos) == ringLen) m_writePos = 0;
        k += len;
    }
    medVect2.addValues(blockVals);

    _curDB = PeachDetector::amplitudeToDB(_medVect.getMax(true));
    send(level(minVolume));

    med1 = (blockSum / n + med1) / 2;
    _lastSampleN += n;

    if (_curDB > kTrackGate * minDB && refFr > 0 && _lastSampleN - _lastChPos > kTrackEvery &&
        _lastSampleN - _lastFoundFreqN < kHold) {
        _lastChPos = _lastSampleN;
        // The newest 8,192 samples followed by the ring's oldest content.
        copyFromRing(_lastSampleN - kTrackEvery, trackWindow, kTrackWindow);
        // Partials above the eighth are cut: a fresh pluck's upper partials run sharp of
        // the fundamental and would pull the period short.
        lowPassHalves(trackWindow, kLowPassPartials * refFr);
        const double f = _amdf.find(trackWindow, refFr, kAmdfLags);
        // A reference above the search range gives 0 Hz: that is no measured pitch.
        if (std::isfinite(f) && f > 0) {
            auto res = std::make_shared<PeachRes>(nullptr, PeachVO(static_cast<int>(SAMPLE_RATE / f), f, 1), 1.0);
            send(std::shared_ptr<const PeachRes>(std::move(res)));
        }
    }
}

void SigAnalyzerWorker::closeEntry(std::int64_t k, std::int64_t n, double blockSum, double minDB) {
    _medCntr = 1;
    med_cv = med_cv / _medBase;
    _medVect.addValue(med_cv, _lastSampleN + k);

    const bool armed = _curDB > minDB && _medVect.currSize() == kEnvelopeEntries && _medVect.getValue(kOnsetEntry) > med1;
    if (!armed) return;

    if (_medVect.getMaxPos(true) == kOnsetEntry && n < kMaxOnsetBlock) {
        _lastMaxIndex = _medVect.getIndex(kOnsetEntry);
        _maxAmpl = std::sqrt(_maxAmpl);
        // The descriptor's positions are ring positions, so they fit its 32-bit fields
        // however long the analyzer has run.
        const auto start = static_cast<std::int32_t>(ringPos(_lastMaxIndex));
        const SignalEvent sig(SignalEvent::SIG_RECORDED, m_freq, m_buf, start,
                              static_cast<std::int32_t>(ringPos(_lastMaxIndex + N)), _maxAmpl,
                              static_cast<double>(n), blockSum);
        std::shared_ptr<PeachRes> estimate;
        if (!SAConstants::DOWNSAMPLE) {
            estimate = PeachDetector::findPeachEnh(sig, static_cast<int>(SAMPLE_RATE));
        } else {
            copyFromRing(static_cast<std::int64_t>(m_writePos) - N, tmpDownVect, N);
            std::vector<double> decimated = _ds.downsample(tmpDownVect);
            estimate = PeachDetector::findPeachEnch2(decimated, 0, static_cast<int>(SAMPLE_RATE / 2), _maxAmpl);
        }
        if (estimate && estimate->foundPeach) {
            if (!keepsRingingNote(estimate->foundPeach->freq, _lastSampleN + k)) refFr = estimate->foundPeach->freq;
            _lastFoundFreqN = _lastSampleN;
        }
        _maxAmpl = 0;
    }
    med_cv = 0;
}

// An onset recognised on a swell of a decaying note gets a coarse estimate from a window
// where the fundamental may have faded below its partials (or, for the lowest bass
// strings, holds hardly two periods), and it can land on a partial: an octave or a 5:4
// above or below. Such an estimate keeps the reference of the ringing note when the
// envelope shows no new attack, the reference's period still fits the newest samples,
// and the new estimate's period fits them several times worse (or lies below a reference
// that fits almost exactly). An estimate of the same note moves the reference only where
// its period fits at least as well. A new string plucked while the old one rings brings
// its own attack or its own period, and switches the note.
bool SigAnalyzerWorker::keepsRingingNote(double newFreq, std::int64_t lastSample) {
    if (!(refFr > 0) || !std::isfinite(refFr) || !(newFreq > 0) || !std::isfinite(newFreq)) return false;
    const double oldest = _medVect.getValue(0), loudest = _medVect.getValue(kOnsetEntry);
    if (!(oldest > 0) || !(loudest < kNoAttack * oldest)) return false;
    copyFromRing(lastSample + 1 - kFitWindow, fitWindow, kFitWindow);
    PeriodFit fit;
    fit.setWindow(fitWindow);
    const double current = fit(refFr);
    if (!(current < kStillFits)) return false;
    const double proposed = fit(newFreq);
    if (std::abs(1200 * std::log2(newFreq / refFr)) <= kNewNoteCents) {
        // The same note: the coarse estimate only moves the tracking lags; let it move them
        // where the period fits at least as well, so that a run of swells cannot walk the
        // reference away from the string's period.
        return proposed > current;
    }
    if (newFreq < refFr && current < kFitsExactly) return true;
    // A period the lags cannot reach (above 1,260 Hz) is no evidence against the new note.
    return proposed > kFitsWorse * current;
}

std::shared_ptr<PeachRes> SigAnalyzerWorker::onMicSampleData2(std::span<const float> data,
                                                             const SendHandler& sendHandler) {
    std::vector<double>& ring = *m_buf;
    for (std::size_t j = 0; j < data.size(); ++j)
        ring[ringPos(_lastSampleN + static_cast<std::int64_t>(j))] = std::isfinite(data[j]) ? data[j] : 0.0;
    _lastSampleN += static_cast<std::int64_t>(data.size());
    m_writePos = ringPos(_lastSampleN);
    if (_lastSampleN <= static_cast<std::int64_t>(N)) return nullptr;
    const SignalEvent sig(SignalEvent::SIG_RECORDED, m_freq, m_buf, static_cast<std::int32_t>(ringPos(_lastSampleN - N)),
                          static_cast<std::int32_t>(ringPos(_lastSampleN)));
    auto res = PeachDetector::findPeachEnh(sig, static_cast<int>(SAMPLE_RATE));
    if (res && sendHandler) sendHandler(std::shared_ptr<const PeachRes>(res));
    return res;
}

#include "SigAnalyzerWorker.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/model/SignalEvent.hpp"
#include "core/utils/SAConstants.hpp"
#include "core/utils/algs/PeachDetector.hpp"
#if TUNER_HAVE_STORAGE
#include "runtime/storage/Amf3.hpp"
#endif

namespace {
constexpr int kEnvelopeEntries = 8;
constexpr int kOnsetEntry = 4;
constexpr std::int64_t kMaxOnsetBlock = 16384;
constexpr std::int64_t kTrackEvery = 8192;
constexpr std::int64_t kHold = 4 * 8192;
constexpr int kTrackWindow = 16384;
constexpr int kAmdfLags = 30;
constexpr double kTrackGate = 0.8;

// The analysis records travel to a background worker by serialisation, under their
// qualified class names; registered once, when the first analyzer is made.
void registerRecords() {
#if TUNER_HAVE_STORAGE
    static const bool registered = [] {
        for (const char* alias : {"core.model::PeachRes", "core.model::PeachEvent", "core.model::PeachVO",
                                  "core.model::SignalEvent", "core::CycleVector"})
            rt::registerClassAlias(alias);
        return true;
    }();
    (void)registered;
#endif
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
            refFr = estimate->foundPeach->freq;
            _lastFoundFreqN = _lastSampleN;
        }
        _maxAmpl = 0;
    }
    med_cv = 0;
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

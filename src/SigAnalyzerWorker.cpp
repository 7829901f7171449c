#include "SigAnalyzerWorker.hpp"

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

    std::vector<double>& ring = *m_buf;
    double blockSum = 0;
    for (std::int64_t k = 0; k < n; ++k) {
        const double x = std::isfinite(data[k]) ? data[k] : 0.0;
        ring[m_writePos] = x;
        medVect2.addValue(x);
        if (x * x > _maxAmpl) _maxAmpl = x * x;
        blockSum += std::abs(x);
        med_cv += std::abs(x);
        if (_medCntr >= _medBase) closeEntry(k, n, blockSum, minDB);
        ++_medCntr;
        m_writePos = (m_writePos + 1) % BUF_LEN;
    }

    _curDB = PeachDetector::amplitudeToDB(_medVect.getMax(true));
    send(level(minVolume));

    med1 = (blockSum / n + med1) / 2;
    _lastSampleN += n;

    if (_curDB > kTrackGate * minDB && refFr > 0 && _lastSampleN - _lastChPos > kTrackEvery &&
        _lastSampleN - _lastFoundFreqN < kHold) {
        _lastChPos = _lastSampleN;
        // The newest 8,192 samples followed by the ring's oldest content.
        std::vector<double> window(kTrackWindow);
        for (int j = 0; j < kTrackWindow; ++j) window[j] = ring[ringPos(_lastSampleN - kTrackEvery + j)];
        const double f = _amdf.find(window, refFr, kAmdfLags);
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
            const std::vector<double>& ring = *m_buf;
            const auto newest = static_cast<std::int64_t>(m_writePos);
            for (unsigned j = 0; j < N; ++j) tmpDownVect[j] = ring[ringPos(newest - N + j)];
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

// The block analyzer: for every microphone block a level object; on an onset above the
// gate a coarse pitch estimate that becomes the reference (unless the onset is a swell of
// the note still ringing, whose reference then stays); then, at block ends more than
// 8,192 samples apart and for a limited time after the onset, an AMDF refinement near
// the reference on a low-passed window, returned as a pitch result. Called synchronously
// on the main thread.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/CycleVector.hpp"
#include "core/Downsampler.hpp"
#include "core/model/PeachRes.hpp"
#include "core/utils/algs/Amdf.hpp"
#include "core/utils/algs/ZeroCross.hpp"

namespace rt {
class MessageChannel;
}

// The level object sent for every block (keys as the level meter reads them).
struct AnalyzerLevel {
    double minVolume = 0;  // 0.0029, or 0 while noise capture is on
    double medCV = 0;      // running sum of the unfinished envelope entry
    double med = 0;        // mean absolute value of the last 512 samples
    double max = 0;        // largest of the last 512 samples, never below 0
    double DB = 0;         // level of the loudest of the last 8 envelope entries
};

class SigAnalyzerWorker {
public:
    // Receives each output: an AnalyzerLevel, then at most one
    // std::shared_ptr<const PeachRes> per block.
    using SendHandler = std::function<void(const std::any&)>;

    inline static unsigned N = 8192;
    static constexpr double SAMPLE_RATE = 44100;
    inline static ZeroCross zc;

    SigAnalyzerWorker();

    void reset();

    // One block of 32-bit float samples as bytes (whole samples only) or as floats.
    // Samples that are not finite count as 0. An empty block changes nothing; its level
    // object still goes out.
    void onMicSampleData(std::span<const std::uint8_t> data, bool downsample = false, bool noiseCancel = false,
                         bool recordNoise = false, double minDB = 0, const SendHandler& sendHandler = {});
    void onMicSampleData(std::span<const float> data, bool downsample = false, bool noiseCancel = false,
                         bool recordNoise = false, double minDB = 0, const SendHandler& sendHandler = {});

    // A simpler analysis with no envelope or tracking: stores the block and, once more than
    // 8,192 samples have arrived, returns the coarse estimate of the window that starts
    // 8,192 samples before the newest (also given to sendHandler when there is one).
    std::shared_ptr<PeachRes> onMicSampleData2(std::span<const float> data, const SendHandler& sendHandler = {});

    // The analyzer's side of a background worker: a new analyzer of its own, fed by the
    // "onMicSampleData" commands of `input`, its outputs sent back on `output`, until
    // `input` closes.
    static void runWorker(rt::MessageChannel& input, rt::MessageChannel& output);

    double refFreq() const { return refFr; }
    std::int64_t lastSampleN() const { return _lastSampleN; }
    double curDB() const { return _curDB; }

    unsigned BUF_LEN = 24576;

private:
    void closeEntry(std::int64_t k, std::int64_t n, double blockSum, double minDB);
    // Whether the reference of the note still ringing stays against an onset's estimate
    // newFreq; lastSample is the number of the newest sample.
    bool keepsRingingNote(double newFreq, std::int64_t lastSample);
    AnalyzerLevel level(double minVolume) const;
    std::size_t ringPos(std::int64_t sampleN) const;
    // count samples of the ring from sample number fromSampleN on, wrapping at its end.
    void copyFromRing(std::int64_t fromSampleN, std::vector<double>& out, std::size_t count) const;

    std::shared_ptr<const std::vector<double>> m_freq;
    std::size_t m_writePos = 0;
    std::shared_ptr<std::vector<double>> m_buf;
    std::int64_t _lastSampleN = 0;
    double _maxAmpl = 0;
    CycleVector _medVect;
    int _medBase = 1024;
    Downsampler _ds{44100, 400};
    Amdf _amdf{44100};
    std::vector<double> tmpDownVect;
    double med1 = 0;
    double med_cv = 0;
    int _medCntr = 1;
    std::int64_t _lastMaxIndex = 0;
    double refFr = -1;
    std::int64_t _lastChPos = 0;
    std::int64_t _lastFoundFreqN = 0;
    double _curDB = 0;
    CycleVector medVect2{512};
    std::vector<float> bytesBlock;
    std::vector<double> blockVals;    // the current block, non-finite samples as 0
    std::vector<double> trackWindow;  // reused by every tracking step
    std::vector<double> fitWindow;    // the newest samples, for the continuity test
};

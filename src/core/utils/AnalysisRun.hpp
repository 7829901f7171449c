// Runs a recorded signal through the block analyzer the way the microphone controller
// feeds it: fixed-size blocks (the last one shorter), the shared bass switch read at
// every block, the noise switches and the level gate. Serves the analyze tool, the
// benchmark and the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "SigAnalyzerWorker.hpp"
#include "core/model/PeachRes.hpp"

// What the microphone controller passes with every block besides the samples.
struct AnalysisSwitches {
    bool noiseCancel = false;
    bool recordNoise = false;
    double minDB = 0;
};

// Hands one block to the analyzer with the current bass switch of SAConstants.
void feedAnalyzerBlock(SigAnalyzerWorker& analyzer, std::span<const float> block, const AnalysisSwitches& switches,
                       const SigAnalyzerWorker::SendHandler& sendHandler);

class AnalysisRun {
public:
    struct Options {
        int blockSize = 2048;  // the microphone's default block
        double gateDB = 20;    // the level meter's first gate
        bool bass = false;     // bass optimisation
    };
    struct Pitch {
        std::int64_t endSample = 0;  // samples fed up to the end of the block
        double freq = 0;
        std::shared_ptr<const PeachRes> res;
    };
    struct Level {
        std::int64_t endSample = 0;
        AnalyzerLevel level;
    };

    // Feeds the whole signal to a new analyzer. The bass switch of SAConstants is set for
    // the run and put back afterwards. blockSize below 1 counts as 1.
    static AnalysisRun analyze(std::span<const float> signal, const Options& options);

    std::vector<Pitch> pitches;
    std::vector<Level> levels;
};

// AnalysisRun::analyze a piece at a time, for signals too long to hold: feed() the
// signal in pieces of any size, then finish(); each result goes to its handler as the
// analyzer sends it, and nothing is gathered. The blocks, and so the results, are those
// of analyze() over the whole signal. The bass switch of SAConstants is set while the
// stream lives.
class AnalysisStream {
public:
    struct Handlers {
        std::function<void(const AnalysisRun::Pitch&)> pitch;
        std::function<void(const AnalysisRun::Level&)> level;
    };
    // `keep`: how many of the newest samples recent() gives.
    AnalysisStream(const AnalysisRun::Options& options, Handlers handlers, std::size_t keep = 0);
    ~AnalysisStream();
    AnalysisStream(const AnalysisStream&) = delete;
    AnalysisStream& operator=(const AnalysisStream&) = delete;

    void feed(std::span<const float> samples);
    // Feeds what is left as the last, shorter block.
    void finish();
    // The newest samples given to the analyzer, up to `keep` of them: inside a handler,
    // those up to the end of the result's block.
    std::span<const float> recent() const;

private:
    struct Bass {
        explicit Bass(bool on);
        ~Bass();
        bool previous;
    };
    void feedBlock(std::span<const float> block);

    Bass _bass;  // before the analyzer, which is made under it
    SigAnalyzerWorker _analyzer;
    AnalysisSwitches _switches;
    Handlers _handlers;
    std::size_t _block, _keep;
    std::vector<float> _pending;  // less than a block, not yet fed
    std::vector<float> _recent;
    std::int64_t _fed = 0;
};

// Runs a recorded signal through the block analyzer the way the microphone controller
// feeds it: fixed-size blocks (the last one shorter), the shared bass switch read at
// every block, the noise switches and the level gate. Serves the analyze tool, the
// benchmark and the tests.
#pragma once

#include <cstdint>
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

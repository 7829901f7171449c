#include "core/utils/AnalysisRun.hpp"

#include <algorithm>

#include "core/utils/SAConstants.hpp"

void feedAnalyzerBlock(SigAnalyzerWorker& analyzer, std::span<const float> block, const AnalysisSwitches& switches,
                       const SigAnalyzerWorker::SendHandler& sendHandler) {
    analyzer.onMicSampleData(block, SAConstants::DOWNSAMPLE, switches.noiseCancel, switches.recordNoise,
                             switches.minDB, sendHandler);
}

AnalysisRun AnalysisRun::analyze(std::span<const float> signal, const Options& options) {
    const bool previousBass = SAConstants::DOWNSAMPLE;
    SAConstants::changeDownsample(options.bass);

    AnalysisRun run;
    SigAnalyzerWorker analyzer;
    AnalysisSwitches switches;
    switches.minDB = options.gateDB;
    const std::size_t block = static_cast<std::size_t>(std::max(1, options.blockSize));
    std::int64_t fed = 0;
    const auto collect = [&](const std::any& out) {
        if (const auto* level = std::any_cast<AnalyzerLevel>(&out)) {
            run.levels.push_back({fed, *level});
        } else if (const auto* res = std::any_cast<std::shared_ptr<const PeachRes>>(&out)) {
            const double f = (*res)->foundPeach ? (*res)->foundPeach->freq : 0;
            run.pitches.push_back({fed, f, *res});
        }
    };
    for (std::size_t at = 0; at < signal.size(); at += block) {
        const auto part = signal.subspan(at, std::min(block, signal.size() - at));
        fed += static_cast<std::int64_t>(part.size());
        feedAnalyzerBlock(analyzer, part, switches, collect);
    }

    SAConstants::changeDownsample(previousBass);
    return run;
}

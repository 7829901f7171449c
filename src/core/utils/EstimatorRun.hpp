// Runs a recording through the block analyzer as AnalysisRun does and lets one of the
// detector's estimators give the pitch: at every block where the analyzer reports a
// result, the chosen estimator measures the newest 8,192 samples instead. "live" keeps
// the analyzer's own result. Serves `analyze --estimator` and the estimators' benchmark.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/AnalysisRun.hpp"

enum class Estimator { Live, Peach2, Cepstrum, Corr, Yin };

// "live", "peach2", "cepstrum", "corr", "yin", in that order.
const std::vector<std::string>& estimatorNames();
std::optional<Estimator> estimatorByName(std::string_view name);

// The chosen estimator's frequency for the window of the newest 8,192 samples ending at
// `endSample` (zeros before the signal's start); none when it finds nothing. Not for
// Live. findPeach2 smooths over its earlier calls: clear PeachDetector's prevMags to
// start afresh.
std::optional<double> estimateWindow(Estimator which, std::span<const float> signal, std::int64_t endSample);

// AnalysisRun::analyze, then each pitch result's frequency replaced by the estimator's;
// results where it finds nothing are dropped. Levels are the analyzer's.
AnalysisRun analyzeWithEstimator(Estimator which, std::span<const float> signal, const AnalysisRun::Options& options);

// analyzeWithEstimator a piece at a time, as AnalysisStream: each result goes to its
// handler as the analyzer sends it, a pitch with the estimator's frequency for the newest
// samples (and no PeachRes), or not at all where the estimator finds nothing. Clears
// findPeach2's earlier spectra when made.
class EstimatorStream {
public:
    EstimatorStream(Estimator which, const AnalysisRun::Options& options, AnalysisStream::Handlers handlers);
    void feed(std::span<const float> samples) { _stream.feed(samples); }
    void finish() { _stream.finish(); }

private:
    AnalysisStream::Handlers estimating(Estimator which, AnalysisStream::Handlers handlers);
    AnalysisStream _stream;
};

/*
 * Measures pitch with a chosen detector algorithm on a fixed window, either once at a given
 * position or at each pitch result of a streamed recording. The stream wraps the caller's pitch
 * handler: the analyzer decides when a result is due, and the wrapper measures the newest samples
 * kept by the inner stream. The smoothing history of findPeach2 is static in the detector, so runs
 * with that estimator must not be interleaved.
 */
#include "core/utils/EstimatorRun.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/utils/SAConstants.hpp"
#include "core/utils/algs/PeachDetector.hpp"

namespace {

constexpr int kWindow = PeachDetector::N;
constexpr int kHalf = kWindow / 2;

// The bin-frequency table the analyzer hands to the estimators.
const std::shared_ptr<const std::vector<double>>& binFrequencies() {
    // Built on first use and shared by all later windows; it covers the lower half of the bins
    // only.
    static const auto table = [] {
        auto t = std::make_shared<std::vector<double>>(kHalf);
        for (int k = 0; k < kHalf; ++k) (*t)[k] = k * SAConstants::SAMPLE_RATE / kWindow;
        return std::shared_ptr<const std::vector<double>>(t);
    }();
    return table;
}

std::optional<double> frequencyOf(const std::shared_ptr<PeachRes>& res) {
    if (!res || !res->foundPeach) return std::nullopt;
    const double f = res->foundPeach->freq;
    // Callers thus get a finite, positive frequency or nothing.
    if (!std::isfinite(f) || f <= 0) return std::nullopt;
    return f;
}

}  // namespace

const std::vector<std::string>& estimatorNames() {
    static const std::vector<std::string> names{"live", "peach2", "cepstrum", "corr", "yin"};
    return names;
}

std::optional<Estimator> estimatorByName(std::string_view name) {
    const auto& names = estimatorNames();
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return std::nullopt;
    // The position in the name list is the enum value, so both must keep the same order: "corr" at
    // index 3 is Estimator::Corr.
    return static_cast<Estimator>(it - names.begin());
}

std::optional<double> estimateWindow(Estimator which, std::span<const float> signal, std::int64_t endSample) {
    auto window = std::make_shared<std::vector<double>>(kWindow, 0.0);
    const std::int64_t end = std::clamp<std::int64_t>(endSample, 0, static_cast<std::int64_t>(signal.size()));
    // With endSample 3000, k runs from 0 to 2999 and lands at window positions 5192 to 8191; the
    // 5192 positions before them stay zero.
    for (std::int64_t k = std::max<std::int64_t>(0, end - kWindow); k < end; ++k) {
        const float v = signal[static_cast<std::size_t>(k)];
        (*window)[static_cast<std::size_t>(k - (end - kWindow))] = std::isfinite(v) ? v : 0.0;
    }
    const auto& freqs = binFrequencies();
    // The ring of this descriptor is the window itself; the 4,096-sample estimators read
    // its newer half.
    const SignalEvent sig(SignalEvent::SIG_RECORDED, freqs, window, kHalf, 0);
    switch (which) {
        case Estimator::Peach2:
            return frequencyOf(PeachDetector::findPeach2(sig, *freqs));
        case Estimator::Cepstrum:
            return frequencyOf(PeachDetector::findPeachCEPSTR(sig, SAConstants::MIN_FREQ));
        case Estimator::Corr:
            return frequencyOf(PeachDetector::findPeachCorr(sig));
        // Takes the raw window and an offset instead of the descriptor.
        case Estimator::Yin:
            return frequencyOf(
                PeachDetector::findPeachYin(*window, kHalf, static_cast<int>(SAConstants::SAMPLE_RATE), 0));
        case Estimator::Live:
            break;
    }
    return std::nullopt;
}

AnalysisRun analyzeWithEstimator(Estimator which, std::span<const float> signal, const AnalysisRun::Options& options) {
    AnalysisRun run;
    EstimatorStream stream(which, options,
                           {[&](const AnalysisRun::Pitch& p) { run.pitches.push_back(p); },
                            [&](const AnalysisRun::Level& l) { run.levels.push_back(l); }});
    stream.feed(signal);
    stream.finish();
    return run;
}

EstimatorStream::EstimatorStream(Estimator which, const AnalysisRun::Options& options,
                                 AnalysisStream::Handlers handlers)
    : _stream(options, estimating(which, std::move(handlers)), which == Estimator::Live ? 0 : kWindow) {
    // These are static members of the detector, so making a stream also wipes the history of any
    // other one still running.
    for (auto& slot : PeachDetector::prevMags) slot.clear();
    PeachDetector::currMagCntr = 0;
}

// Called while _stream is still being constructed: the lambda may store `this` here but touch
// _stream only when a result arrives. The pointer stays good because the AnalysisStream member
// makes this class non-copyable.
AnalysisStream::Handlers EstimatorStream::estimating(Estimator which, AnalysisStream::Handlers handlers) {
    if (which == Estimator::Live || !handlers.pitch) return handlers;
    // The analyzer has just been given the block that ends at the result: the newest
    // samples are the estimator's window.
    handlers.pitch = [this, which, pitch = std::move(handlers.pitch)](const AnalysisRun::Pitch& p) {
        const auto recent = _stream.recent();
        // The analyzer's own frequency is not consulted, so a result it reported with 0 is
        // measured too. Early in a recording `recent` is shorter than the window, and
        // estimateWindow() pads the front with zeros.
        if (const auto f = estimateWindow(which, recent, static_cast<std::int64_t>(recent.size())))
            pitch({p.endSample, *f, nullptr});
    };
    return handlers;
}

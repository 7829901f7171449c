/*
 * Cuts a signal into equal blocks, passes them to the analyzer and turns its type-erased outputs
 * into pitch and level results stamped with the number of samples fed so far. A whole-signal run
 * is a stream whose handlers append to vectors. The bass switch is shared by the whole program, so
 * streams that overlap must be destroyed in reverse order of creation for the right value to come
 * back.
 */
#include "core/utils/AnalysisRun.hpp"

#include <algorithm>

#include "core/utils/SAConstants.hpp"

void feedAnalyzerBlock(SigAnalyzerWorker& analyzer, std::span<const float> block, const AnalysisSwitches& switches,
                       const SigAnalyzerWorker::SendHandler& sendHandler) {
    analyzer.onMicSampleData(block, SAConstants::DOWNSAMPLE, switches.noiseCancel, switches.recordNoise,
                             switches.minDB, sendHandler);
}

AnalysisRun AnalysisRun::analyze(std::span<const float> signal, const Options& options) {
    AnalysisRun run;
    AnalysisStream stream(
        options, {[&](const Pitch& p) { run.pitches.push_back(p); }, [&](const Level& l) { run.levels.push_back(l); }});
    stream.feed(signal);
    stream.finish();
    return run;
}

// `previous` is read in the initialiser list, before the body changes the switch.
AnalysisStream::Bass::Bass(bool on) : previous(SAConstants::DOWNSAMPLE) {
    SAConstants::changeDownsample(on);
}

AnalysisStream::Bass::~Bass() {
    SAConstants::changeDownsample(previous);
}

// The floor of 1 matters: with a block size of 0, feed() would loop without consuming anything.
AnalysisStream::AnalysisStream(const AnalysisRun::Options& options, Handlers handlers, std::size_t keep)
    : _bass(options.bass),
      _handlers(std::move(handlers)),
      _block(static_cast<std::size_t>(std::max(1, options.blockSize))),
      _keep(keep) {
    _switches.minDB = options.gateDB;
}

AnalysisStream::~AnalysisStream() = default;

void AnalysisStream::feed(std::span<const float> samples) {
    // Whole blocks straight from the input; a part block waits for the rest.
    while (!samples.empty()) {
        // With blocks of 2048, a first piece of 5000 samples gives two direct blocks and leaves
        // 904 pending. The next piece must then fill the missing 1144 before direct feeding
        // resumes, which keeps the block boundaries independent of the piece sizes.
        if (_pending.empty() && samples.size() >= _block) {
            feedBlock(samples.first(_block));
            samples = samples.subspan(_block);
            continue;
        }
        const std::size_t take = std::min(_block - _pending.size(), samples.size());
        _pending.insert(_pending.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(take));
        samples = samples.subspan(take);
        if (_pending.size() == _block) {
            feedBlock(_pending);
            _pending.clear();
        }
    }
}

void AnalysisStream::finish() {
    if (_pending.empty()) return;
    feedBlock(_pending);
    _pending.clear();
}

// The span points into _recent, so it is valid only until the next block is fed.
std::span<const float> AnalysisStream::recent() const {
    const std::size_t n = std::min(_keep, _recent.size());
    return std::span<const float>(_recent).last(n);
}

void AnalysisStream::feedBlock(std::span<const float> block) {
    // Stored before the analyzer runs, so that a handler calling recent() already sees this block.
    if (_keep > 0) {
        // Held up to twice `keep`, so that the oldest are dropped only now and then.
        const auto newest = block.size() > _keep ? block.last(_keep) : block;
        // With `keep` 8192 and blocks of 2048, the buffer fills to 16384; the next block erases
        // the oldest 10240, and 6144 + 2048 leaves exactly 8192.
        if (_recent.size() + newest.size() > 2 * _keep)
            _recent.erase(_recent.begin(),
                          _recent.begin() + static_cast<std::ptrdiff_t>(_recent.size() + newest.size() - _keep));
        _recent.insert(_recent.end(), newest.begin(), newest.end());
    }
    _fed += static_cast<std::int64_t>(block.size());
    feedAnalyzerBlock(_analyzer, block, _switches, [this](const std::any& out) {
        if (const auto* level = std::any_cast<AnalyzerLevel>(&out)) {
            if (_handlers.level) _handlers.level({_fed, *level});
        } else if (const auto* res = std::any_cast<std::shared_ptr<const PeachRes>>(&out)) {
            // A result without a peak is still reported, with frequency 0.
            const double f = (*res)->foundPeach ? (*res)->foundPeach->freq : 0;
            if (_handlers.pitch) _handlers.pitch({_fed, f, *res});
        }
    });
}

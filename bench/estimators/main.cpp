// Accuracy and CPU of the detector's other estimators (peach2, cepstrum, corr, yin) beside
// the live analyzer and aubio, on the detection benchmark's renders.
//
//   bench_estimators --manifest FILE --renders DIR --out FILE [--title TEXT] [--threads N] [--cpu-every N]
//
// Each estimator measures the blocks the analyzer reports a pitch for (EstimatorRun), so
// its figures differ from the app's only in the pitch itself.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchCommon.hpp"
#include "Detectors.hpp"
#include "Truth.hpp"
#include "core/utils/EstimatorRun.hpp"

namespace {

// The names serve both as lookup keys for estimatorByName and as row names in the report. The list
// is built on first use, which C++ makes safe across threads.
const std::vector<std::string>& estimators() {
    static const std::vector<std::string> names{"peach2", "cepstrum", "corr", "yin"};
    return names;
}

// The timed part covers the analyzer as well as the estimator, so this CPU figure is not the
// estimator's cost alone. The result of estimatorByName is dereferenced unchecked, so only names
// it knows may be passed.
DetectorRun runEstimator(const std::string& name, std::span<const float> signal) {
    DetectorRun run;
    const double start = threadCpuSeconds();
    const AnalysisRun a = analyzeWithEstimator(*estimatorByName(name), signal, {kBlock, kGateDB, false});
    run.cpuSec = threadCpuSeconds() - start;
    // A pitch is stamped with the end of its block, the earliest moment it could be known: end
    // sample 22050 becomes 0.5 s.
    for (const auto& p : a.pitches) run.results.push_back({p.endSample / 44100.0, p.freq});
    return run;
}

// Every detector over one render; the app's analysis and the estimators share static
// buffers, so they run one at a time.
std::map<std::string, DetectorRun> runAll(std::span<const float> signal, std::mutex& appMutex) {
    std::map<std::string, DetectorRun> runs;
    {
        // Held across the app and all the estimators; the aubio runs below are outside it and can
        // overlap between workers.
        std::lock_guard lock(appMutex);
        runs["app"] = runApp(signal, kBlock, kGateDB, false);
        for (const auto& e : estimators()) runs[e] = runEstimator(e, signal);
    }
    for (const auto& m : aubioMethods()) runs["aubio " + m] = runAubio(m, signal, kBlock, kAubioSilenceDb);
    return runs;
}

// Totals for one detector on one sound. The workers fill the counts and absErr; the two CPU fields
// are filled afterwards by main's timing loop and stay 0 in a worker's local scores.
struct Score {
    int plucks = 0, results = 0, silent = 0, gross = 0, octave = 0;
    std::vector<double> absErr;
    double cpuSec = 0, audioSec = 0;
};

// Adds one render's plucks to scores. It takes no lock, so each worker passes a map of its own.
void scoreRender(const Render& r, std::span<const float> signal, const std::map<std::string, DetectorRun>& runs,
                 std::map<std::string, Score>& scores) {
    const double seconds = signal.size() / 44100.0;
    for (std::size_t i = 0; i < r.attacks.size(); ++i) {
        // MIDI note plus bend in cents as a frequency: note 40 without bend gives about 82.41 Hz.
        const double nominal = 440 * std::exp2((r.notes[i] - 69) / 12.0 + r.bend / 1200.0);
        const double a = r.attacks[i];
        // The last pluck has no next attack; its window closes half a second before the render's
        // end.
        const double next = i + 1 < r.attacks.size() ? r.attacks[i + 1] : r.duration - 0.5;
        // Starts after the attack noise and ends 1.7 s after the attack or 20 ms before the next
        // one, whichever is earlier: with 1.0 s to the next attack it covers 0.2 to 0.98 s.
        const PluckTruth truth = measureTruth(signal, a + 0.2, std::min(a + 1.7, next - 0.02), nominal);
        // Skipped before any detector is looked at, so all of them are judged on the same plucks.
        if (truth.freq <= 0) continue;
        // The whole ring counts, up to the next attack or the release; a second string
        // plucked while the first rings is counted apart.
        const double end = std::min(next, seconds);
        const bool twoStrings = r.variant.rfind("second", 0) == 0;
        for (const auto& [name, run] : runs) {
            // The suffix makes a separate row. CPU time is booked under the plain name, so these
            // rows show a dash there.
            Score& s = scores[twoStrings ? name + " (two strings)" : name];
            ++s.plucks;
            int n = 0;
            for (const auto& res : run.results) {
                // The start is included and the end is not, so a result on the boundary of two
                // plucks belongs to the later one only.
                if (res.timeSec < a || res.timeSec >= end) continue;
                ++n;
                const double c = cents(res.freq, truth.freq);
                s.absErr.push_back(std::abs(c));
                if (std::abs(c) > 50) ++s.gross;
                if (isOctaveError(c)) ++s.octave;
            }
            s.results += n;
            if (n == 0) ++s.silent;
        }
    }
}

}  // namespace

// Scores all renders on worker threads, then times a sample of them on this thread, then writes
// one table per sound. Returns 2 for missing options, 1 for an empty manifest or any unreadable
// render, otherwise 0.
int main(int argc, char** argv) {
    std::string manifestPath, dir, outPath, title = "Estimators";
    unsigned threads = 4;
    std::size_t cpuEvery = 8;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the option's value; at the end of the arguments it gives an empty string
        // instead of reading past them.
        const auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--manifest") manifestPath = next();
        else if (a == "--renders") dir = next();
        else if (a == "--out") outPath = next();
        else if (a == "--title") title = next();
        else if (a == "--threads") threads = static_cast<unsigned>(std::max(1, std::atoi(next().c_str())));
        else if (a == "--cpu-every") cpuEvery = static_cast<std::size_t>(std::max(1, std::atoi(next().c_str())));
    }
    if (manifestPath.empty() || dir.empty() || outPath.empty()) {
        std::cerr << "usage: bench_estimators --manifest FILE --renders DIR --out FILE\n";
        return 2;
    }
    const std::vector<Render> renders = readManifest(manifestPath);
    if (renders.empty()) {
        std::cerr << "no renders listed in " << manifestPath << "\n";
        return 1;
    }

    // sound -> detector -> score
    std::map<std::string, std::map<std::string, Score>> scores;
    // appMutex guards the analysis buffers and scoreMutex guards scores. They are not held
    // together: runAll has released the first before a worker takes the second.
    std::mutex appMutex, scoreMutex;
    std::atomic<std::size_t> nextRender{0};
    std::atomic<int> unreadable{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // Each worker draws the next index until the list is used up; the atomic increment
            // keeps two from taking the same render.
            for (std::size_t i; (i = nextRender++) < renders.size();) {
                std::string error;
                const std::vector<float> signal = loadRender(renders[i], dir, error);
                if (signal.empty()) {
                    ++unreadable;
                    continue;
                }
                const auto runs = runAll(signal, appMutex);
                // Scoring into a local map keeps the slow work outside scoreMutex, which is then
                // held only while the sums are added.
                std::map<std::string, Score> local;
                scoreRender(renders[i], signal, runs, local);
                std::lock_guard lock(scoreMutex);
                for (auto& [name, s] : local) {
                    Score& into = scores[renders[i].instrument][name];
                    // Sums come out the same in whatever order the workers finish; only the order
                    // within absErr varies. A new count in Score has to be added here too, or it
                    // is lost.
                    into.plucks += s.plucks, into.results += s.results, into.silent += s.silent;
                    into.gross += s.gross, into.octave += s.octave;
                    into.absErr.insert(into.absErr.end(), s.absErr.begin(), s.absErr.end());
                }
            }
        });
    for (auto& t : pool) t.join();

    // CPU apart, on this thread alone, best of three, on every cpuEvery-th render.
    for (std::size_t i = 0; i < renders.size(); i += cpuEvery) {
        std::string error;
        const std::vector<float> signal = loadRender(renders[i], dir, error);
        if (signal.empty()) continue;
        // Holds the lowest of the three times per detector; the first round stores its value, the
        // later ones can only lower it.
        std::map<std::string, double> best;
        for (int k = 0; k < 3; ++k)
            for (const auto& [name, run] : runAll(signal, appMutex))
                best[name] = best.count(name) ? std::min(best[name], run.cpuSec) : run.cpuSec;
        for (const auto& [name, cpu] : best) {
            // Safe without scoreMutex, as the workers have been joined. The entry may be new when
            // none of a sound's plucks had a measurable pitch; the table then divides by max(1,
            // plucks).
            Score& s = scores[renders[i].instrument][name];
            s.cpuSec += cpu;
            // One file length goes with the one best run, so the ratio in the report is per second
            // of audio.
            s.audioSec += signal.size() / 44100.0;
        }
    }

    std::ofstream out(outPath);
    out << "# " << title << "\n\n"
        << renders.size() << " renders (" << unreadable << " unreadable) on " << cpuName() << ". Blocks of " << kBlock
        << " samples, gate " << kGateDB << " dB. peach2, cepstrum, corr and yin measure the newest 8,192 samples "
        << "of each block the app's analyzer reports (so they share its latency and results per pluck); their CPU "
        << "includes that analyzer run (the app's row alone is the analyzer). aubio: 4096-sample buffer, hop "
        << kBlock << ", silence " << kAubioSilenceDb << " dB. Errors are cents from the pluck's true pitch measured "
        << "from the render, over results from the attack to the next attack or the release (the whole ring; "
        << "plucks of a second string while the first rings are counted apart); gross: more than 50 "
        << "cents off; octave: within 50 cents of a whole number of octaves off. CPU: thread time per second of "
        << "audio, one thread, best of 3, on every " << cpuEvery << "th render.\n\n";
    for (const auto& [sound, dets] : scores) {
        out << "## " << sound << "\n\n| detector | plucks | results/pluck | plucks without result | gross errors | "
               "octave errors | median abs error (cents) | p95 abs error (cents) | CPU (ms per s of audio) |\n"
               "|---|---|---|---|---|---|---|---|---|\n";
        // The CPU cell is worked out only when audio was timed for that row, which also avoids
        // dividing by zero.
        for (const auto& [name, s] : dets)
            out << "| " << name << " | " << s.plucks << " | " << fmt("%.2f", double(s.results) / std::max(1, s.plucks))
                << " | " << s.silent << " | " << s.gross << " (" << fmt("%.1f", 100.0 * s.gross / std::max(1, s.results))
                << " %) | " << s.octave << " | " << fmt("%.2f", percentile(s.absErr, 0.5)) << " | "
                << fmt("%.1f", percentile(s.absErr, 0.95)) << " | "
                << (s.audioSec > 0 ? fmt("%.3f", 1000 * s.cpuSec / s.audioSec) : "-") << " |\n";
        out << "\n";
    }
    std::cout << "wrote " << outPath << "\n";
    // The report exists in either case; 1 means that some renders are missing from its figures.
    return unreadable ? 1 : 0;
}

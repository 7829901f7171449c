// Accuracy, latency and CPU of the app's pitch detection on rendered instrument plucks,
// beside aubio's yin, yinfft and mcomb on the very same files.
//
//   bench_detection --list-strings
//       prints "<instrument> <midi notes...>" for every distinct string of the shipped tunings
//   bench_detection --manifest FILE --renders DIR --out RESULTS.md [--title TEXT] [--threads N]
//                   [--cpu-every N] [--skip-aubio] [--problems FILE]
//       scores every pluck of every render listed in the manifest (see make_midi.py); the
//       report lists the first plucks with a gross error, --problems FILE all of them;
//       --skip-aubio measures the app alone
#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BenchCommon.hpp"
#include "Detectors.hpp"
#include "Truth.hpp"
#include "model/InstrumentBanjo4.hpp"
#include "model/InstrumentBassGuitar4.hpp"
#include "model/InstrumentGuitar6.hpp"
#include "model/SettingsVO.hpp"

namespace {

// A type without an entry here is still listed, under its own type string. The names on the right
// share the spelling of the manifest's instrument column, where "bass" switches on the extra app
// run in processFile and cpuPass.
const std::map<std::string, std::string> kInstrumentOf = {
    {InstrumentGuitar6::TYPE, "guitar"}, {InstrumentBassGuitar4::TYPE, "bass"}, {InstrumentBanjo4::TYPE, "banjo"}};

// Prints one line per instrument. The set drops strings that several tunings share and leaves the
// notes in ascending order.
int listStrings() {
    for (const auto& inst : SettingsVO::initTuningSettings()) {
        std::set<int> notes;
        // Each frequency is turned into the nearest MIDI number, 69 + 12 * log2(f / 440): 440 Hz
        // gives 69, and 82.41 Hz gives 69 - 29 = 40.
        for (const auto& t : inst->tunningSettings)
            for (const Note* n : t->notes) notes.insert(static_cast<int>(std::lround(69 + 12 * std::log2(n->freq() / 440))));
        auto it = kInstrumentOf.find(inst->type);
        std::cout << (it == kInstrumentOf.end() ? inst->type : it->second);
        for (int n : notes) std::cout << ' ' << n;
        std::cout << '\n';
    }
    return 0;
}

// One attack of a render with its reference pitch. row points into main's vector of renders, which
// therefore has to outlive the outcomes and must not be resized meanwhile.
struct Pluck {
    const Render* row;
    // Seconds from the start of the file. The window is half open: a result at exactly `end` no
    // longer belongs to this pluck.
    double attack, end;  // scoring window
    PluckTruth truth;
    // Stays NAN when the pluck rings for less than 1.4 s or either window gives no pitch; main
    // leaves such plucks out of the drift figures.
    double driftCents = NAN;  // pitch over 0.9-1.4 s after the attack against 0.1-0.6 s
};

// Everything one worker learns about one render. When error is set, plucks and runs are empty. The
// keys of runs become the detector names in the report, and cpuPass has to use the same ones.
struct FileOutcome {
    std::vector<Pluck> plucks;
    std::map<std::string, DetectorRun> runs;
    double seconds = 0;
    std::string error;
};

// Tallies for one row of a table. plucks and silentPlucks count plucks, while results, gross and
// octave count single results, so one pluck can add several gross errors.
struct Stats {
    int plucks = 0, results = 0, silentPlucks = 0, gross = 0, octave = 0;
    // Every value is kept because medians and percentiles cannot be merged from partial figures.
    // latencyMs and firstSigned get one entry per pluck that has a result, the others one per
    // result; absErrWeighted leaves out results without a positive frequency.
    std::vector<double> absErr, signedErr, latencyMs, absErrWeighted, firstSigned;
};

// Written only while main parses the arguments, before the workers start, so they can read it
// without a lock.
bool gSkipAubio = false;  // --skip-aubio: the app alone, for comparing its variants quickly

// Runs on several workers at once. It fixes the window and true pitch of each pluck first, then
// runs each detector once over the whole signal; main later assigns the results to plucks by their
// time.
FileOutcome processFile(const Render& row, const std::string& dir, std::mutex& appMutex) {
    FileOutcome out;
    const std::vector<float> signal = loadRender(row, dir, out.error);
    if (!out.error.empty()) return out;
    out.seconds = signal.size() / 44100.0;
    // The last half second of a render is taken to lie after the release, which closes the last
    // pluck's window.
    const double release = row.duration - 0.5;
    for (std::size_t i = 0; i < row.attacks.size(); ++i) {
        // The expected pitch from the MIDI note and a bend in cents: note 45 without bend gives
        // 110 Hz, note 69 with a bend of 50 gives about 452.9 Hz.
        const double nominal = 440 * std::exp2((row.notes[i] - 69) / 12.0 + row.bend / 1200.0);
        const double a = row.attacks[i];
        const double next = i + 1 < row.attacks.size() ? row.attacks[i + 1] : release;
        // The whole ring counts, up to the next attack or the release.
        Pluck p{&row, a, std::min(next, out.seconds), {}};
        // Leaves out the first 0.2 s after the attack, uses at most 1.5 s, and stops 20 ms before
        // the next attack so that its onset stays out. Attacks at 1.0 and 2.0 s give the window
        // 1.2 to 1.98 s.
        p.truth = measureTruth(signal, a + 0.2, std::min(a + 1.7, next - 0.02), nominal);
        // The late window ends 1.4 s after the attack; with a shorter gap it would reach into the
        // next pluck or past the release.
        if (next - a >= 1.4) {
            const PluckTruth early = measureTruth(signal, a + 0.1, a + 0.6, nominal);
            const PluckTruth late = measureTruth(signal, a + 0.9, a + 1.4, nominal);
            if (early.freq > 0 && late.freq > 0) p.driftCents = cents(late.freq, early.freq);
        }
        out.plucks.push_back(p);
    }
    {
        std::lock_guard lock(appMutex);  // the analyzer's switches and buffers are shared
        out.runs["app"] = runApp(signal, kBlock, kGateDB, false);
        // This key exists for bass renders only, so code that looks up a detector by name must
        // cope with its absence on other instruments.
        if (row.instrument == "bass") out.runs["app, bass optimisation"] = runApp(signal, kBlock, kGateDB, true);
    }
    // The lock is already released here: the aubio runs of different workers overlap, and only the
    // app's analysis is serialised.
    if (!gSkipAubio)
        for (const auto& m : aubioMethods()) out.runs["aubio " + m] = runAubio(m, signal, kBlock, kAubioSilenceDb);
    return out;
}

// CPU time is measured apart from the scoring, on one thread with nothing else running,
// best of three runs per file, on every `every`-th render.
struct CpuFigure {
    // Sums over the timed files of one instrument and detector; the report divides them. 0.06 s of
    // CPU over 20 s of audio reads as 3.000 ms per second.
    double cpuSec = 0, audioSec = 0;
};
// Takes no lock because main calls it after joining the workers.
std::map<std::string, std::map<std::string, CpuFigure>> cpuPass(const std::vector<Render>& rows, const std::string& dir,
                                                                std::size_t every) {
    std::map<std::string, std::map<std::string, CpuFigure>> figures;
    // `every` must be at least 1 or the loop would not advance; main clamps it. With 8, the rows
    // 0, 8, 16 and so on are timed.
    for (std::size_t i = 0; i < rows.size(); i += every) {
        std::string error;
        const std::vector<float> signal = loadRender(rows[i], dir, error);
        // Skipped without a message, since processFile has already recorded the error for this
        // row.
        if (signal.empty()) continue;
        // Takes any callable that returns a DetectorRun. The name has to match the key in
        // FileOutcome::runs, or cpuText will not find the figure and prints a dash.
        const auto time = [&](const std::string& name, auto&& run) {
            double best = 1e9;
            // The minimum is the run least disturbed by cold caches or other load. Runs of 0.031,
            // 0.029 and 0.030 s add 0.029 s.
            for (int k = 0; k < 3; ++k) best = std::min(best, run().cpuSec);
            CpuFigure& f = figures[rows[i].instrument][name];
            f.cpuSec += best;
            // The length is added once, not three times, because only one of the three runs went
            // into cpuSec.
            f.audioSec += signal.size() / 44100.0;
        };
        time("app", [&] { return runApp(signal, kBlock, kGateDB, false); });
        if (rows[i].instrument == "bass")
            time("app, bass optimisation", [&] { return runApp(signal, kBlock, kGateDB, true); });
        if (!gSkipAubio)
            for (const auto& m : aubioMethods())
                time("aubio " + m, [&] { return runAubio(m, signal, kBlock, kAubioSilenceDb); });
    }
    return figures;
}

}  // namespace

// Parses the options, scores all renders in parallel, times a sample of them alone, then merges
// the outcomes and writes the report. Returns 2 for missing options, 1 when no render is listed or
// some could not be read, otherwise 0.
int main(int argc, char** argv) {
    std::string manifest, renders, outPath, problemsPath, title = "Detection benchmark";
    // hardware_concurrency may return 0 when the count is unknown; at least one worker is needed
    // or no row would be scored.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::size_t cpuEvery = 8;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i past the value it returns, so the loop does not read that value as an option. An
        // option at the very end yields an empty string, which for the three required paths leads
        // to the usage message.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        // Returns at once, so options after this one are not read and no manifest is needed.
        if (a == "--list-strings") return listStrings();
        if (a == "--manifest") manifest = next();
        else if (a == "--renders") renders = next();
        else if (a == "--out") outPath = next();
        else if (a == "--title") title = next();
        else if (a == "--cpu-every") cpuEvery = static_cast<std::size_t>(std::max(1, std::stoi(next())));
        else if (a == "--threads") threads = static_cast<unsigned>(std::max(1, std::stoi(next())));
        else if (a == "--skip-aubio") gSkipAubio = true;
        else if (a == "--problems") problemsPath = next();
    }
    if (manifest.empty() || renders.empty() || outPath.empty()) {
        std::cerr << "usage: bench_detection --list-strings | --manifest FILE --renders DIR --out FILE\n";
        return 2;
    }
    const std::vector<Render> rows = readManifest(manifest);
    if (rows.empty()) {
        std::cerr << "no renders listed in " << manifest << "\n";
        return 1;
    }
    // Sized before the threads start: each worker writes only the elements whose index it drew,
    // which needs no lock as long as the vector does not grow.
    std::vector<FileOutcome> outcomes(rows.size());
    std::mutex appMutex;
    // Hands out the rows. The atomic increment gives each index to one worker, and long files do
    // not hold up the others; values past the end simply end a worker's loop.
    std::atomic<std::size_t> nextRow{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i; (i = nextRow++) < rows.size();) outcomes[i] = processFile(rows[i], renders, appMutex);
        });
    // After the joins all outcomes are complete and visible to this thread. The CPU pass has to
    // wait for this, or the scoring threads would compete with it for cores and caches.
    for (auto& t : pool) t.join();
    const auto cpu = cpuPass(rows, renders, cpuEvery);

    // instrument -> detector -> stats; the app's figures also per variant.
    std::map<std::string, std::map<std::string, Stats>> stats;
    // instrument -> variant -> detector
    std::map<std::string, std::map<std::string, std::map<std::string, Stats>>> byVariant;
    std::map<std::string, std::vector<double>> drift, stretch;
    std::map<std::string, std::map<int, Stats>> byOctave;  // the app's, by the truth's octave
    // Finished table rows, kept in manifest order: single notes in problems, plucks of two strings
    // in problemsTwo, so that the harder case does not crowd out the other in the shortened lists.
    std::vector<std::string> problems, problemsTwo, errors;
    int noTruth = 0, fromSecondPartial = 0;
    // Merging happens on one thread in manifest order, so the tables do not depend on which worker
    // finished first.
    for (std::size_t f = 0; f < rows.size(); ++f) {
        const FileOutcome& o = outcomes[f];
        if (!o.error.empty()) {
            errors.push_back(o.error);
            continue;
        }
        for (const Pluck& p : o.plucks) {
            // Without a reference there is nothing to compare with, so the pluck is left out of
            // every detector's figures alike and only counted for the report's introduction.
            if (p.truth.freq <= 0) {
                ++noTruth;
                continue;
            }
            if (p.truth.partial == 2) ++fromSecondPartial;
            if (!std::isnan(p.driftCents)) drift[rows[f].instrument].push_back(p.driftCents);
            stretch[rows[f].instrument].push_back(p.truth.stretchCents);
            // Two strings at once are counted apart from the single notes.
            const bool twoStrings = p.row->variant.rfind("second", 0) == 0;
            for (const auto& [name, run] : o.runs) {
                // 16.3516 Hz is C0, so octaves run from C to B: 82.41 Hz gives log2(5.04) = 2.33
                // and octave 2, 440 Hz gives 4.75 and octave 4. A C measured slightly flat falls
                // into the octave below.
                const int octave = static_cast<int>(std::floor(std::log2(p.truth.freq / 16.3516)));
                const std::string key = twoStrings ? name + " (two strings)" : name;
                // The same pluck is scored into up to three tallies. The variant tally keeps the
                // plain name, since the variant already tells two strings from one; the octave
                // tally takes only the app's default run on single notes and is null otherwise.
                // Inserting into a std::map does not move its elements, so the pointers stay
                // valid.
                for (Stats* s : {&stats[rows[f].instrument][key],
                                 &byVariant[rows[f].instrument][p.row->variant][name],
                                 name == "app" && !twoStrings ? &byOctave[rows[f].instrument][octave] : nullptr}) {
                    if (!s) continue;
                    ++s->plucks;
                    int n = 0, gross = 0;
                    std::string seen;
                    for (const auto& r : run.results) {
                        // Half open, so a result exactly on the next attack counts for the next
                        // pluck and none counts twice. Results before the first attack or after
                        // the release count for no pluck.
                        if (r.timeSec < p.attack || r.timeSec >= p.end) continue;
                        const double c = r.freq > 0 ? cents(r.freq, p.truth.freq) : 1e9;
                        // Relies on the results being in order of time. An attack at 1.000 s and a
                        // first result at 1.080 s give a latency of 80 ms.
                        if (n == 0) {
                            s->latencyMs.push_back((r.timeSec - p.attack) * 1000);
                            s->firstSigned.push_back(c);
                        }
                        ++n;
                        s->absErr.push_back(std::abs(c));
                        s->signedErr.push_back(c);
                        // Measures the same result against the partials' mean pitch, which a
                        // periodicity detector follows on an inharmonic string.
                        if (r.freq > 0) s->absErrWeighted.push_back(std::abs(cents(r.freq, p.truth.weighted)));
                        // Octave errors are counted on top of this and not instead: a result 1200
                        // cents off raises both gross and octave.
                        if (std::abs(c) > 50) ++s->gross, ++gross;
                        if (isOctaveError(c)) ++s->octave;
                        // Caps the text of a pluck with many results. The length is tested before
                        // appending, so the last entry is whole; an entry reads like " +3@80", 3
                        // cents sharp 80 ms after the attack.
                        if (seen.size() < 400) {
                            seen += ' ';
                            seen += fmt("%+.0f", c);
                            seen += '@';
                            seen += fmt("%.0f", (r.timeSec - p.attack) * 1000);
                        }
                    }
                    s->results += n;
                    if (n == 0) ++s->silentPlucks;
                    // The loop visits up to three tallies per pluck; comparing with the first one
                    // lists the pluck once. Only the app's default run is listed, not its bass
                    // variant.
                    if (name == "app" && s == &stats[rows[f].instrument][key] && (n == 0 || gross))
                        (twoStrings ? problemsTwo : problems)
                            .push_back("| " + p.row->wav + " | " + fmt("%.0f", p.attack * 1000) + " | " +
                                       fmt("%.2f", p.truth.freq) + " | " + std::to_string(gross) + " | " +
                                       (n ? seen : " none") + " |");
                }
            }
        }
    }

    // Gives a dash where nothing was timed: for the "(two strings)" rows, whose names cpuPass does
    // not use, and for an instrument that none of the sampled rows belongs to.
    const auto cpuText = [&](const std::string& inst, const std::string& name) {
        auto i = cpu.find(inst);
        if (i == cpu.end() || !i->second.count(name)) return std::string("-");
        const CpuFigure& f = i->second.at(name);
        // Seconds of CPU per second of audio, times 1000 for milliseconds; the lower bound keeps
        // the divisor above zero.
        return fmt("%.3f", 1000 * f.cpuSec / std::max(1e-9, f.audioSec));
    };
    std::ofstream out(outPath);
    out << "# " << title << "\n\n";
    out << "Renders: " << rows.size() << " files, " << outcomes.size() << " analysed on " << cpuName() << " ("
        << threads << " threads for scoring). CPU is thread time per second of audio, measured apart on one thread "
        << "with nothing else running, best of 3 runs, on every " << cpuEvery << "th render.\n";
    out << "Blocks of " << kBlock << " samples at 44,100 Hz, gate " << kGateDB
        << " dB (the level meter's first setting); aubio with a 4096-sample buffer, hop " << kBlock
        << ", silence " << kAubioSilenceDb << " dB (the same level). A result counts for a pluck when its block ends "
        << "between the attack and the next attack or the release: the whole ring. Errors are cents from the "
        << "pluck's true pitch, measured from the render (partial 1 over 1.5 s; partial 2 / 2 where the fundamental "
        << "is more than 20 dB weaker: " << fromSecondPartial << " plucks). The partials' pitch is the "
        << "amplitude-weighted mean of f_k / k over partials 1 to 6: where a string is inharmonic it lies above the "
        << "fundamental, and periodicity detectors follow it. Plucks without a measurable truth: "
        << noTruth << ". Gross: more than 50 cents off; octave: within 50 cents of a whole number of octaves off.\n\n";
    for (const auto& e : errors) out << "- unreadable render: " << e << "\n";
    for (const auto& [inst, dets] : stats) {
        out << "## " << inst << "\n\n";
        out << "Pitch drift of the renders themselves (0.9-1.4 s after the attack against 0.1-0.6 s): median "
            << fmt("%+.1f", percentile(drift[inst], 0.5)) << " cents, 5th to 95th percentile "
            << fmt("%+.1f", percentile(drift[inst], 0.05)) << " to " << fmt("%+.1f", percentile(drift[inst], 0.95))
            << " cents. Stretch of partials 2 to 6 above whole multiples of the fundamental: median "
            << fmt("%+.1f", percentile(stretch[inst], 0.5)) << " cents, 95th percentile "
            << fmt("%+.1f", percentile(stretch[inst], 0.95)) << " cents.\n\n";
        out << "| detector | plucks | results/pluck | plucks without result | gross errors | octave errors | "
               "median abs error (cents) | p95 abs error (cents) | median abs error against the partials' pitch (cents) | "
               "median signed error of the first result (cents) | "
               "median latency (ms) | worst latency (ms) | CPU (ms per s of audio) |\n"
               "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
        // Rates are per pluck or per result: 3 gross errors in 40 results read 7.5 %, however many
        // plucks there were. The max(1, ...) keeps a detector without results from dividing by
        // zero.
        for (const auto& [name, s] : dets) {
            out << "| " << name << " | " << s.plucks << " | " << fmt("%.2f", double(s.results) / std::max(1, s.plucks))
                << " | " << s.silentPlucks << " | " << s.gross << " ("
                << fmt("%.1f", 100.0 * s.gross / std::max(1, s.results)) << " %) | " << s.octave << " | "
                << fmt("%.2f", percentile(s.absErr, 0.5)) << " | " << fmt("%.1f", percentile(s.absErr, 0.95)) << " | "
                << fmt("%.2f", percentile(s.absErrWeighted, 0.5)) << " | " << fmt("%+.2f", percentile(s.firstSigned, 0.5))
                << " | " << fmt("%.0f", percentile(s.latencyMs, 0.5))
                << " | "
                << fmt("%.0f", s.latencyMs.empty() ? NAN : *std::max_element(s.latencyMs.begin(), s.latencyMs.end()))
                << " | " << cpuText(inst, name) << " |\n";
        }
        const auto grossText = [&](const Stats& s) {
            return std::to_string(s.gross) + " (" + fmt("%.1f", 100.0 * s.gross / std::max(1, s.results)) + " %)";
        };
        out << "\nBy variant: the app's figures, then the gross errors of every detector on the same plucks "
               "(second<i>: the pluck of another string i semitones away while the first rings, softer or louder "
               "than the first; its figures count both plucks):\n\n| variant | plucks | results/pluck | plucks without "
               "result | median abs error (cents) | median signed error (cents) | median latency (ms)";
        for (const auto& [name, s] : dets) out << " | gross: " << name;
        out << " |\n|---|---|---|---|---|---|---";
        for (std::size_t i = 0; i < dets.size(); ++i) out << "|---";
        out << "|\n";
        for (const auto& [variant, perDet] : byVariant[inst]) {
            // at() cannot throw here: processFile stores an "app" run for every render it could
            // read, and only those reach byVariant.
            const Stats& s = perDet.at("app");
            out << "| " << variant << " | " << s.plucks << " | "
                << fmt("%.2f", double(s.results) / std::max(1, s.plucks)) << " | " << s.silentPlucks << " | "
                << fmt("%.2f", percentile(s.absErr, 0.5)) << " | " << fmt("%+.2f", percentile(s.signedErr, 0.5))
                << " | " << fmt("%.0f", percentile(s.latencyMs, 0.5));
            // Walks the names of the header row and not those of this variant, so that the cells
            // stay under their headings; a detector without figures here gets a dash.
            for (const auto& [name, unused] : dets) {
                auto it = perDet.find(name);
                out << " | " << (it == perDet.end() ? std::string("-") : grossText(it->second));
            }
            out << " |\n";
        }
        out << "\nThe app by octave of the true pitch (C to B):\n\n| octave | plucks | plucks without result | "
               "gross errors | median abs error (cents) | median signed error (cents) | p95 abs error (cents) |\n"
               "|---|---|---|---|---|---|---|\n";
        for (const auto& [octave, s] : byOctave[inst])
            out << "| " << octave << " | " << s.plucks << " | " << s.silentPlucks << " | " << s.gross << " | "
                << fmt("%.2f", percentile(s.absErr, 0.5)) << " | " << fmt("%+.2f", percentile(s.signedErr, 0.5))
                << " | " << fmt("%.1f", percentile(s.absErr, 0.95)) << " |\n";
        out << "\n";
    }
    // Writes at most `most` rows and then the number left out: 55 entries with a limit of 40 end
    // in "and 15 more."
    const auto listProblems = [&](std::ostream& o, const std::vector<std::string>& list, std::size_t most) {
        if (list.empty()) {
            o << "None.\n";
            return;
        }
        o << "| render | attack (ms) | truth (Hz) | gross results | results (cents off @ ms after the attack) |\n"
             "|---|---|---|---|---|\n";
        for (std::size_t i = 0; i < std::min(list.size(), most); ++i) o << list[i] << "\n";
        if (list.size() > most) o << "\nand " << list.size() - most << " more.\n";
    };
    constexpr std::size_t kListed = 40;
    out << "## The app's plucks without a result or with a gross error\n\nSingle notes:\n\n";
    listProblems(out, problems, kListed);
    out << "\nTwo strings (the first " << kListed << "):\n\n";
    listProblems(out, problemsTwo, kListed);
    if (!problemsPath.empty()) {
        std::ofstream all(problemsPath);
        // The list's own size as the limit means that nothing is cut.
        listProblems(all, problems, problems.size());
        listProblems(all, problemsTwo, problemsTwo.size());
    }
    std::cout << "wrote " << outPath << " (" << rows.size() << " renders)\n";
    // The report is written even when some renders could not be read; the exit code tells a
    // calling script that it is incomplete.
    return errors.empty() ? 0 : 1;
}

/*
 * Checks the command line, streams a WAV file through the chosen estimator and prints results
 * while the file is still being read. The parser fills one options record or returns a message,
 * and nothing is opened until it has succeeded. Samples go from the file reader into the stream,
 * which calls back the handlers set up in the run function; these look up the note and write a
 * tab-separated line or a JSON element. Output may therefore already have been written when the
 * read turns out to have failed, and the exit status is what tells.
 */
#include "AnalyzeCli.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/utils/AnalysisRun.hpp"
#include "core/utils/EstimatorRun.hpp"
#include "core/utils/NoteDetector.hpp"
#include "core/utils/NoteDict.hpp"
#include "runtime/media/WavDecoder.hpp"

namespace {

constexpr const char* kUsage =
    "usage: analyze FILE.wav [--block N] [--gate DB] [--bass] [--ref HZ] [--estimator NAME] [--json [--levels]]\n"
    "  --block N   samples per block, 1 to 1048576 (default 2048)\n"
    "  --gate DB   level gate in dB (default 20)\n"
    "  --bass      bass optimisation\n"
    "  --ref HZ    reference pitch of A4 in Hz, 1 to below 1000000 (default 440)\n"
    "  --estimator NAME  live (the app's), peach2, cepstrum, corr or yin gives the pitch\n"
    "              of each result block (default live)\n"
    "  --json      print a JSON array instead of tab-separated lines\n"
    "  --levels    with --json, also the level object of every block\n"
    "Lines: block end sample, seconds, Hz, note, cents, proximity.\n";

// Equal to 1048576, the figure spelled out in kUsage and in the --block message; the three have to
// change together.
constexpr int kMaxBlock = 1 << 20;

std::optional<double> parseNumber(const std::string& s) {
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "20dB" is refused. from_chars also accepts "inf" and
    // "nan", which the last test turns away.
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> parseInt(const std::string& s) {
    int v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// Defaults for block size, gate and bass come from AnalysisRun::Options, and kUsage repeats them
// in words.
struct Options {
    std::string file;
    AnalysisRun::Options run;
    double ref = 440;
    bool json = false;
    bool levels = false;
    Estimator estimator = Estimator::Live;
};

// The reason the arguments are wrong, or nothing when they are fine.
std::optional<std::string> parse(const std::vector<std::string>& args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i past the option's value, so the loop does not take it for a file name or option.
        // The next argument is taken whatever it looks like, which lets "--gate -5" work; at the
        // end of the list the result is null and the option's own message is returned.
        const auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        if (a == "--bass") {
            o.run.bass = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--levels") {
            o.levels = true;
        } else if (a == "--block") {
            const std::string* v = value();
            const auto n = v ? parseInt(*v) : std::nullopt;
            if (!n || *n < 1 || *n > kMaxBlock) return "--block needs a whole number from 1 to 1048576";
            o.run.blockSize = *n;
        } else if (a == "--gate") {
            const std::string* v = value();
            const auto g = v ? parseNumber(*v) : std::nullopt;
            if (!g) return "--gate needs a number of dB";
            o.run.gateDB = *g;
        } else if (a == "--ref") {
            const std::string* v = value();
            const auto r = v ? parseNumber(*v) : std::nullopt;
            // The range the settings record accepts for a stored reference pitch.
            if (!r || *r < 1 || *r >= 1e6) return "--ref needs a frequency in Hz from 1 to below 1000000";
            o.ref = *r;
        } else if (a == "--estimator") {
            const std::string* v = value();
            const auto e = v ? estimatorByName(*v) : std::nullopt;
            if (!e) return "--estimator needs one of live, peach2, cepstrum, corr, yin";
            o.estimator = *e;
        } else if (a.starts_with("--")) {
            // Only a double dash marks an option, so an argument such as "-take.wav" is accepted
            // as the file.
            return "unknown option " + a;
        } else if (o.file.empty()) {
            o.file = a;
        } else {
            return "more than one file given";
        }
    }
    if (o.file.empty()) return "no file given";
    // Checked after the loop, so --levels may come before --json.
    if (o.levels && !o.json) return "--levels needs --json";
    return std::nullopt;
}

nlohmann::json levelJson(const AnalysisRun::Level& l, double rate) {
    return {{"type", "level"},          {"sample", l.endSample}, {"seconds", l.endSample / rate},
            {"minVolume", l.level.minVolume}, {"medCV", l.level.medCV}, {"med", l.level.med},
            {"max", l.level.max},       {"DB", l.level.DB}};
}

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

int runAnalyze(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    if (const auto problem = parse(args, o)) {
        err << "analyze: " << *problem << "\n" << kUsage;
        return 2;
    }
    // Scales the note table from A4 = 440 Hz: --ref 440 gives 1, and --ref 442 gives about 1.0045.
    const double refMultiplier = o.ref / 440;
    const double rate = SigAnalyzerWorker::SAMPLE_RATE;

    // Each result is printed as the analyzer sends it, levels before the pitch of their
    // block, and nothing is gathered: memory stays flat however long the recording. JSON
    // comes as the elements of one array, laid out as dump(1) of the whole array would be.
    bool first = true;
    const auto element = [&](const nlohmann::json& e) {
        std::string text = e.dump(1);
        // Indents each line after the first by one more space, for the depth inside the array. The
        // search resumes at + 2 to step over the newline and the space just inserted. Newlines
        // within strings are escaped by dump(), so those found here are all layout.
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.insert(at + 1, 1, ' ');
        // The flag picks the opening bracket or a comma, and later tells whether a bracket is
        // waiting to be closed.
        out << (first ? "[\n " : ",\n ") << text;
        first = false;
    };
    AnalysisStream::Handlers handlers;
    handlers.pitch = [&](const AnalysisRun::Pitch& p) {
        // When no note matches, the result is still printed, with "-" as its name, 0 cents and
        // proximity -1, so the columns and keys stay the same.
        const auto note = NoteDetector::findNote(p.freq, refMultiplier);
        const std::string name = note ? NoteDict::instance().getNoteNamePath(note->note()) : "-";
        const double cents = note ? NoteDetector::wholeCents(p.freq, note->note().freq()) : 0;
        const double proximity = note ? note->proximity() : -1;
        if (o.json) {
            element({{"type", "pitch"},
                     {"sample", p.endSample},
                     {"seconds", p.endSample / rate},
                     {"freq", p.freq},
                     {"note", name},
                     {"cents", cents},
                     {"proximity", proximity}});
        } else {
            out << p.endSample << '\t' << fixed(p.endSample / rate, 3) << '\t' << fixed(p.freq, 3) << '\t' << name
                << '\t' << fixed(cents, 0) << '\t' << fixed(proximity, 2) << '\n';
        }
    };
    // Without --levels the handler stays unset. parse() has made sure of --json here, so no JSON
    // gets in among tab-separated lines.
    if (o.levels) handlers.level = [&](const AnalysisRun::Level& l) { element(levelJson(l, rate)); };
    // The handlers hold references to locals of this function, so those must be declared before
    // the stream and outlive it.
    EstimatorStream stream(o.estimator, o.run, std::move(handlers));
    const rt::WavResult wav = rt::streamWavFileMono44100(o.file, [&](std::span<const float> s) { stream.feed(s); });
    // Finishing comes before the closing bracket, so results it may still send land inside the
    // array. A complete read without results prints "[]"; a read that fails before the first
    // result prints no JSON at all.
    if (wav) stream.finish();
    // A read that failed part-way still leaves valid JSON of what came before it.
    if (o.json && (wav || !first)) out << (first ? "[]" : "\n]") << '\n';
    if (!wav) {
        // The arguments were fine: the file is what needs attention, not the usage.
        err << "analyze: " << wav.error << "\n";
        return 2;
    }
    // A warning goes to err alone and leaves the status at 0.
    if (!wav.warning.empty()) err << "analyze: warning: " << wav.warning << "\n";
    return 0;
}

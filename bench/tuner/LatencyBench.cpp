// Time from the first sample of a pluck to the first frame of the tuner screen that shows
// its note, over the detection benchmark's renders of guitar and bass strings. Each render
// is the microphone of a fresh tuner screen on the virtual clock; a pluck counts as shown
// at the first frame after a result that came after its attack, with the note strip on
// the pluck's note (the note nearest to the pitch measured from the render).
//
//   bench_tuner_latency --manifest <renders>/manifest.tsv --renders <renders> [--limit N] [--verbose 1]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchCommon.hpp"
#include "Truth.hpp"
#include "TunerScene.hpp"
#include "core/model/PeachEvent.hpp"
#include "core/utils/NoteDetector.hpp"
#include "model/InstrumentBassGuitar4.hpp"
#include "model/InstrumentGuitar6.hpp"
#include "runtime/media/WavDecoder.hpp"
#include "runtime/mic/Microphone.hpp"
#include "runtime/storage/Folders.hpp"
#include "screeens/tunerScreen/NotesListView.hpp"
#include "screeens/tunerScreen/TunnerGuitView.hpp"

namespace {

struct Outcome {
    std::vector<double> latencyMs;
    int plucks = 0, missed = 0;
};

// Latencies of the plucks of one render, in ms; a missed pluck gives NaN.
bool verbose = false;

std::vector<double> measure(const Render& row, const std::filesystem::path& wav) {
    std::vector<double> out;
    auto decoded = rt::readWavFile(wav);
    if (!decoded.ok()) {
        std::fprintf(stderr, "%s\n", decoded.error.c_str());
        return out;
    }
    const auto signal = rt::toMono44100(decoded.audio);
    const double nominal = 440 * std::exp2((row.note - 69) / 12.0);
    std::vector<int> expected;
    for (std::size_t i = 0; i < row.attacks.size(); ++i) {
        const double a = row.attacks[i];
        const double next = i + 1 < row.attacks.size() ? row.attacks[i + 1] : row.duration;
        PluckTruth t = measureTruth(signal, a + 0.2, std::min(a + 1.7, next - 0.02), nominal);
        auto f = t.freq > 0 ? NoteDetector::findNote(t.freq) : std::nullopt;
        expected.push_back(f ? int(f->note().i()) : -1);
    }

    rt::Loop::main().reset(rt::Loop::Clock::Virtual);
    TunerScene::dropSingletons();
    rt::Microphone::resetAll();
    if (auto err = rt::Microphone::useFile(wav); !err.empty()) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return out;
    }
    TunerScene scene({.stageWidth = 1080, .stageHeight = 1920});
    if (!scene.start().empty()) return out;
    // The instrument is chosen for every render: a stored one would come back at the start.
    {
        auto& s = *MainFacade::instance().settings;
        const char* type = row.instrument == "bass" ? InstrumentBassGuitar4::TYPE : InstrumentGuitar6::TYPE;
        for (auto& inst : s.instrumentSettings)
            if (inst->type == type) s.setTuningInstrument(inst);
    }

    // The file plays from the start of capture: the first block ends 2048 samples in.
    double captureStartMs = -1, lastResultMs = -1;
    auto& mic = MicController::inst();
    mic.addEventListener(MicController::ANALYZER_DATA, [&](rt::Event&) {
        if (captureStartMs < 0) captureStartMs = rt::Loop::main().nowMsExact() - 2048 * 1000.0 / 44100;
    });
    mic.addEventListener(PeachEvent::PEACH_FOUND, [&](rt::Event& e) {
        lastResultMs = rt::Loop::main().nowMsExact();
        if (verbose) {
            const auto& r = static_cast<PeachEvent&>(e).peachRes();
            std::fprintf(stderr, "  %s: result at %.0f ms of the file: %.3f Hz\n", row.wav.c_str(),
                         lastResultMs - captureStartMs, r && r->foundPeach ? r->foundPeach->freq : 0.0);
        }
    });
    std::vector<double> shownAt(row.attacks.size(), NAN);
    scene.display->stage().addEventListener("enterFrame", [&](rt::Event&) {
        auto& view = scene.tuner->guitView();
        if (captureStartMs < 0 || !view || !view->notesListView()) return;
        const double now = rt::Loop::main().nowMsExact();
        for (std::size_t i = 0; i < row.attacks.size(); ++i) {
            const double attackMs = captureStartMs + row.attacks[i] * 1000;
            const double nextMs =
                i + 1 < row.attacks.size() ? captureStartMs + row.attacks[i + 1] * 1000 : attackMs + 1500;
            if (!std::isnan(shownAt[i]) || now < attackMs || now >= std::min(nextMs, attackMs + 1500)) continue;
            if (lastResultMs >= attackMs && view->notesListView()->lastPos() == expected[i])
                shownAt[i] = now - attackMs;
        }
    });
    scene.nav->showScreen("Tuner");
    rt::Loop::main().runFor(row.duration * 1000 + 800);
    for (std::size_t i = 0; i < row.attacks.size(); ++i) {
        if (expected[i] < 0) continue;
        out.push_back(shownAt[i]);
        if (std::isnan(shownAt[i]))
            std::fprintf(stderr, "not shown: %s attack %.2f s, note %d, strip at %d\n", row.wav.c_str(), row.attacks[i],
                         expected[i], scene.tuner->guitView()->notesListView()->lastPos());
    }
    return out;
}

// The sample nearest to the p-quantile (no interpolation, unlike the detection reports).
double nearestRank(std::vector<double> v, double p) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[std::size_t(std::clamp(p, 0.0, 1.0) * double(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifest, renders;
    int limit = 1 << 30;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--manifest")
            manifest = argv[i + 1];
        else if (a == "--renders")
            renders = argv[i + 1];
        else if (a == "--limit")
            limit = std::stoi(argv[i + 1]);
        else if (a == "--verbose")
            verbose = std::string(argv[i + 1]) == "1";
    }
    if (manifest.empty() || renders.empty()) {
        std::fprintf(stderr, "usage: bench_tuner_latency --manifest FILE --renders DIR [--limit N]\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto storage = std::filesystem::temp_directory_path() / "tuner-latency-storage";
    std::filesystem::remove_all(storage);
    std::filesystem::create_directories(storage);
    rt::Folders::setStorageDir(storage);

    std::map<std::string, Outcome> byInstrument;
    int done = 0;
    for (const Render& row : readManifest(manifest)) {
        if (row.instrument.rfind("guitar", 0) != 0 && row.instrument != "bass") continue;
        if (done++ >= limit) break;
        auto& o = byInstrument[row.instrument];
        for (double ms : measure(row, std::filesystem::path(renders) / row.wav)) {
            ++o.plucks;
            if (std::isnan(ms))
                ++o.missed;
            else
                o.latencyMs.push_back(ms);
        }
    }
    std::printf(
        "| renders | plucks | shown | not shown within 1.5 s | median (ms) | p95 (ms) | worst (ms) |\n"
        "|---|---|---|---|---|---|---|\n");
    Outcome all;
    for (auto& [name, o] : byInstrument) {
        std::printf("| %s | %d | %zu | %d | %.0f | %.0f | %.0f |\n", name.c_str(), o.plucks, o.latencyMs.size(),
                    o.missed, nearestRank(o.latencyMs, 0.5), nearestRank(o.latencyMs, 0.95),
                    nearestRank(o.latencyMs, 1));
        all.plucks += o.plucks;
        all.missed += o.missed;
        all.latencyMs.insert(all.latencyMs.end(), o.latencyMs.begin(), o.latencyMs.end());
    }
    std::printf("| all | %d | %zu | %d | %.0f | %.0f | %.0f |\n", all.plucks, all.latencyMs.size(), all.missed,
                nearestRank(all.latencyMs, 0.5), nearestRank(all.latencyMs, 0.95), nearestRank(all.latencyMs, 1));
    return 0;
}

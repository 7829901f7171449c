// tonelearn OUT_DIR [--from HZ] [--seed N] [--use-network]
//
// Runs the tone-learning experiment on the virtual clock: the sweep with its timings, the
// recording, the training and the files (trainData.json and network.json, written into
// OUT_DIR, which also serves as the folder the experiment reads them from). The sound the
// sweep plays is listened to as a microphone would hear it: every 8,192 new samples that
// carry a tone, the autocorrelation, YIN and cepstrum estimators measure them and their
// three frequencies are posted as "ON_PEACHES_FOUND".
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/MainFacade.hpp"
#include "core/learning/LController.hpp"
#include "core/mvc/ObjectEvent.hpp"
#include "core/utils/EstimatorRun.hpp"
#include "core/utils/algs/PeachDetector.hpp"
#include "runtime/audio/AudioOutput.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/core/Uncaught.hpp"
#include "runtime/storage/Folders.hpp"

namespace {

constexpr const char* kUsage =
    "usage: tonelearn OUT_DIR [--from HZ] [--seed N] [--use-network]\n"
    "  --from HZ       start the sweep above HZ (100 to 600, default 100: the whole sweep, 42 min of\n"
    "                  virtual time)\n"
    "  --seed N        seed of the network's first weights (default 1)\n"
    "  --use-network   read OUT_DIR/network.json instead of sweeping and training\n";

constexpr std::size_t kWindow = 8192;
constexpr double kListenEveryMs = 50;
constexpr float kToneFloor = 0.01f;

template <class T>
bool parseNumber(const std::string& s, T& v) {
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// Hears what the virtual speaker played and posts the estimators' readings.
class Listener {
public:
    void listen() {
        auto& out = rt::AudioOutput::instance();
        const std::vector<float>& played = out.played();
        for (std::size_t k = 0; k < played.size(); k += 2) heard_.push_back(played[k]);
        out.clearPlayed();
        while (heard_.size() >= kWindow) {
            const std::span<const float> window(heard_.data(), kWindow);
            float peak = 0;
            for (float v : window) peak = std::max(peak, std::abs(v));
            if (peak > kToneFloor) post(window);
            heard_.erase(heard_.begin(), heard_.begin() + kWindow);
        }
    }
    int posted = 0;

private:
    void post(std::span<const float> window) {
        std::vector<double> freqs;
        for (Estimator e : {Estimator::Corr, Estimator::Yin, Estimator::Cepstrum})
            freqs.push_back(estimateWindow(e, window, static_cast<std::int64_t>(kWindow)).value_or(0));
        ObjectEvent ev(PeachDetector::ON_PEACHES_FOUND, freqs);
        MainFacade::instance().sendNotification(ev);
        ++posted;
    }
    std::vector<float> heard_;
};

}  // namespace

static int run(int argc, char** argv) {
    std::string dir;
    double from = 100;
    std::uint64_t seed = 1;
    bool useNetwork = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--from" && next && parseNumber(next, from) && from >= 100 && from < 600) {
            ++i;
        } else if (a == "--seed" && next && parseNumber(next, seed)) {
            ++i;
        } else if (a == "--use-network") {
            useNetwork = true;
        } else if (!a.starts_with("--") && dir.empty()) {
            dir = a;
        } else {
            std::cerr << "tonelearn: bad argument " << a << "\n" << kUsage;
            return 2;
        }
    }
    if (dir.empty()) {
        std::cerr << "tonelearn: no folder given\n" << kUsage;
        return 2;
    }
    std::error_code ec;
    rt::fs::create_directories(dir, ec);
    if (!rt::fs::is_directory(dir)) {
        std::cerr << "tonelearn: cannot make the folder " << dir << "\n";
        return 2;
    }

    rt::Loop& loop = rt::Loop::main();
    loop.reset(rt::Loop::Clock::Virtual);
    rt::Folders::setAppDir(dir);
    rt::Folders::setStorageDir(dir);

    LController& c = LController::inst();
    c.log = [&](const std::string& s) { std::printf("%8.1f s  %s\n", loop.nowMsExact() / 1000, s.c_str()); };
    c.sweepFrequency = from;
    c.seed = seed;
    c.useNetwork = useNetwork;
    Listener listener;
    loop.setInterval(kListenEveryMs, [&] { listener.listen(); });
    c.initialize();
    // The whole sweep takes 2.5 s a step; learning starts 0.5 s after it.
    const double limitMs = (600 - from) / LController::SWEEP_STEP * 2500 + 5000;
    while (!c.learned && c.error.empty() && loop.nowMsExact() < limitMs) loop.runFor(1000);

    std::printf("posted %d peak lists, recorded %zu samples\n", listener.posted, c.samples.size());
    const int status = c.learned && c.error.empty() ? 0 : 1;
    LController::reset();
    rt::AudioOutput::instance().reset();
    return status;
}

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (...) {
        return rt::reportUncaught("tonelearn");
    }
}

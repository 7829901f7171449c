/*
 * Runs the app's analysis over a whole signal, timing it with the calling thread's CPU clock.
 */
#include <ctime>

#include "Detectors.hpp"
#include "core/utils/AnalysisRun.hpp"

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

DetectorRun runApp(std::span<const float> signal, int blockSize, double gateDB, bool bass) {
    DetectorRun run;
    const double start = threadCpuSeconds();
    const AnalysisRun a = AnalysisRun::analyze(signal, {blockSize, gateDB, bass});
    run.cpuSec = threadCpuSeconds() - start;
    // End positions become seconds at 44.1 kHz: sample 22050 gives 0.5. This conversion is outside
    // the timed span.
    for (const auto& p : a.pitches) run.results.push_back({p.endSample / 44100.0, p.freq});
    return run;
}

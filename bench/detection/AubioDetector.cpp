/*
 * Feeds a signal hop by hop to one of aubio's pitch methods, timing the loop alone and keeping the
 * pitches above zero.
 */
#include <aubio/aubio.h>

#include <algorithm>
#include <mutex>

#include "Detectors.hpp"

std::vector<std::string> aubioMethods() { return {"yin", "yinfft", "mcomb"}; }

DetectorRun runAubio(const std::string& method, std::span<const float> signal, int hop, double silenceDb) {
    constexpr uint_t kBuffer = 4096;
    // Building aubio's FFT plans is not safe from several threads at once; running is.
    static std::mutex setupMutex;
    aubio_pitch_t* pitch;
    fvec_t *in, *out;
    {
        std::lock_guard lock(setupMutex);
        pitch = new_aubio_pitch(method.c_str(), kBuffer, static_cast<uint_t>(hop), 44100);
        in = new_fvec(static_cast<uint_t>(hop));
        out = new_fvec(1);
    }
    aubio_pitch_set_unit(pitch, "Hz");
    aubio_pitch_set_silence(pitch, static_cast<smpl_t>(silenceDb));
    DetectorRun run;
    const double start = threadCpuSeconds();
    // Only whole hops are analysed: 5000 samples with a hop of 2048 give blocks at 0 and 2048, and
    // the last 904 samples are left out.
    for (std::size_t at = 0; at + static_cast<std::size_t>(hop) <= signal.size(); at += static_cast<std::size_t>(hop)) {
        std::copy_n(signal.data() + at, hop, in->data);
        aubio_pitch_do(pitch, in, out);
        const double f = out->data[0];
        if (f > 0) run.results.push_back({static_cast<double>(at + hop) / 44100.0, f});
    }
    run.cpuSec = threadCpuSeconds() - start;
    // Destroying FFT plans needs the same protection as building them, so the mutex is taken again
    // and held until the function returns.
    std::lock_guard lock(setupMutex);
    del_aubio_pitch(pitch);
    del_fvec(in);
    del_fvec(out);
    return run;
}

// Constants and switches shared by the analysis chain.
#pragma once

#include <string>
#include <vector>

class SAConstants {
public:
    // The lowest frequency the coarse estimate looks at. One constant so that both
    // MIN_FREQ and changeDownsample move together when the floor is tuned. F#0: a fourth
    // below the lowest shipped string (the bass's Low B, B0). An onset's window still
    // holds older ring content, so B0's peak smears down to bin 5 (26.9 Hz) of the coarse
    // transform; with the floor at A0 that bin was cut off and most B0 plucks gave no
    // pitch at all.
    static constexpr double FREQ_FLOOR = 23.12;

    // The switches the analysis reads are per thread: an analyzer in a background worker
    // has its own, as a worker shares no memory with the loop's thread. Messages bring the
    // worker the values it needs.
    inline static thread_local double SAMPLE_RATE = 44100;
    inline static thread_local bool DOWNSAMPLE = false;
    static constexpr unsigned N = 8192;
    static constexpr unsigned LOGN = 13;
    inline static thread_local double MIN_FREQ = FREQ_FLOOR;
    inline static thread_local double MAX_FREQ = 3000;
    static constexpr unsigned BUF_LEN = 24576;
    // The analyzer runs inside the microphone notification; the worker road is kept off.
    inline static bool SKIP_WORKER = true;

    // Declared for completeness; nothing reads them.
    inline static bool USE_NETWORK = false;
    inline static bool DEBUG_DRAW = false;
    inline static const std::string WIN1 = "WIN1";
    inline static const std::string WIN2 = "WIN2";
    inline static const std::string WIN3 = "WIN3";
    inline static const std::string WIN_HAM2 = "WIN_HAM2";
    inline static const std::string WIN_ZERO = "WIN_ZERO";
    inline static int MIN_SAMPLES = 1;
    inline static int MAX_SAMPLES = 1;
    inline static int UPDATE_PERIOD = 0;

    // Stores a new bass-optimisation switch; the frequency floor is the same in both modes.
    static void changeDownsample(bool downsample);

    // Frequency ratios for harmonic checks: list k holds 1/k .. (k-1)/k then 2 .. 9.
    // nullptr for maxN <= 0 (list 0 is none); maxN >= 10 gives list 9.
    static const std::vector<double>* getHarmonics(int maxN);
};

// The pitch detectors the benchmark compares, each run over a whole 44.1 kHz recording.
#pragma once

#include <span>
#include <string>
#include <vector>

struct DetectorResult {
    double timeSec;  // end of the block that produced it
    double freq;
};

struct DetectorRun {
    std::vector<DetectorResult> results;
    double cpuSec = 0;  // thread CPU time of the run
};

double threadCpuSeconds();

// The app's block analyzer fed as the microphone controller feeds it.
DetectorRun runApp(std::span<const float> signal, int blockSize, double gateDB, bool bass);

// Names of the aubio methods compared ("yin", "yinfft", "mcomb"); empty without aubio.
std::vector<std::string> aubioMethods();
// One aubio method with a 4096-sample buffer and the given hop; results where it gives a
// pitch above 0 Hz.
DetectorRun runAubio(const std::string& method, std::span<const float> signal, int hop, double silenceDb);

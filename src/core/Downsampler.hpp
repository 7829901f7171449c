// Halves the sample rate with the FirFilter kernel: output i is the kernel's dot product
// with the input window that starts at 2i. What is left over after the last window is
// dropped (skipUnused), so every call stands on its own.
#pragma once

#include <span>
#include <vector>

class Downsampler {
public:
    Downsampler(int sRatehz, int freqCut);

    // floor((length - 13) / 2) + 1 values at the target rate; none for fewer than 13 samples.
    std::vector<double> downsample(std::span<const double> bufferNewSamples);

    int multiplier() const { return sampleRate / targSampleRate; }
    int filterLength() const { return static_cast<int>(filter.size()); }

    int targSampleRate = 22050;
    int sampleRate = 44100;
    bool skipUnused = true;
    std::vector<double> bufferUnusedSamples;
    std::vector<double> filter;
};

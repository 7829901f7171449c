// A spectral pitch changer: every bin of a block moves to 1.2 times its frequency.
#pragma once

#include <cstddef>
#include <vector>

class PitchShift {
public:
    // Forward transform over `windowN` points (a power of two, at most the block's
    // length), bin k takes bin int(1.2 k), inverse transform; the real part is returned.
    // `sampleRate` and `shift` are not used: the factor is fixed.
    std::vector<double> shiftFreq(const std::vector<double>& block, std::size_t windowN, double sampleRate,
                                  double shift);
    // floor(log2 v) for 0 < v < 2^31, by halving the bit range; 0 otherwise.
    static unsigned logBase2_v2(unsigned v);
    // The vertex of the parabola through a[x-1], a[x], a[x+1]; 1 at the edges.
    static double interpolate(const std::vector<double>& array, std::size_t x);

    std::vector<double> output;
};

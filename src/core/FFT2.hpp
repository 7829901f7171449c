// In-place radix-2 decimation-in-frequency FFT over separate real and imaginary arrays.
// The cells and bit-reversal targets are prepared by init, so run allocates nothing.
#pragma once

#include <span>
#include <vector>

#include "core/FFTElement.hpp"

class FFT2 {
public:
    // Prepares the transform for N = 2^logN points.
    void init(unsigned logN);

    // Transforms the first N entries of both arrays in place; entries beyond N are not
    // touched. The inverse is scaled by 1/N. Throws std::invalid_argument when an array is
    // shorter than N or init has not run.
    void run(std::span<double> xRe, std::span<double> xIm, bool inverse = false);

    unsigned size() const { return m_N; }

private:
    unsigned m_logN = 0;
    unsigned m_N = 0;
    double m_invN = 0;
    std::vector<FFTElement> m_X;
};

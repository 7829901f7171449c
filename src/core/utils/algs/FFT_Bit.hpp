// A self-contained iterative radix-2 FFT over plain vectors (bit reversal, then butterflies
// with a rotating twiddle factor). Nothing in the app uses it; FFT2 is the transform of
// the analysis.
#pragma once

#include <vector>

#include "core/FFTResult.hpp"

class FFT_Bit {
public:
    // A copy of p_seq in bit-reversed order. Throws std::invalid_argument unless the
    // length is a power of two.
    static std::vector<double> bitReverse(const std::vector<double>& p_seq);
    // Forward (kernel e^(-2 pi i k n / N)) or inverse (scaled by 1/N) transform; the inputs
    // stay unchanged. p_im may be null (zeros). Throws std::invalid_argument
    // "Vector length must be a power of 2." for an empty or other length, and when the
    // imaginary part's length differs.
    static FFTResult compute(const std::vector<double>& p_re, const std::vector<double>* p_im = nullptr,
                             bool forward = true);
};

// In-place radix-2 decimation-in-frequency FFT over separate real and imaginary arrays.
// The work arrays, bit-reversal targets and every stage's twiddle factors are prepared
// by init, so run allocates nothing and computes no trigonometry.
#pragma once

#include <span>
#include <vector>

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
    std::vector<double> m_re, m_im;
    std::vector<unsigned> m_revTgt;  // output index of each cell: its index with the bits reversed
    // Twiddle factors of every stage, stage after stage, [0] forward and [1] inverse.
    std::vector<double> m_twRe[2], m_twIm[2];
};

/*
 * Transforms a complex sequence, held as separate real and imaginary vectors, by merging blocks of
 * doubling size. compute checks both lengths, has bitReverse make permuted copies, runs the
 * butterflies in place on those copies and scales the result for the inverse. No state survives a
 * call.
 */
#include "core/utils/algs/FFT_Bit.hpp"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

void requirePowerOfTwo(std::size_t n) {
    // A power of two has one set bit, which n & (n - 1) clears: 8 & 7 is 0, but 6 & 5 is 4. Zero
    // would pass that test, so it is checked first.
    if (n == 0 || (n & (n - 1)) != 0) throw std::invalid_argument("Vector length must be a power of 2.");
}

}  // namespace

std::vector<double> FFT_Bit::bitReverse(const std::vector<double>& p_seq) {
    const std::size_t n = p_seq.size();
    requirePowerOfTwo(n);
    // The reversal table by doubling: {0}, then {0, N/2}, then each pass appends the
    // entries so far plus N/4, N/8, ... down to 1.
    std::vector<std::size_t> rev{0};
    rev.reserve(n);
    // For N = 8 the table grows from {0, 4} to {0, 4, 2, 6} to {0, 4, 2, 6, 1, 5, 3, 7}.
    for (std::size_t add = n / 2; add >= 1; add /= 2) {
        const std::size_t have = rev.size();
        for (std::size_t k = 0; k < have; ++k) rev.push_back(rev[k] + add);
    }
    std::vector<double> out = p_seq;
    for (std::size_t i = 0; i < n; ++i)
        if (i < rev[i]) std::swap(out[i], out[rev[i]]);
    return out;
}

FFTResult FFT_Bit::compute(const std::vector<double>& p_re, const std::vector<double>* p_im, bool forward) {
    const std::size_t n = p_re.size();
    requirePowerOfTwo(n);
    if (p_im && p_im->size() != n)
        throw std::invalid_argument("The imaginary part must have as many values as the real part.");
    std::vector<double> re = bitReverse(p_re);
    std::vector<double> im = p_im ? bitReverse(*p_im) : std::vector<double>(n, 0.0);

    for (std::size_t m = 1; m < n; m *= 2) {
        const double step = (forward ? -std::numbers::pi : std::numbers::pi) / static_cast<double>(m);
        const double s = std::sin(step / 2);
        // By the half-angle identity this is cos(step).
        const double c = 1 - 2 * s * s;
        const double sn = std::sin(step);
        double wRe = 1, wIm = 0;
        for (std::size_t group = 1; group <= m; ++group) {
            for (std::size_t i = group - 1; i < n; i += 2 * m) {
                const std::size_t j = i + m;
                const double tRe = wRe * re[j] - wIm * im[j];
                const double tIm = wRe * im[j] + wIm * re[j];
                // Slot j is written first, because both results need the old value of slot i.
                re[j] = re[i] - tRe;
                im[j] = im[i] - tIm;
                re[i] += tRe;
                im[i] += tIm;
            }
            const double nRe = wRe * c - wIm * sn;
            wIm = wRe * sn + wIm * c;
            wRe = nRe;
        }
    }
    if (!forward) {
        const double inv = 1.0 / static_cast<double>(n);
        for (std::size_t k = 0; k < n; ++k) {
            re[k] *= inv;
            im[k] *= inv;
        }
    }
    return FFTResult(std::move(re), std::move(im));
}

/*
 * Transforms each block on its own, keeping nothing between calls, and fills a second spectrum
 * from the first so that no bin is read after being overwritten.
 */
#include "soundGen/PitchShift.hpp"

#include "core/FFT2.hpp"

std::vector<double> PitchShift::shiftFreq(const std::vector<double>& block, std::size_t windowN, double, double) {
    constexpr double kFactor = 1.2;
    // An unusable window gives an empty result, not an error; the last test holds only for powers
    // of two.
    if (windowN == 0 || windowN > block.size() || (windowN & (windowN - 1)) != 0) return {};
    FFT2 fft;
    fft.init(logBase2_v2(static_cast<unsigned>(windowN)));
    std::vector<double> re(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(windowN));
    std::vector<double> im(windowN, 0.0);
    fft.run(re, im);
    std::vector<double> re2(windowN, 0.0), im2(windowN, 0.0);
    for (std::size_t k = 0; k < windowN; ++k) {
        auto src = static_cast<std::size_t>(kFactor * static_cast<double>(k));
        // Bins without a source stay zero. With 8 points, bin 5 takes bin 6, bin 6 takes bin 7 and
        // bin 7 stays empty.
        if (static_cast<double>(k) < static_cast<double>(windowN) - kFactor && src < windowN) {
            re2[k] = re[src];
            im2[k] = im[src];
        }
    }
    fft.run(re2, im2, true);
    return re2;
}

unsigned PitchShift::logBase2_v2(unsigned v) {
    if (v == 0 || v >= (1u << 31)) return 0;
    unsigned r = 0;
    // For 4096 the second test leaves 16 and adds 8, the third leaves 1 and adds 4, giving 12.
    if (v & 0xFFFF0000u) { v >>= 16; r |= 16; }
    if (v & 0xFF00u) { v >>= 8; r |= 8; }
    if (v & 0xF0u) { v >>= 4; r |= 4; }
    if (v & 0xCu) { v >>= 2; r |= 2; }
    if (v & 0x2u) { r |= 1; }
    return r;
}

double PitchShift::interpolate(const std::vector<double>& a, std::size_t x) {
    // Testing x < 1 first keeps the unsigned x - 1 from wrapping. Values 1, 3, 2 around x = 5 give
    // about 5.17.
    if (x < 1 || x + 1 >= a.size()) return 1;
    double denom = 2 * (a[x + 1] + a[x - 1] - 2 * a[x]);
    return static_cast<double>(x) + (a[x - 1] - a[x + 1]) / denom;
}

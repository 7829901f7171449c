// FFT, FIR kernel, decimator and counting sort against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "core/Downsampler.hpp"
#include "core/FFT2.hpp"
#include "core/FirFilter.hpp"
#include "core/utils/CountingSort.hpp"

namespace {

// Checks the signal-processing building blocks one by one against values that can be worked out
// independently. Random input to the transform is compared with a direct sum over all input
// samples for each bin, which takes n² steps and is therefore used only at 32 points; at 8192
// points, inputs with known spectra and a round trip take its place. The filter and downsampler
// tests share one 13-tap kernel, built for 44100 and 400. The sorting tests pin stability and the
// treatment of ties and empty ranges.
std::vector<std::complex<double>> naiveDft(const std::vector<double>& re, const std::vector<double>& im) {
    const std::size_t n = re.size();
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t t = 0; t < n; ++t)
            out[k] += std::complex<double>(re[t], im[t]) * std::polar(1.0, -2 * std::numbers::pi * double(t * k) / n);
    return out;
}

TEST(FFT2, MatchesDirectDftAndLeavesTailUntouched) {
    FFT2 fft;
    // The argument is the power of two: 5 gives a 32-point transform, so the 34-element arrays
    // leave two elements beyond it.
    fft.init(5);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> re(34), im(34);
    for (auto& v : re) v = u(rng);
    for (auto& v : im) v = u(rng);
    re[32] = re[33] = im[32] = im[33] = 42;
    // The reference has to be taken before run, which overwrites re and im with the spectrum. It
    // covers the first 32 elements only, so a transform that read the markers at 32 and 33 would
    // not match.
    const auto want = naiveDft({re.begin(), re.begin() + 32}, {im.begin(), im.begin() + 32});
    fft.run(re, im);
    for (int k = 0; k < 32; ++k) {
        EXPECT_NEAR(re[k], want[k].real(), 1e-12) << k;
        EXPECT_NEAR(im[k], want[k].imag(), 1e-12) << k;
    }
    EXPECT_EQ(re[32], 42);
    EXPECT_EQ(im[33], 42);
}

TEST(FFT2, ImpulseConstantAndRoundTripAt8192) {
    FFT2 fft;
    fft.init(13);
    const int n = 8192;
    std::vector<double> re(n, 0), im(n, 0);
    re[0] = 1;
    fft.run(re, im);
    // An impulse at index 0 has the value 1 in every bin. The odd stride samples both even and odd
    // bins without checking all 8192.
    for (int k = 0; k < n; k += 97) {
        EXPECT_NEAR(re[k], 1, 1e-12);
        EXPECT_NEAR(im[k], 0, 1e-12);
    }

    std::fill(re.begin(), re.end(), 1.0);
    std::fill(im.begin(), im.end(), 0.0);
    fft.run(re, im);
    // With a constant input the whole sum lands in bin 0, 8192 times 1, and the other bins cancel
    // to zero. The tolerance is wider than for the impulse because rounding errors grow with the
    // sum.
    EXPECT_NEAR(re[0], n, 1e-9);
    for (int k = 1; k < n; k += 101) EXPECT_NEAR(std::hypot(re[k], im[k]), 0, 1e-9);

    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> x(n);
    for (auto& v : x) v = u(rng);
    re = x;
    std::fill(im.begin(), im.end(), 0.0);
    fft.run(re, im);
    // A real signal has a conjugate-symmetric spectrum.
    for (int k = 1; k < n / 2; k += 37) {
        EXPECT_NEAR(re[n - k], re[k], 1e-9);
        EXPECT_NEAR(im[n - k], -im[k], 1e-9);
    }
    // The inverse has to include the division by n: without it every sample would come back 8192
    // times too large.
    fft.run(re, im, true);
    for (int k = 0; k < n; ++k) {
        ASSERT_NEAR(re[k], x[k], 1e-12) << k;
        ASSERT_NEAR(im[k], 0, 1e-12) << k;
    }
}

TEST(FFT2, RefusesShortArraysAndMissingInit) {
    FFT2 fft;
    std::vector<double> re(8), im(8);
    EXPECT_THROW(fft.run(re, im), std::invalid_argument);
    // Now the size is set, but 16 points are asked of arrays holding 8, so the second throw has a
    // different cause from the first.
    fft.init(4);
    EXPECT_THROW(fft.run(re, im), std::invalid_argument);
}

TEST(FirFilter, KernelFor44100And400) {
    FirFilter f(44100, 400);
    const auto& h = f.lowPassF();
    ASSERT_EQ(h.size(), 13u);
    EXPECT_NEAR(h[0], 0, 1e-18);
    EXPECT_NEAR(h[12], 0, 1e-18);
    EXPECT_NEAR(h[6], 0.0090703, 1e-7);
    // Symmetry about the middle tap, h[6], means that all frequencies are delayed equally, by 6
    // samples.
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(h[k], h[12 - k], 1e-15);
    double sum = 0;
    for (double v : h) sum += v;
    // The taps do not add up to 1: a constant input of 1.0 settles at about 0.0457, so filtered
    // levels are not comparable with the input's.
    EXPECT_NEAR(sum, 0.04569, 1e-5);
}

TEST(FirFilter, ApplyIsCausalAndPassesNone) {
    FirFilter f(44100, 400);
    EXPECT_FALSE(f.apply(std::nullopt).has_value());
    std::vector<double> impulse(20, 0);
    impulse[2] = 1;
    const auto y = f.apply(impulse);
    ASSERT_TRUE(y.has_value());
    ASSERT_EQ(y->size(), 20u);
    EXPECT_EQ((*y)[0], 0);
    EXPECT_EQ((*y)[1], 0);
    // The impulse sits at index 2, so the kernel appears from there on, up to index 14. Nothing
    // comes out earlier, and the output keeps the input's length.
    for (int j = 0; j < 13; ++j) EXPECT_DOUBLE_EQ((*y)[2 + j], f.lowPassF()[j]);
}

TEST(Downsampler, OutputLengthsAndWindows) {
    Downsampler ds(44100, 400);
    EXPECT_EQ(ds.multiplier(), 2);
    EXPECT_EQ(ds.filterLength(), 13);
    for (auto [in, out] : {std::pair{8192, 4090}, {26, 7}, {13, 1}, {12, 0}, {0, 0}}) {
        std::vector<double> x(in, 1.0);
        // The count is (in - 13) / 2 + 1 once a full window fits: 26 inputs give 13 / 2 + 1 = 7,
        // and 12 inputs give none.
        EXPECT_EQ(ds.downsample(x).size(), std::size_t(out)) << in;
        // Leftover input is not carried into the next call. The cases share one object, so a
        // remainder kept from one would change the next one's length.
        EXPECT_TRUE(ds.bufferUnusedSamples.empty());
    }
    // Output i is the kernel's dot product with the window starting at input 2i.
    std::vector<double> ramp(26);
    // On a ramp each window has its own result, so a window starting one sample off would show;
    // constant input would hide it. The last window covers inputs 12 to 24.
    for (int i = 0; i < 26; ++i) ramp[i] = i;
    const auto y = ds.downsample(ramp);
    for (int i = 0; i < 7; ++i) {
        double want = 0;
        for (int k = 0; k < 13; ++k) want += ramp[2 * i + k] * ds.filter[k];
        EXPECT_DOUBLE_EQ(y[i], want) << i;
    }
}

TEST(CountingSort, OrdersByBucketKeepingInputOrderWithin) {
    CountingSort cs(10000);
    struct Case {
        std::vector<double> in, out;
    };
    const std::vector<Case> cases = {
        {{3, 1, 2}, {1, 2, 3}},
        {{5.0001, 5, 10}, {5.0001, 5, 10}},  // first two share key 4999
        {{0, 0, 0}, {0, 0, 0}},
        {{}, {}},
        {{4, 0, 4, 1}, {0, 1, 4, 4}},
    };
    for (const auto& c : cases) EXPECT_EQ(cs.sort(c.in), c.out);
}

TEST(CountingSort, FindMaxArr) {
    // Magnitudes are compared, not signed values, and the first of equals wins: -7 at index 0
    // beats 7 at index 2.
    EXPECT_EQ(CountingSort::findMaxArr(std::vector<double>{-7, 3, 7}), 0);
    EXPECT_EQ(CountingSort::findMaxArr(std::vector<double>{1, 9, 2, 8}, 2), 3);
    // The end index is inclusive: with the end at 1, the value 2 at index 1 is still found and the
    // 9 is not.
    EXPECT_EQ(CountingSort::findMaxArr(std::vector<double>{1, 2, 9}, 0, 1), 1);
    EXPECT_EQ(CountingSort::findMaxArr(std::vector<double>{1, 2, 9}, 2, 1), 2);  // empty range
}

}  // namespace

// The YIN estimator family: its own FFT, the autocorrelation, the estimator against the
// published method (golden values from tools/yin/make_golden.py) and its threshold steps.
#include <gtest/gtest.h>

#include "Checks.hpp"

#include <cmath>
#include <complex>
#include <nlohmann/json.hpp>
#include <numbers>
#include <numeric>
#include <random>
#include <stdexcept>

#include "Tones.hpp"
#include "core/FFT2.hpp"
#include "core/utils/algs/ACorrFFT.hpp"
#include "core/utils/algs/FFT_Bit.hpp"
#include "core/utils/algs/HarpVO.hpp"
#include "core/utils/algs/PeachDetector.hpp"
#include "core/utils/algs/YinPeach.hpp"
#include "runtime/storage/Folders.hpp"

struct YinPeachTestAccess {
    static std::vector<PeachVO> dips(std::span<const double> m, int step, int r) {
        return YinPeach::findPeachesYin(m, step, r);
    }
};

namespace {

using tones::Kind;

std::vector<double> noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> v(n);
    for (double& x : v) x = u(rng);
    return v;
}

TEST(FFTBit, MatchesTheAnalysisFFTAndTheDFT) {
    const auto re = noise(8192, 1), im = noise(8192, 2);
    const FFTResult mine = FFT_Bit::compute(re, &im);
    FFT2 ref;
    ref.init(13);
    std::vector<double> rRe = re, rIm = im;
    ref.run(rRe, rIm);
    for (std::size_t k = 0; k < re.size(); ++k) {
        ASSERT_NEAR(mine.re[k], rRe[k], 1e-9) << k;
        ASSERT_NEAR(mine.im[k], rIm[k], 1e-9) << k;
    }
    // Inverse after forward gives the input back; the inputs stay as they were.
    const FFTResult back = FFT_Bit::compute(mine.re, &mine.im, false);
    for (std::size_t k = 0; k < re.size(); ++k) ASSERT_NEAR(back.re[k], re[k], 1e-12) << k;
    EXPECT_EQ(im, noise(8192, 2));

    // Against the DFT with the kernel e^(-2 pi i k n / N) for the small sizes.
    for (std::size_t n : {1u, 2u, 4u, 8u, 64u}) {
        const auto x = noise(n, static_cast<unsigned>(n));
        const FFTResult X = FFT_Bit::compute(x);
        for (std::size_t k = 0; k < n; ++k) {
            std::complex<double> s = 0;
            for (std::size_t t = 0; t < n; ++t)
                s += x[t] * std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k * t) / n);
            EXPECT_NEAR(X.re[k], s.real(), 1e-12) << n << " " << k;
            EXPECT_NEAR(X.im[k], s.imag(), 1e-12) << n << " " << k;
        }
    }
}

TEST(FFTBit, WorkedExamplesAndErrors) {
    const FFTResult ones = FFT_Bit::compute({1, 0, 0, 0});
    EXPECT_EQ(ones.re, (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(ones.im, (std::vector<double>{0, 0, 0, 0}));
    const FFTResult back = FFT_Bit::compute(ones.re, &ones.im, false);
    EXPECT_EQ(back.re, (std::vector<double>{1, 0, 0, 0}));
    EXPECT_EQ(FFT_Bit::bitReverse({0, 1, 2, 3, 4, 5, 6, 7}), (std::vector<double>{0, 4, 2, 6, 1, 5, 3, 7}));
    EXPECT_EQ(FFT_Bit::bitReverse({5}), (std::vector<double>{5}));

    const std::string bad = "Vector length must be a power of 2.";
    for (std::size_t n : {0u, 3u, 6u, 100u}) {
        const std::vector<double> x(n, 1.0);
        expectInvalid([&] { FFT_Bit::compute(x); }, bad);
        expectInvalid([&] { FFT_Bit::bitReverse(x); }, bad);
    }
    const std::vector<double> four(4, 1.0), two(2, 0.0);
    expectInvalid([&] { FFT_Bit::compute(four, &two); },
                 "The imaginary part must have as many values as the real part.");
}

TEST(ACorr, KeepsTheCallersSamplesAndRejectsByMagnitude) {
    // A tone of 3 bins (16 Hz) with an arbitrary phase: its real parts change with the
    // phase, its magnitudes do not; either way the window is rejected.
    for (double phase : {0.0, 0.7, 1.9}) {
        std::vector<double> x(8192);
        for (int i = 0; i < 8192; ++i) x[i] = std::sin(2 * std::numbers::pi * 3 * i / 8192 + phase);
        const std::vector<double> before = x;
        ACorrFFT a(4096);
        EXPECT_FALSE(a.compute(x)) << phase;
        EXPECT_EQ(x, before);  // it used to hold the spectrum's real parts afterwards
    }
    std::vector<double> tone = tones::tone(Kind::Steady, 220);
    const std::vector<double> before = tone;
    ACorrFFT a(4096);
    ASSERT_TRUE(a.compute(tone));
    EXPECT_EQ(tone, before);
    ASSERT_EQ(a.output().size(), 4096u);
    double energy = 0;
    for (double v : tone) energy += v * v;
    EXPECT_NEAR(a.output()[0], energy, 1e-9 * energy);  // lag 0 is the energy

    for (int w : {4096, 2048})
        expectInvalid([&] { ACorrFFT(w).compute(std::vector<double>(4000, 0.0)); }, "wrong window size");
    expectInvalid([&] { ACorrFFT(2048).compute(std::vector<double>(4096, 0.0)); }, "wrong window size");
}

TEST(Yin, AgreesWithThePublishedMethod) {
    const auto golden = rt::readJsonFile(std::string(TUNER_FIXTURES_DIR) + "/yin-golden.json");
    ASSERT_TRUE(golden);
    const auto& rows = (*golden)["tones"];
    ASSERT_EQ(rows.size(), 33u);
    YinPeach yin;
    for (const auto& row : rows) {
        const std::string kindName = row["kind"];
        const Kind kind = kindName == "steady" ? Kind::Steady : kindName == "decaying" ? Kind::Decaying
                                                                                        : Kind::MissingFundamental;
        const double f0 = row["f0"], want = row["freq"];
        SCOPED_TRACE(kindName + " " + std::to_string(f0));
        const std::vector<double> x = tones::tone(kind, f0);
        const auto res = yin.findPeachYin(x, 4096, 44100, 0);
        ASSERT_TRUE(res && res->foundPeach && res->magnitudes);
        // Measured: within 5.4 cents of the published method's reading on every tone.
        EXPECT_LT(std::abs(tones::cents(res->foundPeach->freq, want)), 6);
        EXPECT_EQ(res->maxMag, 0.5);
        EXPECT_NEAR(res->foundPeach->freq * res->foundPeach->i, 44100, 1e-6);
        EXPECT_EQ((*res->magnitudes)[0], 1);
        // The probabilistic variant's most likely candidate on the same buffer.
        const auto cands = YinPeach::probabilistic_threshold(*res->magnitudes, 44100);
        ASSERT_FALSE(cands.empty());
        const auto best = std::max_element(cands.begin(), cands.end(),
                                           [](const FreqProb& a, const FreqProb& b) { return a.val < b.val; });
        EXPECT_LT(std::abs(tones::cents(best->key, want)), 6);
    }
}

TEST(Yin, NoReadingWithoutALag) {
    YinPeach yin;
    // Silence and an offset have their strongest bin below 6.
    EXPECT_EQ(yin.findPeachYin(std::vector<double>(8192, 0.0), 4096, 44100, 0), nullptr);
    EXPECT_EQ(yin.findPeachYin(std::vector<double>(8192, 0.25), 4096, 44100, 0), nullptr);
    EXPECT_EQ(yin.peachRes(), nullptr);
    // A tone far above the coarse range's top (1,764 Hz) reads as a subharmonic inside
    // it (1,254 Hz), never as the 44,100 Hz of lag 1.
    const auto high = yin.findPeachYin(tones::tone(Kind::Steady, 5000), 4096, 44100, 0);
    ASSERT_TRUE(high);
    EXPECT_GE(high->foundPeach->i, 20);
    EXPECT_LT(high->foundPeach->freq, 44100.0 / 20);
    expectInvalid([&] { yin.findPeachYin(std::vector<double>(100, 0.0), 4096, 44100, 0); }, "wrong window size");

    // Each call gives a record of its own; the held result is the newest.
    const auto a = yin.findPeachYin(tones::tone(Kind::Steady, 110), 4096, 44100, 0);
    const double fa = a->foundPeach->freq;
    const auto b = yin.findPeachYin(tones::tone(Kind::Steady, 220), 4096, 44100, 0);
    EXPECT_EQ(a->foundPeach->freq, fa);
    EXPECT_EQ(yin.peachRes(), b);
    // The detector's pass-through reaches the same estimator.
    const auto c = PeachDetector::findPeachYin(tones::tone(Kind::Steady, 220), 4096, 44100, 0);
    EXPECT_EQ(c->foundPeach->freq, b->foundPeach->freq);
    EXPECT_EQ(PeachDetector::yin.peachRes(), c);
}

TEST(Yin, CoarseLagRangeOfA4096Window) {
    // findMinInt(d', 20, 1500, 5) searches lags 25 up to 2,595: a buffer whose only low
    // stretch lies outside that range reads at the range's edge, never beyond it.
    std::vector<double> d(4096, 1.0);
    for (int k = 2600; k < 2700; ++k) d[k] = 0;
    EXPECT_EQ(PeachDetector::findMinInt(d, 20, 1500, 5), 2595);
    for (int k = 2600; k < 2700; ++k) d[k] = 1;
    for (int k = 10; k < 24; ++k) d[k] = 0;
    EXPECT_EQ(PeachDetector::findMinInt(d, 20, 1500, 5), 25);
}

TEST(Yin, InterpolateAndThresholds) {
    const std::vector<double> v{4, 1, 0, 1, 4};
    for (int edge : {0, 4, -1, 9}) EXPECT_EQ(YinPeach::interpolate(v, edge), 1) << edge;
    EXPECT_EQ(YinPeach::interpolate(v, 2), 2);
    EXPECT_NEAR(YinPeach::interpolate(std::vector<double>{3, 1, 2}, 1), 1 + 0.5 / 3, 1e-12);
    EXPECT_EQ(YinPeach::interpolate(std::vector<double>{1, 1, 1}, 1), 1);  // flat: no vertex

    // No value from lag 12 on lies below 1.2 x the smallest: no lag (it read as lag 1).
    std::vector<double> flat(64, 1.0);
    flat[3] = 0.5;
    EXPECT_FALSE(YinPeach::absolute_threshold(flat));
    // A dip: the first lag below the threshold, moved down to the dip's bottom.
    std::vector<double> dip(64, 1.0);
    dip[3] = 0.5;
    dip[20] = 0.55, dip[21] = 0.3, dip[22] = 0.2, dip[23] = 0.4;
    const auto lag = YinPeach::absolute_threshold(dip);
    ASSERT_TRUE(lag);
    EXPECT_NEAR(*lag, 22 + (0.3 - 0.4) / (2 * (0.4 + 0.3 - 0.4)), 1e-12);

    // Probabilistic: the dip is the most likely candidate. Step 0 (threshold = the
    // smallest value) finds no dip; its lag at the buffer's end gives no candidate (it
    // read as 44,100 Hz), so the candidates hold every weight but step 0's.
    const auto cands = YinPeach::probabilistic_threshold(dip, 44100);
    ASSERT_FALSE(cands.empty());
    const auto best = std::max_element(cands.begin(), cands.end(),
                                       [](const FreqProb& a, const FreqProb& b) { return a.val < b.val; });
    EXPECT_NEAR(best->key, 44100 / *lag, 1e-9);
    double total = 0;
    for (const FreqProb& c : cands) {
        EXPECT_LT(c.key, 44100);
        total += c.val;
    }
    EXPECT_NEAR(total, 1 - YinPeach::Beta_Distribution[0], 1e-5);
    EXPECT_EQ(FreqProb(440, 0.25).toString(), " # i 440 0.25");
}

TEST(Yin, PriorWeights) {
    const auto& b = YinPeach::Beta_Distribution;
    EXPECT_NEAR(std::accumulate(b.begin(), b.end(), 0.0), 1, 1e-5);
    const std::vector<std::pair<int, double>> fixed{{0, 0.012614}, {2, 0.030646}, {8, 0.047528}, {28, 0.011785},
                                                    {40, 0.00246},  {72, 1e-6},    {74, 1e-6}};
    for (auto [k, w] : fixed) EXPECT_DOUBLE_EQ(b[k], w) << k;
    EXPECT_EQ(std::max_element(b.begin(), b.end()) - b.begin(), 8);
    for (int k = 75; k < 100; ++k) EXPECT_EQ(b[k], 0) << k;
    for (int k = 1; k <= 8; ++k) EXPECT_GT(b[k], b[k - 1]) << k;
    for (int k = 9; k <= 74; ++k) EXPECT_LE(b[k], b[k - 1]) << k;
}

TEST(Yin, DipPicker) {
    //                         0  1  2  3  4  5  6  7  8  9 10 11 12 13 14
    const std::vector<double> m{5, 5, 5, 4, 1, 4, 5, 5, 2, 5, 5, 5, 5, 5, 5};
    const auto dips = YinPeachTestAccess::dips(m, 4, 2);
    ASSERT_EQ(dips.size(), 2u);
    EXPECT_EQ(dips[0].i, 4);
    EXPECT_EQ(dips[0].diffl, 4);
    EXPECT_EQ(dips[1].i, 8);
    EXPECT_EQ(dips[1].diffl, 4);
    EXPECT_NEAR(dips[1].freq, 44100.0 / 8, 1e-9);
    EXPECT_TRUE(YinPeachTestAccess::dips(m, 20, 2).empty());  // start beyond the end
    EXPECT_TRUE(YinPeachTestAccess::dips(std::vector<double>(15, 1.0), 3, 2).empty());
}

TEST(HarpRecord, HoldsItsNotes) {
    HarpVO harp({Note(440, 4, 9)}, {});
    EXPECT_EQ(harp.blows().size(), 1u);
    harp.setDraws({Note(220, 3, 9), Note(110, 2, 9)});
    EXPECT_EQ(harp.draws().size(), 2u);
    EXPECT_EQ(HarpVO::HCount, 10);
}

}  // namespace

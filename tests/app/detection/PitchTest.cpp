// Coarse pitch estimate and AMDF refinement against worked examples.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Signals.hpp"
#include "core/Downsampler.hpp"
#include "core/FFT2.hpp"
#include "core/model/SignalEvent.hpp"
#include "core/utils/SAConstants.hpp"
#include "core/utils/algs/Amdf.hpp"
#include "core/utils/algs/PeachDetector.hpp"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The worked examples are stated for a 40 Hz floor.
class CoarseEstimate : public ::testing::Test {
protected:
    void SetUp() override { SAConstants::MIN_FREQ = 40; }
    sig::ConstantsGuard guard;
};

struct Expect {
    int startI, lag;
    double freq;
};

void expectEstimate(const std::shared_ptr<PeachRes>& res, Expect e) {
    ASSERT_TRUE(res);
    ASSERT_TRUE(res->foundPeach);
    EXPECT_EQ(res->foundPeach->startI, e.startI);
    EXPECT_EQ(res->foundPeach->i, e.lag);
    EXPECT_NEAR(res->foundPeach->freq, e.freq, 0.005);
    EXPECT_EQ(res->maxMag, res->foundPeach->mag);
    ASSERT_TRUE(res->magnitudesFFT);
    EXPECT_EQ(res->magnitudesFFT->size(), 8192u);
}

TEST_F(CoarseEstimate, WorkedExamplesOfThePlainPath) {
    auto sine = sig::sines(4096, {{110, 1}});
    expectEstimate(PeachDetector::findPeachEnch2(sine, 4096, 44100, 1), {327, 397, 111.08});
    EXPECT_EQ(sine.size(), 8192u);  // extended with zeros in place
    EXPECT_EQ(sine[5000], 0);

    auto chord = sig::sines(4096, {{82.41, 0.3}, {164.82, 1.0}, {247.23, 0.5}});
    expectEstimate(PeachDetector::findPeachEnch2(chord, 4096, 44100, 1), {211, 535, 82.43});
}

TEST_F(CoarseEstimate, WorkedExampleOfTheBassPath) {
    const auto x = sig::sines(8192, {{41.2, 0.4}, {82.4, 1.0}, {123.6, 0.6}});
    Downsampler ds(44100, 400);
    auto y = ds.downsample(x);
    ASSERT_EQ(y.size(), 4090u);
    expectEstimate(PeachDetector::findPeachEnch2(y, 0, 22050, 1), {211, 535, 41.21});
}

TEST_F(CoarseEstimate, WindowsWithoutPitchGiveNone) {
    std::vector<double> zeros(4096, 0.0);
    EXPECT_FALSE(PeachDetector::findPeachEnch2(zeros, 4096, 44100, 0));
    std::vector<double> offset = sig::sines(4096, {{110, 0.01}});
    for (double& v : offset) v += 0.5;
    EXPECT_FALSE(PeachDetector::findPeachEnch2(offset, 4096, 44100, 0.5));
}

TEST_F(CoarseEstimate, RejectionOfALowPeakDoesNotDependOnItsMirrorBin) {
    // A strong component exactly on bin 7 (= minBin at 44.1 kHz) over two weaker
    // harmonics: the strongest raw bin is at minBin, so the estimate gives none. The
    // mirror bin 8185 holds the same magnitude up to rounding; pick a phase where
    // rounding makes the mirror the larger one.
    FFT2 fft;
    fft.init(13);
    std::vector<double> window;
    bool found = false;
    for (int trial = 0; trial < 400 && !found; ++trial) {
        const double phase = 0.013 * trial;
        std::vector<double> re(8192, 0.0), im(8192, 0.0);
        for (int i = 0; i < 8192; ++i) {
            const double t = 2 * std::numbers::pi * i / 8192;
            re[i] = std::sin(7 * t + phase) + 0.5 * std::sin(14 * t) + 0.3 * std::sin(21 * t);
        }
        window = re;
        fft.run(re, im);
        found = std::hypot(re[8185], im[8185]) > std::hypot(re[7], im[7]);
    }
    ASSERT_TRUE(found) << "no phase where the mirror bin wins by rounding";
    auto copy = window;
    EXPECT_FALSE(PeachDetector::findPeachEnch2(window, 8192, 44100, 1));
    // The same window with the floor a bin lower does give an estimate.
    SAConstants::MIN_FREQ = 34;
    EXPECT_TRUE(PeachDetector::findPeachEnch2(copy, 8192, 44100, 1));
}

TEST_F(CoarseEstimate, PlainWindowWrapsAtTheRingEnd) {
    const auto tone = sig::sines(4096, {{110, 1}});
    auto ring = std::make_shared<std::vector<double>>(24576, 0.0);
    const int start = 24576 - 1000;
    for (int j = 0; j < 4096; ++j) (*ring)[(start + j) % 24576] = tone[j];
    auto freqs = std::make_shared<std::vector<double>>(4096, 0.0);
    const SignalEvent ev(SignalEvent::SIG_RECORDED, freqs, ring, start, (start + 8192) % 24576, 1);
    expectEstimate(PeachDetector::findPeachEnh(ev, 44100), {327, 397, 111.08});
}

TEST(PeachDetectorHelpers, LevelsAndSearches) {
    EXPECT_NEAR(PeachDetector::amplitudeToDB(0.002 * std::exp(1.0)), 20, 1e-12);
    EXPECT_NEAR(PeachDetector::amplitudeToDB(0.002), 0, 1e-12);
    EXPECT_EQ(PeachDetector::amplitudeToDB(0), -kInf);

    const std::vector<double> a = {5, 1, 3, 1, 9};
    EXPECT_EQ(PeachDetector::findMinBasic(a), 1);  // first of equal minima
    EXPECT_EQ(PeachDetector::findMinBasic(a, 2), 3);
    EXPECT_EQ(PeachDetector::findMinBasic(a, 0, 4), 0);
    EXPECT_EQ(PeachDetector::interpolate(a, 0), 0);
    EXPECT_EQ(PeachDetector::interpolate(a, 4), 4);
    EXPECT_DOUBLE_EQ(PeachDetector::interpolate(std::vector<double>{4, 1, 2}, 1), 1 + (4.0 - 2) / (2 * (2 + 4 - 2.0)));
    // A flat run has no vertex: the position stays whole.
    EXPECT_EQ(PeachDetector::interpolate(std::vector<double>{0, 0, 0}, 1), 1);

    const std::vector<double> b = {0, 1, 0, 0, 5, 0, 0, 0};
    EXPECT_EQ(PeachDetector::findMaxInt(b, 0, 0, 1), 3);  // sums 1,1,5,5,5: first of the largest
    EXPECT_EQ(PeachDetector::findMaxInt(std::vector<double>{-1, -1, -1, -1, -1}, 0, 0, 1), 0);
}

TEST(AmdfRefinement, SearchRangeAroundTheReference) {
    const Amdf amdf(44100);
    std::vector<double> window = sig::sines(16384, {{110, 1}});
    struct Case {
        double ref;
        bool searches;
    };
    for (const Case c : {Case{82.41, true}, {1260, true}, {1261, false}, {0, false}, {-82.41, false}, {kInf, false},
                         {kNaN, false}}) {
        const double f = amdf.find(window, c.ref, 30);
        if (c.searches) {
            const int start = static_cast<int>(44100 / c.ref - 14);
            EXPECT_GE(f, 44100.0 / (start + 29)) << c.ref;
            EXPECT_LE(f, 44100.0 / start) << c.ref;
        } else {
            EXPECT_EQ(f, 0) << c.ref;
        }
    }
    EXPECT_EQ(static_cast<int>(44100 / 82.41 - 14), 521);
}

TEST(AmdfRefinement, WorkedExamples) {
    const Amdf amdf(44100);
    const auto sine110 = sig::sines(16384, {{110, 1}});
    const AmdfResult d = Amdf::amdf(sine110, 30, 386);
    EXPECT_EQ(PeachDetector::findMinBasic(d.vect), 401 - 386);
    EXPECT_NEAR(PeachDetector::interpolate(d.vect, 15) + 386, 400.95, 0.005);
    EXPECT_NEAR(amdf.find(sine110, 110, 30), 109.99, 0.005);

    const auto period100 = sig::sines(16384, {{441, 1}});
    const double f = amdf.find(period100, 441, 30);
    EXPECT_NEAR(f, 440.9998, 0.00005);
    EXPECT_LT(f, 441);  // the vertex lies slightly above lag 100
}

// The sums are exactly the plain sum over i in increasing order, lag by lag, for lag counts
// around the passes the sums are taken in and for lags near and beyond the window's end.
TEST(AmdfRefinement, SumsAreThePlainOrderedSums) {
    std::vector<double> window = sig::sines(1000, {{97.3, 1}, {410.1, 0.3}, {3301, 0.05}});
    const int len = static_cast<int>(window.size());
    struct Case {
        int gap, start;
    };
    for (const Case c : {Case{1, 0}, {7, 21}, {8, 21}, {9, 21}, {30, 386}, {17, len - 12}, {5, len + 3}}) {
        const AmdfResult d = Amdf::amdf(window, c.gap, c.start);
        ASSERT_EQ(d.vect.size(), static_cast<std::size_t>(c.gap));
        double total = 0;
        for (int g = 0; g < c.gap; ++g) {
            const int lag = c.start + g;
            double plain = 0;
            for (int i = 0; i <= len - 2 - lag; ++i) plain += std::abs(window[i] - window[i + lag]);
            EXPECT_EQ(d.vect[g], plain) << "gap " << c.gap << " lag " << lag;
            total += plain;
        }
        EXPECT_EQ(d.med, total / c.gap) << "gap " << c.gap;
    }
}

TEST(AmdfRefinement, MinimumAtAnEdgeSkipsTheVertex) {
    const Amdf amdf(44100);
    const auto period100 = sig::sines(16384, {{441, 1}});
    // Period 100 samples. Reference 380 Hz searches lags 102..131: smallest sum at the first.
    EXPECT_DOUBLE_EQ(amdf.find(period100, 380, 30), 44100.0 / 102);
    // A reference period of 85.5 searches lags 71..100: smallest sum at the last.
    EXPECT_DOUBLE_EQ(amdf.find(period100, 44100.0 / 85.5, 30), 44100.0 / 100);
}

}  // namespace

// The detector's other estimators on synthetic tones, their worked edge cases and the
// faults they must not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Tones.hpp"
#include "core/FFT2.hpp"
#include "core/utils/EstimatorRun.hpp"
#include "core/utils/SAConstants.hpp"
#include "core/utils/algs/PeachDetector.hpp"

namespace {

using tones::Kind;
constexpr int kN = PeachDetector::N;

void clearSmoothing() {
    for (auto& s : PeachDetector::prevMags) s.clear();
    PeachDetector::currMagCntr = 0;
}

std::shared_ptr<const std::vector<double>> binTable() {
    auto t = std::make_shared<std::vector<double>>(kN / 2);
    for (int k = 0; k < kN / 2; ++k) (*t)[k] = k * 44100.0 / kN;
    return t;
}

// A descriptor whose ring holds `samples`; the 4,096-sample estimators read from prevPos.
SignalEvent descriptor(std::vector<double> samples, int prevPos = 0) {
    return SignalEvent(SignalEvent::SIG_RECORDED, binTable(),
                       std::make_shared<const std::vector<double>>(std::move(samples)), prevPos, 0);
}

std::optional<double> estimate(Estimator e, Kind kind, double f0) {
    clearSmoothing();
    const std::vector<double> t = tones::tone(kind, f0);
    const std::vector<float> signal(t.begin(), t.end());
    return estimateWindow(e, signal, tones::kWindow);
}

// Measured worst errors on these tones (steady, decaying, fundamental missing; 41 to
// 880 Hz): yin 5.4 cents, corr 6.1, peach2 21.7 (a bin is 5.4 Hz wide and the vote
// divides the peak's bin frequency). The cepstrum reads the 0.25 ms quefrency (4 kHz)
// below about 240 Hz and at 440 Hz, and with the fundamental missing below 587 Hz: its
// table lists the tones it measures. peach2 finds nothing for 146.83 Hz with the
// fundamental present: its peak search starts at bin 27 (145 Hz), the fundamental's own
// bin, which a peak must exceed.
struct ToneCase {
    Estimator estimator;
    double toleranceCents;
    std::vector<Kind> kinds;
    std::vector<double> fundamentals;
};

TEST(OtherEstimators, HarmonicTonesWithinMeasuredTolerance) {
    const std::vector<Kind> all{Kind::Steady, Kind::Decaying, Kind::MissingFundamental};
    std::vector<double> peach2Tones;
    for (double f : tones::fundamentals())
        if (f != 146.83) peach2Tones.push_back(f);
    const std::vector<ToneCase> cases{
        {Estimator::Yin, 6, all, tones::fundamentals()},
        {Estimator::Corr, 7, all, tones::fundamentals()},
        {Estimator::Peach2, 25, all, peach2Tones},
        {Estimator::Cepstrum, 16, all, {587.33, 880}},
        {Estimator::Cepstrum, 16, {Kind::Steady, Kind::Decaying}, {246.94, 329.63}},
    };
    for (const auto& c : cases)
        for (Kind kind : c.kinds)
            for (double f0 : c.fundamentals) {
                SCOPED_TRACE(estimatorNames()[static_cast<int>(c.estimator)] + " " + tones::name(kind) + " " +
                             std::to_string(f0));
                const auto f = estimate(c.estimator, kind, f0);
                ASSERT_TRUE(f);
                EXPECT_LT(std::abs(tones::cents(*f, f0)), c.toleranceCents);
            }
    EXPECT_TRUE(estimate(Estimator::Peach2, Kind::MissingFundamental, 146.83));
}

TEST(OtherEstimators, NamesAndLiveRunKeepsTheAnalyzersResults) {
    EXPECT_EQ(estimatorByName("yin"), Estimator::Yin);
    EXPECT_EQ(estimatorByName("cepstrum"), Estimator::Cepstrum);
    EXPECT_FALSE(estimatorByName("YIN"));
    EXPECT_FALSE(estimatorByName(""));

    // A plucked 110 Hz tone after silence: the analyzer reports, and yin measures the
    // same blocks.
    std::vector<float> signal(22050, 0.0f);
    const std::vector<double> t = tones::tone(Kind::Decaying, 110, 88200);
    signal.insert(signal.end(), t.begin(), t.end());
    const AnalysisRun live = analyzeWithEstimator(Estimator::Live, signal, {});
    const AnalysisRun yin = analyzeWithEstimator(Estimator::Yin, signal, {});
    ASSERT_FALSE(live.pitches.empty());
    ASSERT_EQ(yin.pitches.size(), live.pitches.size());
    EXPECT_EQ(yin.levels.size(), live.levels.size());
    for (std::size_t k = 0; k < yin.pitches.size(); ++k) {
        EXPECT_EQ(yin.pitches[k].endSample, live.pitches[k].endSample);
        EXPECT_LT(std::abs(tones::cents(yin.pitches[k].freq, 110)), 6);
    }
}

// Fed in pieces of any size, a stream hands each result on during the feed that completes
// its block (not gathered for the end), and the results are those of the whole recording
// analysed at once, then measured by the estimator on the window ending at each result.
TEST(OtherEstimators, StreamedResultsComeAsTheyAreFoundAndMatchTheWholeRun) {
    std::vector<float> signal(22050, 0.0f);
    for (const double hz : {110.0, 196.0, 147.0}) {
        const std::vector<double> t = tones::tone(Kind::Decaying, hz, 88200);
        signal.insert(signal.end(), t.begin(), t.end());
    }
    const AnalysisRun::Options options{700, 20, false};  // neither the pieces nor the length are whole blocks
    const AnalysisRun whole = AnalysisRun::analyze(signal, options);
    ASSERT_GT(whole.pitches.size(), 10u) << whole.pitches.size();
    for (const std::string& name : estimatorNames()) {
        SCOPED_TRACE(name);
        const Estimator which = *estimatorByName(name);
        std::vector<AnalysisRun::Pitch> want;
        clearSmoothing();
        for (const auto& p : whole.pitches) {
            if (which == Estimator::Live)
                want.push_back(p);
            else if (const auto f = estimateWindow(which, signal, p.endSample))
                want.push_back({p.endSample, *f, nullptr});
        }

        std::vector<AnalysisRun::Pitch> pitches;
        std::vector<AnalysisRun::Level> levels;
        std::size_t fedBefore = 0, fedAfter = 0, early = 0;
        EstimatorStream stream(which, options,
                               {[&](const AnalysisRun::Pitch& p) {
                                    EXPECT_GT(std::size_t(p.endSample), fedBefore);
                                    EXPECT_LE(std::size_t(p.endSample), fedAfter);
                                    early += fedAfter < signal.size() ? 1 : 0;
                                    pitches.push_back(p);
                                },
                                [&](const AnalysisRun::Level& l) { levels.push_back(l); }});
        const std::size_t pieces[] = {1, 999, 4096, 3, 1400};
        for (std::size_t at = 0, k = 0; at < signal.size(); at = fedAfter, ++k) {
            fedBefore = at;
            fedAfter = std::min(signal.size(), at + pieces[k % std::size(pieces)]);
            stream.feed(std::span<const float>(signal).subspan(at, fedAfter - at));
        }
        fedBefore = signal.size() - signal.size() % 700;
        stream.finish();

        EXPECT_GT(early, want.size() / 2);
        ASSERT_EQ(pitches.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(pitches[k].endSample, want[k].endSample);
            EXPECT_EQ(pitches[k].freq, want[k].freq) << k;
            EXPECT_EQ(bool(pitches[k].res), which == Estimator::Live);
        }
        ASSERT_EQ(levels.size(), whole.levels.size());
        for (std::size_t k = 0; k < levels.size(); ++k) {
            EXPECT_EQ(levels[k].endSample, whole.levels[k].endSample);
            EXPECT_EQ(levels[k].level.DB, whole.levels[k].level.DB);
        }
    }
}

TEST(OtherEstimators, FindPeach2SmoothsOverEarlierSpectra) {
    clearSmoothing();
    const auto a = tones::tone(Kind::Steady, 220);
    const auto b = tones::tone(Kind::Steady, 330);
    const auto magnitudes = [](const std::vector<double>& x) {
        FFT2 fft;
        fft.init(13);
        std::vector<double> re = x, im(kN, 0.0);
        fft.run(re, im);
        std::vector<double> m(kN / 2);
        for (int k = 0; k < kN / 2; ++k) m[k] = std::hypot(re[k], im[k]);
        return m;
    };
    const auto table = binTable();
    const auto first = PeachDetector::findPeach2(descriptor(a), *table);
    const auto second = PeachDetector::findPeach2(descriptor(b), *table);
    ASSERT_TRUE(first && first->magnitudes && second && second->magnitudes);
    const auto ma = magnitudes(a), mb = magnitudes(b);
    for (int k : {0, 41, 82, 123, 500, 4095}) {
        EXPECT_NEAR((*first->magnitudes)[k], ma[k] / 5, 1e-9 * (1 + ma[k])) << k;
        EXPECT_NEAR((*second->magnitudes)[k], (ma[k] + mb[k]) / 5, 1e-9 * (1 + ma[k] + mb[k])) << k;
    }
    EXPECT_EQ(PeachDetector::currMagCntr, 2);
    // The first record is its own: the second call did not change it.
    EXPECT_NEAR(first->foundPeach->freq, 220, 3);
}

TEST(OtherEstimators, HarmonicVote) {
    const PeachVO maxPeak(41, 220.7, 1.0);
    // A single candidate leaves the peak's frequency as it is.
    EXPECT_EQ(PeachDetector::analyzeHarmonics({maxPeak}, maxPeak), 220.7);
    // The peak is the second partial of 110.35 Hz: partials 3, 4 and 5 vote for row 2.
    const std::vector<PeachVO> partials{PeachVO(61, 331, 0.6), PeachVO(82, 441.4, 0.5), PeachVO(102, 551.7, 0.4),
                                        PeachVO(5, 30, 0.01), maxPeak};
    EXPECT_NEAR(PeachDetector::analyzeHarmonics(partials, maxPeak), 110.35, 1e-9);
    // Too weak a vote (a row scoring 100 or less) keeps the peak.
    const std::vector<PeachVO> weak{PeachVO(0, 220.7 * 13, 0.5), PeachVO(0, 5, 0.01), maxPeak};
    EXPECT_EQ(PeachDetector::analyzeHarmonics(weak, maxPeak), 220.7);
}

TEST(OtherEstimators, CepstrumOfSilenceAndTheMirroredHalf) {
    // Silence used to give minus infinity in every bin and NaN everywhere after the
    // inverse transform.
    EXPECT_EQ(PeachDetector::findPeachCEPSTR(descriptor(std::vector<double>(kN, 0.0))), nullptr);
    // Every reading lies within the minimum frequency, never in the mirrored half.
    for (double minFreq : {30.0, 120.0})
        for (double f0 : tones::fundamentals()) {
            const auto res = PeachDetector::findPeachCEPSTR(descriptor(tones::tone(Kind::Decaying, f0)), minFreq);
            ASSERT_TRUE(res && res->foundPeach && res->magnitudes);
            EXPECT_GE(res->foundPeach->freq, minFreq) << f0;
            EXPECT_LT(res->foundPeach->i, kN / 2);
            for (double v : *res->magnitudes) ASSERT_TRUE(std::isfinite(v));
        }
}

TEST(OtherEstimators, CepstrumAndCorrelationGiveEachCallItsOwnRecord) {
    const auto cep1 = PeachDetector::findPeachCEPSTR(descriptor(tones::tone(Kind::Steady, 880)), 30);
    const auto corr1 = PeachDetector::findPeachCorr(descriptor(tones::tone(Kind::Steady, 110)));
    ASSERT_TRUE(cep1 && corr1);
    const double cepFreq = cep1->foundPeach->freq, corrFreq = corr1->foundPeach->freq;
    const auto cep2 = PeachDetector::findPeachCEPSTR(descriptor(tones::tone(Kind::Steady, 587.33)), 30);
    const auto corr2 = PeachDetector::findPeachCorr(descriptor(tones::tone(Kind::Steady, 440)));
    EXPECT_NE(cep1, cep2);
    EXPECT_NE(corr1, corr2);
    EXPECT_EQ(cep1->foundPeach->freq, cepFreq);
    EXPECT_EQ(corr1->foundPeach->freq, corrFreq);
    EXPECT_NE(cep2->foundPeach->freq, cepFreq);
}

TEST(OtherEstimators, CorrelationReadsTheRingWindowAndNeedsALobe) {
    // An offset alone: the autocorrelation is a positive triangle with no lobe.
    EXPECT_EQ(PeachDetector::findPeachCorr(descriptor(std::vector<double>(kN, 0.3))), nullptr);
    // The window starts at prevPos and wraps at the ring's length.
    std::vector<double> ring(PeachDetector::RING_LEN, 0.0);
    const auto t = tones::tone(Kind::Steady, 196, 4096);
    for (int k = 0; k < 4096; ++k) ring[(PeachDetector::RING_LEN - 1000 + k) % PeachDetector::RING_LEN] = t[k];
    const auto res = PeachDetector::findPeachCorr(descriptor(ring, PeachDetector::RING_LEN - 1000));
    ASSERT_TRUE(res && res->magnitudes);
    EXPECT_LT(std::abs(tones::cents(res->foundPeach->freq, 196)), 7);
    EXPECT_EQ(res->magnitudes->size(), static_cast<std::size_t>(kN));
}

TEST(OtherEstimators, SearchesAndPeakPickers) {
    const std::vector<double> rising{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(PeachDetector::findMaxPeak(rising, 0, 6));
    const std::vector<double> bumps{0, 3, 1, 5, 2, 4, 0};
    const auto peak = PeachDetector::findMaxPeak(bumps, 0, 7);
    ASSERT_TRUE(peak);
    EXPECT_EQ(peak->i, 3);
    EXPECT_EQ(peak->mag, 5);
    // A peak must exceed the value at the search start.
    EXPECT_FALSE(PeachDetector::findMaxPeak(bumps, 3, 7));

    EXPECT_EQ(PeachDetector::findMinInt(std::vector<double>{3, 2, 1}, 0, 0, 3), 0);  // empty range
    EXPECT_EQ(PeachDetector::findMinInt(std::vector<double>{5, 4, 1, 0, 1, 4, 5, 6}, 0, 0, 1), 3);
    const std::vector<double> ties{2, -7, 7, 1, -7};
    EXPECT_EQ(PeachDetector::findMaxAbs(ties), 1);
    EXPECT_EQ(PeachDetector::findMaxBasic(ties), 2);
    EXPECT_EQ(PeachDetector::findMin(ties), 1);
    EXPECT_EQ(PeachDetector::minRi(ties, 3, 1), 4);
    EXPECT_EQ(PeachDetector::minRi(ties, 0, 2), 1);

    // Positive lobes between an upward and the next downward zero crossing.
    const std::vector<double> corr{5, -1, 2, 4, 3, -2, -1, 1, 6, 2, -3, 0};
    const auto lobes = PeachDetector::findPeachesCorr(corr, static_cast<int>(corr.size()));
    ASSERT_EQ(lobes.size(), 2u);
    EXPECT_EQ(lobes[0].i, 3);
    EXPECT_EQ(lobes[1].i, 8);
    EXPECT_NEAR(lobes[1].freq, 44100.0 / 8, 1e-9);
    EXPECT_EQ(PeachDetector::findMaxPeakI(lobes), 1);
    EXPECT_EQ(PeachDetector::findMaxPeach(&lobes)->i, 8);
    EXPECT_FALSE(PeachDetector::findMaxPeach(nullptr));
}

TEST(OtherEstimators, SpectrumPeakPickers) {
    // A 10 Hz bin table: findPeaches starts at bin 19 (190 Hz) and stops 4 bins short.
    std::vector<double> freqs(40), m(40, 1.0);
    for (int k = 0; k < 40; ++k) freqs[k] = 10.0 * k;
    for (int k : {5, 20, 25, 30, 36}) m[k] = 3;
    m[22] = 0.5;
    const auto peaks = PeachDetector::findPeaches(m, freqs);
    ASSERT_EQ(peaks.size(), 3u);
    EXPECT_EQ(peaks[0].i, 20);
    EXPECT_EQ(peaks[0].freq, 200);
    EXPECT_EQ(peaks[2].i, 30);  // 36 lies within the last four bins
    EXPECT_EQ(PeachDetector::findPeaches(m, freqs, 1).size(), 1u);
    const auto dips = PeachDetector::findPeaches(m, freqs, 100, true);
    ASSERT_EQ(dips.size(), 1u);
    EXPECT_EQ(dips[0].i, 22);

    // Ratio candidates around j / i of the peak, and the peak itself last.
    std::vector<double> spec(400, 0.0), table(400);
    for (int k = 0; k < 400; ++k) table[k] = 5.0 * k;
    for (int k : {40, 60, 80}) spec[k] = 1.0 / (k / 20);  // 200, 300 and 400 Hz
    const PeachVO top(40, 200, spec[40]);
    const auto cands = PeachDetector::findPeaches2(spec, table, 0.1, top);
    ASSERT_GE(cands.size(), 3u);
    EXPECT_EQ(cands.back().i, 40);
    std::vector<int> bins;
    for (const auto& c : cands) bins.push_back(static_cast<int>(c.i));
    EXPECT_NE(std::find(bins.begin(), bins.end(), 60), bins.end());
    EXPECT_NE(std::find(bins.begin(), bins.end(), 80), bins.end());
    // The vote leaves out the weakest (400 Hz): 200 and 300 Hz are partials 2 and 3 of 100.
    EXPECT_NEAR(PeachDetector::analyzeHarmonics(cands, top), 100, 1e-9);

    // Harmonics of a fundamental at bin 20 (107.7 Hz) in an 8,192-point spectrum.
    std::vector<double> h(500, 0.0);
    h[20] = 1, h[40] = 0.8, h[60] = 0.2, h[81] = 0.5;
    const auto harm = PeachDetector::findHarmonics(h, 44100, 20, 20 * 44100.0 / 8192);
    ASSERT_EQ(harm.size(), 2u);  // 0.2 is below 0.3 of the fundamental
    EXPECT_EQ(harm[0].i, 40);
    EXPECT_EQ(harm[1].i, 81);

    // Width: out from the peak until below half and rising again, the longer side.
    EXPECT_EQ(PeachDetector::getPeachWidth(std::vector<double>{0, 1, 2, 1, 3, 8, 6, 3, 2, 5}, 5), 3);

    std::vector<double> re{3, 0, 1, 0}, im{4, 2, 0, 0}, mags(2);
    const auto st = PeachDetector::calcMagnitudes2(im, re, mags);
    EXPECT_NEAR(mags[0], std::cbrt(25), 1e-12);
    EXPECT_NEAR(st.max, std::cbrt(25), 1e-12);
    EXPECT_NEAR(st.meanOthers, std::cbrt(4), 1e-12);
    EXPECT_EQ(PeachDetector::calcNoise(std::vector<double>{1, 3, 1, 2, 9}, 1.5), 2.0 / 13);
}

TEST(OtherEstimators, CurveTools) {
    std::vector<double> v{3, 5, 4};
    EXPECT_EQ(PeachDetector::invert(v), -3);
    EXPECT_EQ(v, (std::vector<double>{0, 2, 1}));
    std::vector<double> w{3, 5, 4};
    EXPECT_EQ(PeachDetector::invert(w, 4), -4);
    EXPECT_EQ(w, (std::vector<double>{0, 1, 0}));

    const std::vector<double> m{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const std::vector<double> hps = PeachDetector::applyHPS(m);
    EXPECT_EQ(hps[2], 9.0 * 25 * 49 * 81 * 121);                                     // m2 m4 m6 m8 m10, squared
    EXPECT_EQ(hps[3], 16.0 * 49 * 100);                                              // 3k and 2k only below 11 / h
    for (std::size_t k = 6; k < m.size(); ++k) EXPECT_EQ(hps[k], m[k] * m[k]) << k;  // k >= 11 / 2

    const auto p = PeachDetector::interpolate_pol2(-1, 0, 2, 6, 1, 3);  // 2x^2 - 3x + 1
    EXPECT_NEAR(p[0], 2, 1e-12);
    EXPECT_NEAR(p[1], -3, 1e-12);
    EXPECT_NEAR(p[2], 1, 1e-12);
    EXPECT_EQ(PeachDetector::calcPolynom(2, std::vector<double>{2, -3, 1}), 3);

    EXPECT_TRUE(PeachDetector::isHarmonic(166, 220));   // 3/4 of list 4, within 5 %
    EXPECT_FALSE(PeachDetector::isHarmonic(330, 220));  // 3/2 is not in list 4
    EXPECT_FALSE(PeachDetector::isHarmonic(300, 220));
    EXPECT_FALSE(PeachDetector::isHarmonic(100, 20));  // list 0 is none
    EXPECT_EQ(PeachDetector::calcLevel(m, -3, 3), 6);
    EXPECT_EQ(PeachDetector::medPositive(std::vector<double>{-1, 2, 0, 4}, 0, 4), 3);
    EXPECT_EQ(PeachDetector::getDeviationSum({PeachVO(0, 100), PeachVO(0, 130)}, 110), 30);
}

TEST(OtherEstimators, LeastSquaresFit) {
    // A cubic through its own points comes back exactly; coefficients highest power first.
    std::vector<double> x, y;
    for (int k = 0; k < 12; ++k) {
        x.push_back(k * 0.5);
        y.push_back(2 * std::pow(x.back(), 3) - x.back() * x.back() + 4);
    }
    std::vector<double> poly;
    ASSERT_EQ(PeachDetector::aproximateByLS(x, y, poly, 2, 10, 3), &poly);
    ASSERT_EQ(poly.size(), 4u);
    const std::vector<double> want{2, -1, 0, 4};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(poly[k], want[k], 1e-9) << k;
    // Fewer points than coefficients leave nothing to solve (it used to divide by zero);
    // no point in range gives none either.
    std::vector<double> untouched{7};
    EXPECT_EQ(PeachDetector::aproximateByLS(x, y, untouched, 9, 10, 3), nullptr);  // 3 points
    EXPECT_EQ(PeachDetector::aproximateByLS(x, y, untouched, 20), nullptr);
    EXPECT_EQ(untouched, std::vector<double>{7});
    // Four equal x values make the system singular: no result.
    const std::vector<double> same(6, 1.0);
    EXPECT_EQ(PeachDetector::aproximateByLS(same, y, untouched), nullptr);
}

}  // namespace

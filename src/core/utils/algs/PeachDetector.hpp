// Coarse pitch estimate: the strongest spectral peak of one window, then the period in
// the lag function (inverse transform of the magnitude spectrum), searched from a
// little below that peak's period so that a fundamental under a strong harmonic wins.
// Static state, main thread only: not re-entrant.
#pragma once

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/model/PeachRes.hpp"
#include "core/model/SignalEvent.hpp"

class YinPeach;
class HarpVO;

class PeachDetector {
public:
    static constexpr int N = 8192;
    // Ring length the window start of findPeachEnh wraps at.
    static constexpr int RING_LEN = 24576;
    // The spectral peak must lie above this share of MIN_FREQ (30 Hz for a 40 Hz floor).
    static constexpr double LOW_LIMIT_FACTOR = 0.75;

    // Plain path: L = size of the descriptor's frequency table samples from its ring
    // starting at prevPos, extended with zeros. nullptr when nothing is found.
    static std::shared_ptr<PeachRes> findPeachEnh(const SignalEvent& sigEvent, int sampleRate);
    // A prepared window, resized to N in place (cut or extended with zeros). windowN and
    // maxAmpl do not influence the estimate. nullptr when nothing is found; a result
    // always has a finite, positive frequency.
    static std::shared_ptr<PeachRes> findPeachEnch2(std::vector<double>& re_, int windowN, int sampleRate,
                                                    double maxAmpl);

    // 20 ln(amp / 0.002), natural logarithm: 0.002 is 0 dB, 0 is minus infinity.
    static double amplitudeToDB(double amp);
    // Index of the smallest of arr[startI] .. arr[size - cropN - 1], the first on ties.
    static int findMinBasic(std::span<const double> arr, int startI = 0, int cropN = 0);
    // Vertex of the parabola through x_i and its neighbours; x_i itself at either end or
    // where the three values lie on a line.
    static double interpolate(std::span<const double> array, int x_i);
    // First k in startI + r .. end - 1 with the largest positive sum of arr[k-r .. k+r],
    // end = min(size - cropN, size - 1 - r); 0 when no sum is positive.
    static int findMaxInt(std::span<const double> arr, int startI = 0, int cropN = 0, int r = 3);
    static double sumR(std::span<const double> arr, int k, int r);

    static bool recordNoise() { return _recordNoise; }
    static void setRecordNoise(bool value);
    static bool noiseCancel() { return _noiseCancel; }
    static void setNoiseCancel(bool value) { _noiseCancel = value; }

    inline static bool resetLowMagnitudes = true;

    // ---- The other estimators, peak pickers and curve tools. The live road calls none of
    // them; they are built in the app_estimators library (PeachDetectorEstimators.cpp), so
    // only what links that library carries them.

    // One cell or row of the harmonic vote.
    struct HAnalVo {
        double accuracy = 0;
        double counter = 0;
        double mag = 0;
        int divider = 0;
        std::string name;
        std::vector<PeachVO> peaches;
    };
    // A found maximum.
    struct MaxVo {
        int i = 0;
        double mag = 0;
    };
    struct MagnitudeStats {
        double max = 0;
        double meanOthers = 0;
    };

    static constexpr const char* ON_PEACHES_FOUND = "ON_PEACHES_FOUND";
    static constexpr int PrevCount = 4;
    static constexpr int HN = 14;
    // Earlier magnitude spectra of findPeach2; an empty slot holds none yet. Defined with
    // the estimators, so the live road's objects carry none of this state.
    static std::array<std::vector<double>, 4> prevMags;
    static int currMagCntr;
    // The YIN estimator behind findPeachYin.
    static YinPeach yin;

    // Estimators. Each call gives a result record of its own, or nullptr.
    static std::shared_ptr<PeachRes> findPeach2(const SignalEvent& sigEvent, std::span<const double> frequencies,
                                                const HarpVO* harp = nullptr);
    static double analyzeHarmonics(const std::vector<PeachVO>& sPeaches, const PeachVO& maxPeach);
    // Quefrencies above sampleRate / minFreq are not searched.
    static std::shared_ptr<PeachRes> findPeachCEPSTR(const SignalEvent& sigEvent, double minFreq = 120);
    static std::shared_ptr<PeachRes> findPeachCorr(const SignalEvent& sigEvent);
    static std::shared_ptr<PeachRes> findPeachYin(std::span<const double> re_, int windowN, int sampleRate,
                                                  double maxAmpl);

    // Peak pickers.
    static std::vector<PeachVO> findPeaches(std::span<const double> magnitudes, std::span<const double> frequencies,
                                            int maxCount = 100, bool isMin = false);
    static std::vector<PeachVO> findPeaches2(std::span<const double> magnitudes, std::span<const double> frequencies,
                                             double minPeak, const PeachVO& maxPi);
    static std::vector<PeachVO> findPeachesCorr(std::span<const double> corrArr, int maxN);
    static std::vector<PeachVO> findHarmonics(std::span<const double> arr, double sampleRate, int fund_i = 0,
                                              double startFr = 0);
    static std::vector<PeachVO> findPeachesInt(std::span<const double> arr, double sampleRate, int startI = 0,
                                               int cropN = 0, int max_fft_i = 0);
    static std::vector<PeachVO> findPeachesInt2(std::span<const double> arr, double sampleRate, int startI = 0,
                                                int maxI = 0, bool isCorr = true);
    static std::vector<PeachVO> findPeachesInt3(std::span<const double> arr, double sampleRate, int startI = 0,
                                                int maxI = 0, double minMag = 0);
    static std::vector<PeachVO> findPeachesInt4(std::span<const double> arr, double sampleRate, int startI = 0,
                                                int maxI = 0, double minMag = 0);
    static int getPeachWidth(std::span<const double> arr, int peachI = 0);

    // Searches; the lowest index of equal values wins.
    static int findMaxAbs(std::span<const double> arr, int startI = 0, int cropN = 0);
    static int findMaxBasic(std::span<const double> arr, int startI = 0, int cropN = 0);
    static int findMaxArr(std::span<const double> arr, int startI = 0, int cropN = 0);
    static int findMinInt(std::span<const double> arr, int startI = 0, int cropN = 0, int r = 3);
    static int minRi(std::span<const double> arr, int i_s, int r = 2);
    static int findMin(std::span<const double> arr);
    static int findMaxPeakI(const std::vector<PeachVO>& arr);
    static std::optional<MaxVo> findMaxPeak(std::span<const double> arr, int startI = 0, int endI = 0);
    static std::optional<PeachVO> findMaxPeach(const std::vector<PeachVO>* arr);

    // Spectrum and curve tools.
    static std::vector<double> applyHPS(std::span<const double> magnitudes);
    static MagnitudeStats calcMagnitudes2(std::span<const double> im_fft, std::span<const double> re_fft,
                                          std::span<double> mag_out);
    // Coefficients, highest power first; nullptr when too few points lie in range to fix
    // a polynomial of that degree.
    static std::vector<double>* aproximateByLS(std::span<const double> x, std::span<const double> y,
                                               std::vector<double>& i_polynom, int i0 = 0, int interval = 10,
                                               int pPow = 3);
    static std::array<double, 3> interpolate_pol2(double x1, double x2, double x3, double y1, double y2, double y3);
    static double calcPolynom(double x, std::span<const double> polynom);
    static double invert(std::span<double> arr, double minValue = std::numeric_limits<double>::quiet_NaN());
    static bool isHarmonic(double freq, double maxFreq);
    static double calcNoise(std::span<const double> arr, double medMag, int startI = 0, int cropN = 0);
    static double calcLevel(std::span<const double> magnitudes, int startI, int endI);
    static double getDeviationSum(const std::vector<PeachVO>& peaches, double freq);
    static double sum(std::span<const double> arr);
    static double medPositive(std::span<const double> arr, int i_s, int i_e = 0);

private:
    inline static bool _recordNoise = false;
    inline static bool _noiseCancel = false;
    inline static std::shared_ptr<std::vector<double>> _noiceVec;
    inline static int _noiseVecCount = 0;
};

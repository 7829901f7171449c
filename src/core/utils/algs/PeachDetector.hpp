// Coarse pitch estimate: the strongest spectral peak of one window, then the period in
// the lag function (inverse transform of the magnitude spectrum), searched from a
// little below that peak's period so that a fundamental under a strong harmonic wins.
// Static state, main thread only: not re-entrant.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "core/model/PeachRes.hpp"
#include "core/model/SignalEvent.hpp"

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

private:
    inline static bool _recordNoise = false;
    inline static bool _noiseCancel = false;
    inline static std::shared_ptr<std::vector<double>> _noiceVec;
    inline static int _noiseVecCount = 0;
};

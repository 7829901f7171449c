// The YIN pitch estimator (difference function with cumulative mean normalisation) and
// the pieces of its probabilistic variant. Not on the live road: PeachDetector holds one
// for findPeachYin.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/model/PeachRes.hpp"
#include "core/utils/algs/FreqProb.hpp"

class YinPeach {
public:
    static constexpr double YIN_THRESHOLD = 0.4;
    static constexpr double PYIN_PA = 0.01;
    static constexpr int PYIN_N_THRESHOLDS = 100;
    static constexpr double PYIN_MIN_THRESHOLD = 0.002;
    // Prior weight of each threshold step; sums to 1.
    static const std::array<double, 100> Beta_Distribution;

    // re_ holds 2 x windowN samples (8,192). nullptr when the window has no usable
    // spectrum or no lag inside the searched range; never a reading at the range's edge.
    // The samples are not changed. maxAmpl is not used. Throws std::invalid_argument
    // "wrong window size" for another length.
    std::shared_ptr<PeachRes> findPeachYin(std::span<const double> re_, int windowN, int sampleRate, double maxAmpl);

    // The vertex of the parabola through x_i and its neighbours; 1 at either end, x_i where
    // the three values lie on a line.
    static double interpolate(std::span<const double> array, int x_i);
    // Candidates (frequency, probability) over the 100 threshold steps; lags without a dip
    // give none. Order not defined.
    static std::vector<FreqProb> probabilistic_threshold(std::span<const double> yin_buffer, double sample_rate);
    // The interpolated lag of the first dip below 1.2 x the smallest value; none when no
    // dip is found.
    static std::optional<double> absolute_threshold(std::span<const double> yin_buffer);

    // The last result of findPeachYin (each call makes a new one).
    const std::shared_ptr<PeachRes>& peachRes() const { return _peachRes; }
    const std::vector<double>& output() const { return _output; }

private:
    friend struct YinPeachTestAccess;
    // Dips: per window centre the first local minimum within radius r.
    static std::vector<PeachVO> findPeachesYin(std::span<const double> magnitudes, int step, int r = 20);

    std::shared_ptr<PeachRes> _peachRes;
    std::vector<double> _output;
};

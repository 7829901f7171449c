// Circular autocorrelation of 2 W samples through an 8,192-point FFT: power spectrum, then
// the inverse transform; the first W lags are kept.
#pragma once

#include <span>
#include <vector>

class ACorrFFT {
public:
    static constexpr int N = 8192;

    explicit ACorrFFT(int W_N_) : _W_N(W_N_) {}

    // False when the spectrum's strongest bin (all but the last 400) lies in the first six:
    // a window dominated by an offset or rumble. The caller's samples are not changed.
    // Throws std::invalid_argument "wrong window size" unless in_samples holds exactly
    // 2 W = 8,192 values.
    bool compute(std::span<const double> in_samples);

    // Lags 0 to W - 1 of the last successful compute.
    const std::vector<double>& output() const { return _output; }

private:
    int _W_N;
    std::vector<double> _output;
};

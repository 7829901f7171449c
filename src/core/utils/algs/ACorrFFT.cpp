/*
 * Transforms the window, rejects it if its strongest bin is too low, and otherwise turns the power
 * spectrum back into lags.
 */
#include "core/utils/algs/ACorrFFT.hpp"

#include <cmath>
#include <stdexcept>

#include "core/utils/algs/EstimatorFft.hpp"
#include "core/utils/SAConstants.hpp"

namespace {

constexpr int kIgnoredTop = 400;
constexpr int kLowestBin = 6;

}  // namespace

bool ACorrFFT::compute(std::span<const double> in_samples) {
    if (_W_N <= 0 || static_cast<long long>(in_samples.size()) != 2LL * _W_N || 2 * _W_N != N)
        throw std::invalid_argument("wrong window size");
    std::vector<double> re(in_samples.begin(), in_samples.end());
    std::vector<double> im(N, 0.0);
    estimatorFft().run(re, im);

    // Magnitudes decide, not real parts: a real part depends on the signal's phase.
    int maxI = 0;
    // Starting below zero lets bin 0 win for an all-zero window, which is then rejected.
    double maxMag = -1;
    for (int k = 0; k < N - kIgnoredTop; ++k) {
        const double m = re[k] * re[k] + im[k] * im[k];
        if (m > maxMag) {
            maxMag = m;
            maxI = k;
        }
    }
    // Returning here leaves the output of the previous successful call in place.
    if (maxI < kLowestBin) return false;

    // Dropping the phase makes the inverse transform yield the autocorrelation.
    for (int k = 0; k < N; ++k) {
        re[k] = re[k] * re[k] + im[k] * im[k];
        im[k] = 0;
    }
    estimatorFft().run(re, im, true);
    _output.assign(re.begin(), re.begin() + _W_N);
    return true;
}

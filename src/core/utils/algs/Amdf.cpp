#include "core/utils/algs/Amdf.hpp"

#include <algorithm>
#include <cmath>

#include "core/utils/algs/PeachDetector.hpp"

namespace {

// The sums of the lags lag0 .. lag0 + L - 1 in one pass over the signal, each in its own
// accumulator, so that the sums do not wait on each other; every lag's sum still runs
// over i in increasing order, as the plain loop adds it.
template <int L>
void lagPass(const double* a, long long len, long long lag0, double* out) {
    double acc[L] = {};
    // Indices every lag of the pass has: i <= len - 2 - (largest lag).
    const long long common = std::max(-1LL, len - 2 - (lag0 + L - 1));
    for (long long i = 0; i <= common; ++i) {
        const double ai = a[i];
        const double* b = a + i + lag0;
        for (int l = 0; l < L; ++l) acc[l] += std::abs(ai - b[l]);
    }
    // The shorter lags go on a little further.
    for (int l = 0; l < L; ++l)
        for (long long i = common + 1; i <= len - 2 - (lag0 + l); ++i) acc[l] += std::abs(a[i] - a[i + lag0 + l]);
    for (int l = 0; l < L; ++l) out[l] = acc[l];
}

}  // namespace

AmdfResult Amdf::amdf(std::span<const double> ampl, int gap, int startI) {
    AmdfResult res;
    if (gap <= 0) return res;
    res.vect.assign(gap, 0.0);
    const long long len = static_cast<long long>(ampl.size());
    const double* a = ampl.data();
    for (int g = 0; g < gap;) {
        const long long lag = static_cast<long long>(startI) + g;
        double* out = res.vect.data() + g;
        const int left = gap - g;
        if (left >= 16) {
            lagPass<16>(a, len, lag, out);
            g += 16;
        } else if (left >= 8) {
            lagPass<8>(a, len, lag, out);
            g += 8;
        } else if (left >= 4) {
            lagPass<4>(a, len, lag, out);
            g += 4;
        } else {
            lagPass<1>(a, len, lag, out);
            g += 1;
        }
    }
    double total = 0;
    for (double d : res.vect) total += d;
    res.med = total / gap;
    return res;
}

double Amdf::find(std::span<const double> re, double refFreq, int gap) const {
    if (!(refFreq > 0) || !std::isfinite(refFreq) || gap <= 0) return 0;
    const double first = sampleRate / refFreq - gap / 2.0 + 1;
    if (!(first > 20) || first > 1e9) return 0;
    const int start = static_cast<int>(first);
    if (start <= 20) return 0;
    const AmdfResult d = amdf(re, gap, start);
    const int m = PeachDetector::findMinBasic(d.vect);
    const double vertex = PeachDetector::interpolate(d.vect, m);
    const double f = sampleRate / (start + vertex);
    return std::isfinite(f) && f > 0 ? f : 0;
}

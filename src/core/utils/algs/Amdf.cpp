#include "core/utils/algs/Amdf.hpp"

#include <algorithm>
#include <cmath>

#include "core/utils/algs/PeachDetector.hpp"

AmdfResult Amdf::amdf(std::span<const double> ampl, int gap, int startI) {
    AmdfResult res;
    if (gap <= 0) return res;
    res.vect.assign(gap, 0.0);
    const long long len = static_cast<long long>(ampl.size());
    const double* a = ampl.data();
    // kLanes lags per pass over the signal, each in its own accumulator, so that the sums
    // do not wait on each other; every lag's sum still runs over i in increasing order.
    constexpr int kLanes = 8;
    for (int g0 = 0; g0 < gap; g0 += kLanes) {
        const int lanes = std::min(kLanes, gap - g0);
        const long long lag0 = static_cast<long long>(startI) + g0;
        double acc[kLanes] = {};
        // Indices every lag of the pass has: i <= len - 2 - (largest lag).
        const long long common = std::max(-1LL, len - 2 - (lag0 + lanes - 1));
        if (lanes == kLanes) {
            for (long long i = 0; i <= common; ++i) {
                const double ai = a[i];
                const double* b = a + i + lag0;
                for (int l = 0; l < kLanes; ++l) acc[l] += std::abs(ai - b[l]);
            }
        } else {
            for (long long i = 0; i <= common; ++i)
                for (int l = 0; l < lanes; ++l) acc[l] += std::abs(a[i] - a[i + lag0 + l]);
        }
        // The shorter lags go on a little further.
        for (int l = 0; l < lanes; ++l)
            for (long long i = common + 1; i <= len - 2 - (lag0 + l); ++i) acc[l] += std::abs(a[i] - a[i + lag0 + l]);
        for (int l = 0; l < lanes; ++l) res.vect[g0 + l] = acc[l];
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

#include "core/utils/algs/Amdf.hpp"

#include <cmath>

#include "core/utils/algs/PeachDetector.hpp"

AmdfResult Amdf::amdf(std::span<const double> ampl, int gap, int startI) {
    AmdfResult res;
    if (gap <= 0) return res;
    res.vect.assign(gap, 0.0);
    const long long len = static_cast<long long>(ampl.size());
    double total = 0;
    for (int g = 0; g < gap; ++g) {
        const long long lag = startI + g;
        double d = 0;
        for (long long i = 0; i <= len - 2 - lag; ++i) d += std::abs(ampl[i] - ampl[i + lag]);
        res.vect[g] = d;
        total += d;
    }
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

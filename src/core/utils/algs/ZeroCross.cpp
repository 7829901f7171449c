/*
 * Counts sign changes over a wrapped window by comparing each neighbouring pair; four alternating
 * samples give 3 / 8 = 0.375.
 */
#include "core/utils/algs/ZeroCross.hpp"

double ZeroCross::zcr(std::span<const double> buff, int sp, int windowN) const {
    if (sp < 0 || windowN <= 0 || buff.empty()) return 0;
    const std::size_t len = buff.size();
    int changes = 0;
    for (int j = 1; j < windowN; ++j) {
        const bool prev = buff[(sp + j - 1) % len] >= 0;
        const bool cur = buff[(sp + j) % len] >= 0;
        if (prev != cur) ++changes;
    }
    return changes / (2.0 * windowN);
}

// Zero-crossing rate of a window of a ring of samples.
#pragma once

#include <span>

class ZeroCross {
public:
    // Sign changes between consecutive values at sp .. sp + windowN - 1 (positions taken
    // modulo the buffer length; >= 0 counts as positive) over 2 windowN; 0 when sp < 0.
    double zcr(std::span<const double> buff, int sp, int windowN) const;
};

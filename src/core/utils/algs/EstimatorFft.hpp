// The 8,192-point transform the detector's other estimators share (main thread only).
#pragma once

#include "core/FFT2.hpp"
#include "core/utils/SAConstants.hpp"

inline FFT2& estimatorFft() {
    static FFT2 f = [] {
        FFT2 t;
        t.init(SAConstants::LOGN);
        return t;
    }();
    return f;
}

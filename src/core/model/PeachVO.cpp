/*
 * Formats a peak's fields as one line of text, with the figures rounded.
 */
#include "core/model/PeachVO.hpp"

#include <cstdio>

std::string PeachVO::toString() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "PeachVO i=%g freq=%.6g mag=%.4g sum=%.2g width=%g", i, freq, mag, sum, width);
    return buf;
}

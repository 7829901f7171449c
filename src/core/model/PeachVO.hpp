// One detected pitch.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

class PeachVO {
public:
    double i = 0;     // lag in samples (a bin index in some estimators)
    double freq = 0;  // Hz
    double freqOrig = std::numeric_limits<double>::quiet_NaN();
    double mag = 0;
    double diffl = 0;  // lag distance to the previous candidate
    double sumDist = 0;
    double sum = 0;    // sum over the candidate's lobe
    double width = 0;  // lobe width in samples
    std::int32_t startI = 0;
    std::int32_t cropN = 0;

    PeachVO() = default;
    PeachVO(double i, double freq = 0, double mag = 0, double diffl = 0) : i(i), freq(freq), mag(mag), diffl(diffl) {}

    // Diagnostics: i, freq (6 significant digits), mag (4), sum (2), width.
    std::string toString() const;
};

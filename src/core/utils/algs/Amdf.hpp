// Pitch refinement near a known reference with the average magnitude difference
// function over a few lags around the reference period.
#pragma once

#include <span>
#include <vector>

struct AmdfResult {
    std::vector<double> vect;  // one sum per lag
    double med = 0;            // their total / gap
};

class Amdf {
public:
    explicit Amdf(int sampleRate_) : sampleRate(sampleRate_) {}

    // D(L) = sum over i in 0 .. len-2-L of |ampl[i] - ampl[i+L]| for L = startI .. startI+gap-1.
    static AmdfResult amdf(std::span<const double> ampl, int gap, int startI);

    // The refined frequency in Hz, or 0 when no search is made: a reference that is not a
    // finite positive number, or whose period leaves the first lag at 20 or below.
    double find(std::span<const double> re, double refFreq, int gap) const;

    double sampleRate;
};

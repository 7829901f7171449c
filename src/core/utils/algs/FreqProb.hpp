// A frequency with its probability, one candidate of the probabilistic YIN.
#pragma once

#include <sstream>
#include <string>

class FreqProb {
public:
    double key = 0;  // Hz
    double val = 0;  // probability

    FreqProb() = default;
    FreqProb(double key, double val) : key(key), val(val) {}

    std::string toString() const {
        std::ostringstream s;
        s << " # i " << key << ' ' << val;
        return s.str();
    }
};

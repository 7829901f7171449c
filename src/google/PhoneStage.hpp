// The native stage's size as the phone services read it: what the start-up code reported
// to the facade, else the native stage itself, else 0 x 0.
#pragma once

#include <utility>

struct PhoneStage {
    static std::pair<double, double> size();
};

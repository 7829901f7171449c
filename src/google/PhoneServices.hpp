// What the phone services read of the app around them.
#pragma once

#include <utility>

struct PhoneServices {
    // The native stage's size: what the start-up code reported to the facade, else the
    // native stage itself, else 0 x 0.
    static std::pair<double, double> stageSize();
    // Arms or disarms the app-open ads of the facade, when there are any.
    static void setAppOpenArmed(bool armed);
    // The wall clock, in ms since the epoch.
    static double now();
};

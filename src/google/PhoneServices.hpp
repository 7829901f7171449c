// What the phone services read of the app around them.
#pragma once

#include <utility>

#include "runtime/core/Loop.hpp"

struct PhoneServices {
    // The native stage's size: what the start-up code reported to the facade, else the
    // native stage itself, else 0 x 0.
    static std::pair<double, double> stageSize();
    // Arms or disarms the app-open ads of the facade, when there are any.
    static void setAppOpenArmed(bool armed);
    // The wall clock, in ms since the epoch.
    static double now();
    // Cancels a pending timer and forgets its id; nothing when none is pending, so that it
    // is safe in destructors that run at the end of the process.
    static void cancel(rt::TimerId& id);
};

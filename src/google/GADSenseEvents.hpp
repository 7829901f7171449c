// Event names of the ad mediators.
#pragma once

#include <string>

struct GADSenseEvents {
    // ObjectNativeEvent, data: the mediator's MyAdSize.
    inline static const std::string BANNER_SIZE_CHANGED = "GADSense BANNER_SIZE_CHANGED";
    // ObjectNativeEvent without data: an interstitial was dismissed (or its request failed).
    inline static const std::string INT_CLOSED = "GADSense INT_CLOSED";
    // The trailing blank is part of the name.
    inline static const std::string INT_SHOWED = "GADSenseEventsINT_SHOWED ";
};

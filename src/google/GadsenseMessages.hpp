// Outcome events of ad requests, sent as plain events on the mediator and the app-open
// controller.
#pragma once

#include <string>

struct GadsenseMessages {
    inline static const std::string INTERSTITIAL_CACHED = "INTERSTITIAL_CACHED";
    inline static const std::string APP_OPEN_CACHED = "APP_OPEN_CACHED";
    inline static const std::string APP_OPEN_FAILED = "APP_OPEN_FAILED";
    inline static const std::string APP_OPEN_CLOSED = "APP_OPEN_CLOSED";
    inline static const std::string INTERSTITIAL_FAILED = "INTERSTITIAL_FAILED";
};

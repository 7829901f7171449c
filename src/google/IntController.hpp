// Interstitial pacing: asks the ad mediator to load an interstitial so that one is ready
// for the next change of screen. Polls every 15 s and answers direct requests; backs off
// as more requests are accepted; never requests on the settings screen or while the app
// is in the background; picks the ad unit by the current screen.
//
// Times are read from the loop's monotonic clock, so a change of the device's wall clock
// neither blocks requests (a step backwards) nor lets them through early.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/core/Loop.hpp"

class IGADSense;

class IntController {
public:
    static constexpr double POLL_MS = 15000;

    IntController() = default;
    ~IntController();
    IntController(const IntController&) = delete;
    IntController& operator=(const IntController&) = delete;

    // Keeps the mediator and starts the 15 s poll for the rest of the run.
    void init(std::shared_ptr<IGADSense> adMediator);
    // Asks for an interstitial when the rules allow it.
    bool cacheInt();

    // The wait before the next request attempt for a request count.
    static double delayFor(int requestCount);
    int cashedCnt() const { return _cashedCnt; }
    double cacheDelay() const { return _cacheDelay; }

private:
    void poll();

    std::shared_ptr<IGADSense> _ads;
    int _cashedCnt = 0;
    // Loop milliseconds of the last request attempt; none before the first.
    double _lastCachedMs = 0;
    bool _attempted = false;
    double _cacheDelay = 0;
    rt::TimerId _pollTimer = 0;
};

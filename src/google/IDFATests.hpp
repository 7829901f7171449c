// A probe of the tracking-authorisation service that writes what it finds to a logger.
// Only its constructor runs in the app: the app never asks the user for tracking.
#pragma once

#include <memory>

#include "google/ILogger.hpp"
#include "runtime/core/EventDispatcher.hpp"

class IDFATests {
public:
    inline static const std::string TAG = "IDFATests";

    explicit IDFATests(std::shared_ptr<ILogger> logger);
    void getIDFA();
    void trackingEnabledTest();
    void authorisationStatus();
    void requestAuthorisation();

private:
    void log(const std::string& message) { _l->log(TAG, message); }
    std::shared_ptr<ILogger> _l;
    rt::ScopedListener _error, _status;
};

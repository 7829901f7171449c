/*
 * Asks the tracking-authorisation service for its version, advertising id, tracking flag and
 * status, and writes the answers to the logger. The platform check guards the constructor, getIDFA
 * and requestAuthorisation; the other two probes query the service without it. The scoped
 * listeners are members because their handlers use this object.
 */
#include "google/IDFATests.hpp"

#include "runtime/services/TrackingAuthorization.hpp"

using rt::services::TrackingAuthorization;

IDFATests::IDFATests(std::shared_ptr<ILogger> logger) : _l(std::move(logger)) {
    auto& t = TrackingAuthorization::instance();
    if (!t.isSupported()) return;
    log("version " + t.version());
    _error = rt::ScopedListener(t, t.addEventListener(TrackingAuthorization::ERROR, [this](rt::Event&) {
        log("error");
    }));
}

void IDFATests::getIDFA() {
    auto& t = TrackingAuthorization::instance();
    if (!t.isSupported()) return;
    log("id " + t.advertisingId() + ", limited " + (t.isTrackingEnabled() ? "false" : "true"));
}

void IDFATests::trackingEnabledTest() {
    log(std::string("tracking enabled ") + (TrackingAuthorization::instance().isTrackingEnabled() ? "true" : "false"));
}

void IDFATests::authorisationStatus() {
    log("status " + std::to_string(TrackingAuthorization::instance().authorisationStatus()));
}

void IDFATests::requestAuthorisation() {
    auto& t = TrackingAuthorization::instance();
    if (!t.isSupported()) return;
    // Listening starts before the request, so an answer given inside the call is not missed.
    _status = rt::ScopedListener(t, t.addEventListener(TrackingAuthorization::STATUS_CHANGED, [this](rt::Event& e) {
        const int* s = rt::eventData<int>(e);
        // A status of -1 in the log means that the event carried no int.
        log("status changed " + std::to_string(s ? *s : -1));
        _status.reset();
    }));
    t.requestAuthorisation();
    log("requested");
}

/*
 * Plays the tracking question from a script: a request may change the status after a delay, and
 * the advertising ID and enabled flag follow that status.
 */
#include "runtime/services/TrackingAuthorization.hpp"

namespace rt::services {

std::string TrackingAuthorization::version() {
    log().add("version");
    return "stand-in 1.0";
}

int TrackingAuthorization::authorisationStatus() {
    log().add("authorisationStatus", {arg("status", status_)});
    return status_;
}

void TrackingAuthorization::requestAuthorisation() {
    log().add("requestAuthorisation");
    // A request with no scripted answer stays open and raises no event.
    const Answer a = script().next("request", {Outcome::Never, 0});
    if (a.outcome != Outcome::Agree && a.outcome != Outcome::Refuse) return;
    answerLater(a, [this, a] {
        // Set before the event goes out, so a listener that asks for the status gets the new one.
        status_ = a.outcome == Outcome::Agree ? AUTHORIZED : DENIED;
        DataEvent e(STATUS_CHANGED, status_);
        dispatchEvent(e);
    });
}

std::string TrackingAuthorization::advertisingId() {
    log().add("advertisingId");
    return status_ == AUTHORIZED ? "00000000-0000-0000-0000-000000000001" : "00000000-0000-0000-0000-000000000000";
}

bool TrackingAuthorization::isTrackingEnabled() {
    log().add("isTrackingEnabled");
    return status_ == AUTHORIZED;
}

}  // namespace rt::services

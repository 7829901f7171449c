// Stand-in for the phone's tracking-authorisation service. Script key "request": agree or
// refuse is the user's answer after the delay; never leaves the question open.
#pragma once

#include <string>

#include "runtime/core/EventDispatcher.hpp"
#include "runtime/services/StandIn.hpp"

namespace rt::services {

class TrackingAuthorization : public StandIn, public EventDispatcher, public SingleStandIn<TrackingAuthorization> {
public:
    static constexpr const char* ERROR = "error";
    // Data: the new status as an int.
    static constexpr const char* STATUS_CHANGED = "statusChanged";
    static constexpr int NOT_DETERMINED = 0, RESTRICTED = 1, DENIED = 2, AUTHORIZED = 3;

    std::string version();
    int authorisationStatus();
    void requestAuthorisation();
    std::string advertisingId();
    bool isTrackingEnabled();

    // The simulated device.
    void setStatus(int s) { status_ = s; }

private:
    friend class SingleStandIn<TrackingAuthorization>;
    TrackingAuthorization() = default;
    int status_ = NOT_DETERMINED;
};

}  // namespace rt::services

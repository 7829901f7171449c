// Stand-in for the call that brings the app back in front of a full-screen ad's activity.
#pragma once

#include "runtime/services/StandIn.hpp"

namespace rt::services {

class BringToForeground : public StandIn, public SingleStandIn<BringToForeground> {
public:
    void bringToFront() { log().add("bringToFront"); }

private:
    friend class SingleStandIn<BringToForeground>;
    BringToForeground() = default;
};

}  // namespace rt::services

// Stand-in for the phone's analytics service. Script keys: "initialise" and
// "enableCollection" (fill: the call gives true; failure: false). Logged events are kept
// in `events` with their parameters and loop time.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/services/StandIn.hpp"

namespace rt::services {

class Analytics : public StandIn, public SingleStandIn<Analytics> {
public:
    struct LoggedEvent {
        std::string name;
        std::map<std::string, std::string> params;
        double timeMs = 0;
    };

    bool initialiseApp();
    bool setCollectionEnabled(bool enabled);
    bool collectionEnabled() const { return collecting_; }
    std::map<std::string, std::string> options();
    // Kept only while collection is enabled, as the real service drops them otherwise.
    bool logEvent(const std::string& name, const std::map<std::string, std::string>& params);
    void setUserId(const std::string& id);
    void setUserProperty(const std::string& name, const std::string& value);

    std::vector<LoggedEvent> events;

private:
    friend class SingleStandIn<Analytics>;
    Analytics() = default;
    bool collecting_ = false;
};

}  // namespace rt::services

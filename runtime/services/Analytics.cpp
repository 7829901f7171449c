/*
 * Records analytics calls in the call log and keeps events in memory, with the flag collecting_
 * deciding whether an event is kept or dropped.
 */
#include "runtime/services/Analytics.hpp"

namespace rt::services {

bool Analytics::initialiseApp() {
    log().add("initialiseApp");
    return script().next("initialise").outcome == Outcome::Fill;
}

bool Analytics::setCollectionEnabled(bool enabled) {
    log().add("setCollectionEnabled", {arg("enabled", enabled)});
    const bool ok = script().next("enableCollection").outcome == Outcome::Fill;
    // A scripted answer other than fill leaves the flag as it was, so a failed attempt to disable
    // keeps collection on.
    if (ok) collecting_ = enabled;
    return ok;
}

std::map<std::string, std::string> Analytics::options() {
    log().add("options");
    return {{"projectId", "stand-in"}};
}

bool Analytics::logEvent(const std::string& name, const std::map<std::string, std::string>& params) {
    std::vector<std::string> args{name};
    for (const auto& [k, v] : params) args.push_back(k + "=" + v);
    // Logged before the collection check, so a dropped event still appears in the call log.
    log().add("logEvent", args);
    if (!collecting_) return false;
    events.push_back({name, params, Loop::main().nowMsExact()});
    return true;
}

void Analytics::setUserId(const std::string& id) { log().add("setUserId", {id}); }

void Analytics::setUserProperty(const std::string& name, const std::string& value) {
    log().add("setUserProperty", {name, value});
}

}  // namespace rt::services

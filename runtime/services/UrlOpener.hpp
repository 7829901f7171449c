// Stand-in for the system's "open this address" (the browser or the app store). Every
// request is logged with its address; nothing is opened on this machine.
#pragma once

#include <string>

#include "runtime/services/StandIn.hpp"

namespace rt::services {

class UrlOpener : public StandIn, public SingleStandIn<UrlOpener> {
public:
    void open(const std::string& url) { log().add("open", {url}); }

private:
    friend class SingleStandIn<UrlOpener>;
    UrlOpener() = default;
};

}  // namespace rt::services

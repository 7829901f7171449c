/*
 * Keeps one process-wide platform description, filled from the system on first use and replaceable
 * at run time, which the platform checks read.
 */
#include "core/utils/Utils.hpp"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>

namespace {

struct Platform {
    std::string version;
    std::string os;
};

Platform realPlatform() {
    utsname u{};
    std::string os = uname(&u) == 0 ? u.sysname : "Linux";
    return {"LNX 1,0,0,0", os};
}

Platform& platform() {
    static Platform p = realPlatform();
    return p;
}

}  // namespace

// The reference points into the shared description, so a later setPlatform or resetPlatform
// changes the text behind it.
const std::string& Utils::runtimeVersion() {
    return platform().version;
}
const std::string& Utils::osName() {
    return platform().os;
}

void Utils::setPlatform(std::string runtimeVersion, std::string osName) {
    platform() = {std::move(runtimeVersion), std::move(osName)};
}

void Utils::resetPlatform() {
    platform() = realPlatform();
}

bool Utils::isWinCheck() {
    std::string lower = osName();
    // Taking unsigned char matters because tolower is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("windows") != std::string::npos;
}

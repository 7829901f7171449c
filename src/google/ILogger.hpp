// Where the tracking probe writes its lines.
#pragma once

#include <string>

class ILogger {
public:
    virtual ~ILogger() = default;
    virtual void log(const std::string& tag, const std::string& message) = 0;
};

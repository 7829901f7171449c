// The app's logger: it keeps nothing.
#pragma once

#include "google/ILogger.hpp"

class Logger : public ILogger {
public:
    void log(const std::string&, const std::string&) override {}
};

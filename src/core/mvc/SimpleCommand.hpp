#pragma once

#include <any>

// A command run by sendCommand; the base does nothing.
class SimpleCommand {
public:
    virtual ~SimpleCommand() = default;
    virtual void execute(const std::any& data) { (void)data; }
};

// The event of every facade notification, and of the settings store and display
// components: a name, a data object and a bubbles flag.
#pragma once

#include <any>
#include <string>

#include "runtime/core/Event.hpp"

class ObjectEvent : public rt::Event {
public:
    explicit ObjectEvent(std::string type, std::any data = {}, bool bubbles = false)
        : rt::Event(std::move(type), bubbles) {
        data_ = std::move(data);
    }
};

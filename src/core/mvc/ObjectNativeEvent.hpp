// The data-carrying event of the services that live on native objects (microphone, ads).
// Not cancelable; the data is read-only.
#pragma once

#include <any>
#include <string>

#include "runtime/core/Event.hpp"

class ObjectNativeEvent : public rt::Event {
public:
    explicit ObjectNativeEvent(std::string type, std::any data = {}, bool bubbles = false)
        : rt::Event(std::move(type), bubbles, false) {
        data_ = std::move(data);
    }
};

// Events with string types, delivered synchronously by EventDispatcher.
#pragma once

#include <any>
#include <string>
#include <utility>

namespace rt {

class EventDispatcher;

class Event {
public:
    enum class Phase { None, AtTarget, Bubbling };

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }

    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    Phase eventPhase() const { return phase_; }

    // Later dispatchers on the bubbling path are skipped; the rest of the current one run.
    void stopPropagation() { stopped_ = true; }
    // The remaining listeners of the current dispatcher are skipped too.
    void stopImmediatePropagation() { stopped_ = stoppedImmediate_ = true; }
    // Only cancelable events can have their default action prevented.
    void preventDefault() {
        if (cancelable_) prevented_ = true;
    }
    bool isDefaultPrevented() const { return prevented_; }
    bool isPropagationStopped() const { return stopped_; }
    bool isImmediatePropagationStopped() const { return stoppedImmediate_; }

    // The payload. Subclasses that keep it read-only expose their own accessor.
    const std::any& data() const { return data_; }

protected:
    std::any data_;

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    bool cancelable_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    Phase phase_ = Phase::None;
    bool stopped_ = false;
    bool stoppedImmediate_ = false;
    bool prevented_ = false;
};

// An event with a data object that its listeners may replace.
class DataEvent : public Event {
public:
    explicit DataEvent(std::string type, std::any data = {}, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {
        data_ = std::move(data);
    }
    void setData(std::any d) { data_ = std::move(d); }
};

// Reads a payload of type T, or nullptr when the event carries none or another type.
template <class T>
const T* eventData(const Event& e) {
    return std::any_cast<T>(&e.data());
}

}  // namespace rt

// Synchronous event dispatch with priorities, weak listeners, bubbling along a parent
// chain and safe add/remove while a dispatch is running.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/Event.hpp"

namespace rt {

using ListenerId = std::uint64_t;

class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Higher priorities run first; equal priorities run in the order they were added.
    ListenerId addEventListener(const std::string& type, Listener fn, int priority = 0);
    // A weak listener: called only while `owner` is alive, dropped once it is gone.
    ListenerId addEventListener(const std::string& type, Listener fn, int priority, std::weak_ptr<void> owner);

    // Removing an unknown id does nothing. A listener removed during a dispatch is not
    // called for the rest of that dispatch.
    void removeEventListener(ListenerId id);
    void removeEventListeners(const std::string& type);
    void removeAllEventListeners();

    bool hasEventListener(const std::string& type) const;
    // True when this dispatcher or one of its bubbling parents listens for `type`.
    bool willTrigger(const std::string& type) const;

    // Delivers the event to this dispatcher's listeners and, when it bubbles, to the
    // parents' listeners in turn. Returns false when the default was prevented.
    bool dispatchEvent(Event& event);
    // Convenience: dispatches a plain event of this type.
    bool dispatchEvent(const std::string& type, bool bubbles = false);

    // The next dispatcher on the bubbling path; display objects return their parent.
    virtual EventDispatcher* eventParent() const { return nullptr; }

private:
    struct Entry {
        ListenerId id;
        int priority;
        std::uint64_t order;
        Listener fn;
        bool weak = false;
        std::weak_ptr<void> owner;
        bool removed = false;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    void deliver(Event& event);
    ListenerId add(const std::string& type, Listener fn, int priority, bool weak, std::weak_ptr<void> owner);

    std::unordered_map<std::string, List> listeners_;
    std::uint64_t order_ = 0;
    // Guards against use after this dispatcher is destroyed from inside its own listener.
    std::shared_ptr<bool> alive_;
    friend class ScopedListener;
};

// Removes a listener when destroyed: for owners that must not be called back after they die.
class ScopedListener {
public:
    ScopedListener() = default;
    ScopedListener(EventDispatcher& d, ListenerId id);
    ScopedListener(ScopedListener&& o) noexcept;
    ScopedListener& operator=(ScopedListener&& o) noexcept;
    ~ScopedListener();
    void reset();

private:
    EventDispatcher* d_ = nullptr;
    std::weak_ptr<bool> alive_;
    ListenerId id_ = 0;
};

}  // namespace rt

/*
 * Keeps listeners in one priority-ordered list per event type and calls them synchronously. A
 * dispatch fixes the chain of parents first, then delivers to a copy of each dispatcher's list in
 * turn. The copies share their entries with the live lists, so the removed flag that every removal
 * sets also reaches a dispatch already under way. A second shared flag, alive_, tells a running
 * dispatch and ScopedListener that a dispatcher has been destroyed.
 */
#include "runtime/core/EventDispatcher.hpp"

#include <algorithm>
#include <atomic>

namespace rt {

namespace {
// Shared by all dispatchers, so an id passed to the wrong one matches nothing. Counting from 1
// leaves 0 for an empty ScopedListener.
std::atomic<ListenerId> g_nextId{1};
}

EventDispatcher::EventDispatcher() : alive_(std::make_shared<bool>(true)) {}

EventDispatcher::~EventDispatcher() {
    *alive_ = false;
    // A delivery further up the call stack may still hold these entries in its snapshot.
    for (auto& [t, list] : listeners_)
        for (auto& e : list) e->removed = true;
}

ListenerId EventDispatcher::add(const std::string& type, Listener fn, int priority, bool weak,
                                std::weak_ptr<void> owner) {
    auto e = std::make_shared<Entry>();
    e->id = g_nextId++;
    e->priority = priority;
    e->order = order_++;
    e->fn = std::move(fn);
    // Kept as a flag because an empty owner also reads as expired: without it, a plain listener
    // would look like a dead weak one.
    e->weak = weak;
    e->owner = std::move(owner);
    auto& list = listeners_[type];
    // Insert after every entry of higher or equal priority: stable by insertion order.
    auto pos = std::find_if(list.begin(), list.end(), [&](auto& x) { return x->priority < priority; });
    // With priorities 5, 0, 0 in the list, a new 3 goes before the first 0 and a new 0 goes at the
    // end.
    list.insert(pos, e);
    return e->id;
}

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener fn, int priority) {
    return add(type, std::move(fn), priority, false, {});
}

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener fn, int priority,
                                             std::weak_ptr<void> owner) {
    return add(type, std::move(fn), priority, true, std::move(owner));
}

void EventDispatcher::removeEventListener(ListenerId id) {
    for (auto& [t, list] : listeners_) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                // Only the list's reference goes. A snapshot keeps the entry alive, so a listener
                // can remove itself without destroying the function it is running in.
                list.erase(it);
                return;
            }
        }
    }
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    for (auto& e : it->second) e->removed = true;
    listeners_.erase(it);
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& [t, list] : listeners_)
        for (auto& e : list) e->removed = true;
    listeners_.clear();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return false;
    // Expired weak entries stay in the list until a delivery sweeps them, so they are left out
    // here.
    return std::any_of(it->second.begin(), it->second.end(),
                       [](auto& e) { return !e->removed && (!e->weak || !e->owner.expired()); });
}

bool EventDispatcher::willTrigger(const std::string& type) const {
    for (const EventDispatcher* d = this; d; d = d->eventParent())
        if (d->hasEventListener(type)) return true;
    return false;
}

void EventDispatcher::deliver(Event& event) {
    auto it = listeners_.find(event.type());
    if (it == listeners_.end()) return;
    // Snapshot: listeners added now wait for the next dispatch; removed ones are skipped.
    List snapshot = it->second;
    // A local reference to the flag, because the member itself is gone if a listener destroys this
    // dispatcher.
    auto alive = alive_;
    bool sawExpired = false;
    for (auto& e : snapshot) {
        if (e->removed) continue;
        if (e->weak) {
            // Holding the lock keeps the owner alive for the whole call, even if the listener
            // drops the last other reference to it.
            auto owner = e->owner.lock();
            if (!owner) {
                sawExpired = true;
                continue;
            }
            e->fn(event);
        } else {
            e->fn(event);
        }
        // From here on, nothing may touch listeners_ once the dispatcher is gone; the snapshot is
        // local and still valid.
        if (!*alive) return;
        if (event.stoppedImmediate_) break;
    }
    if (sawExpired) {
        // Looked up again because a listener may have added types or removed this one, which can
        // invalidate the earlier iterator.
        auto jt = listeners_.find(event.type());
        if (jt != listeners_.end()) {
            auto& list = jt->second;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [](auto& e) {
                                          if (e->weak && e->owner.expired()) {
                                              e->removed = true;
                                              return true;
                                          }
                                          return false;
                                      }),
                       list.end());
        }
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    // Cleared so that an event stopped in an earlier dispatch can be delivered again.
    event.stopped_ = event.stoppedImmediate_ = false;
    event.phase_ = Event::Phase::AtTarget;
    event.currentTarget_ = this;
    // Collect the path first so that re-parenting inside a listener does not change it.
    std::vector<EventDispatcher*> path;
    if (event.bubbles())
        for (auto* p = eventParent(); p; p = p->eventParent()) path.push_back(p);
    // The path holds raw pointers, so each parent's flag is watched to learn whether a listener
    // destroyed it.
    std::vector<std::weak_ptr<bool>> alive;
    for (auto* p : path) alive.push_back(p->alive_);

    deliver(event);
    for (size_t i = 0; i < path.size() && !event.stopped_; ++i) {
        auto a = alive[i].lock();
        // A destroyed parent ends the bubbling there, even when dispatchers further along the path
        // still exist.
        if (!a || !*a) break;
        event.phase_ = Event::Phase::Bubbling;
        event.currentTarget_ = path[i];
        path[i]->deliver(event);
    }
    // Only the event and locals are used after the deliveries, since a listener may have destroyed
    // this dispatcher.
    event.phase_ = Event::Phase::None;
    event.currentTarget_ = nullptr;
    return !event.prevented_;
}

bool EventDispatcher::dispatchEvent(const std::string& type, bool bubbles) {
    Event e(type, bubbles);
    return dispatchEvent(e);
}

ScopedListener::ScopedListener(EventDispatcher& d, ListenerId id) : d_(&d), alive_(d.alive_), id_(id) {}
ScopedListener::ScopedListener(ScopedListener&& o) noexcept : d_(o.d_), alive_(std::move(o.alive_)), id_(o.id_) {
    o.d_ = nullptr;
}
ScopedListener& ScopedListener::operator=(ScopedListener&& o) noexcept {
    if (this != &o) {
        // The listener held so far is removed from its dispatcher before the other one is taken
        // over.
        reset();
        d_ = o.d_;
        alive_ = std::move(o.alive_);
        id_ = o.id_;
        o.d_ = nullptr;
    }
    return *this;
}
ScopedListener::~ScopedListener() { reset(); }
// Does nothing when empty, moved from or already reset, or when the dispatcher has been destroyed,
// so repeated calls are harmless.
void ScopedListener::reset() {
    auto a = alive_.lock();
    if (d_ && a && *a) d_->removeEventListener(id_);
    d_ = nullptr;
}

}  // namespace rt

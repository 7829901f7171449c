/*
 * Checks the order in which rt::EventDispatcher calls its listeners, and how dispatch behaves when
 * listeners are removed, stop the event, or lose their owner or dispatcher. Listeners leave a
 * trace in locals captured by reference, and the test compares that trace with the calls it
 * expects. Each test builds its own dispatchers, so nothing carries over between tests. Bubbling
 * needs parent links, which a small derived type supplies.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventDispatcher.hpp"

using rt::Event;
using rt::EventDispatcher;

TEST(EventDispatcher, PrioritiesThenInsertionOrder) {
    EventDispatcher d;
    std::string log;
    d.addEventListener("x", [&](Event&) { log += "a"; });
    // Priority 5 beats the default, so "b" and "d" run first in the order they were added, then
    // "a" and "c".
    d.addEventListener("x", [&](Event&) { log += "b"; }, 5);
    d.addEventListener("x", [&](Event&) { log += "c"; });
    d.addEventListener("x", [&](Event&) { log += "d"; }, 5);
    d.addEventListener("y", [&](Event&) { log += "!"; });
    d.dispatchEvent("x");
    EXPECT_EQ(log, "bdac");
}

TEST(EventDispatcher, RemovalDuringDispatch) {
    EventDispatcher d;
    std::string log;
    // Declared ahead of the listeners because the first lambda reads both ids by reference when it
    // runs, after they have been assigned.
    rt::ListenerId self = 0, other = 0;
    self = d.addEventListener("x", [&](Event&) {
        log += "s";
        d.removeEventListener(self);
        d.removeEventListener(other);
    });
    other = d.addEventListener("x", [&](Event&) { log += "o"; });
    d.addEventListener("x", [&](Event&) {
        log += "t";
        d.addEventListener("x", [&](Event&) { log += "n"; });  // waits for the next dispatch
    });
    d.dispatchEvent("x");
    EXPECT_EQ(log, "st");
    log.clear();
    // Both removed listeners stay gone. "t" adds a second "n" here, but only the "n" from the
    // first dispatch runs, hence "tn".
    d.dispatchEvent("x");
    EXPECT_EQ(log, "tn");
}

TEST(EventDispatcher, StopImmediateAndPreventDefault) {
    EventDispatcher d;
    std::string log;
    d.addEventListener("k", [&](Event& e) {
        log += "1";
        e.preventDefault();
        e.stopImmediatePropagation();
    }, 1);
    d.addEventListener("k", [&](Event&) { log += "2"; });
    Event cancelable("k", false, true);
    EXPECT_FALSE(d.dispatchEvent(cancelable));
    Event plain("k");
    EXPECT_TRUE(d.dispatchEvent(plain));  // not cancelable: preventDefault has no effect
    // One "1" from each of the two dispatches; "2" is cut off both times.
    EXPECT_EQ(log, "11");
}

namespace {
struct Node : EventDispatcher {
    Node* parent = nullptr;
    // A null parent ends the bubbling path, as at the root.
    EventDispatcher* eventParent() const override { return parent; }
};
}  // namespace

TEST(EventDispatcher, BubblesAlongParentsUntilStopped) {
    Node root, mid, leaf;
    mid.parent = &root;
    leaf.parent = &mid;
    std::vector<std::string> seen;
    leaf.addEventListener("b", [&](Event& e) { seen.push_back(e.target() == &leaf ? "leaf@target" : "?"); });
    mid.addEventListener("b", [&](Event& e) {
        seen.push_back(e.currentTarget() == &mid && e.eventPhase() == Event::Phase::Bubbling ? "mid" : "?");
    });
    root.addEventListener("b", [&](Event&) { seen.push_back("root"); });
    leaf.dispatchEvent("b", true);
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf@target", "mid", "root"}));

    seen.clear();
    leaf.dispatchEvent("b", false);
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf@target"}));

    seen.clear();
    // Added after the listener that records "mid", at the same priority, so "mid" is still seen
    // and only the root is cut off.
    mid.addEventListener("b", [&](Event& e) { e.stopPropagation(); });
    leaf.dispatchEvent("b", true);
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf@target", "mid"}));
}

TEST(EventDispatcher, WeakListenerDiesWithOwner) {
    EventDispatcher d;
    int calls = 0;
    auto owner = std::make_shared<int>(0);
    d.addEventListener("x", [&](Event&) { ++calls; }, 0, owner);
    d.dispatchEvent("x");
    owner.reset();
    EXPECT_FALSE(d.hasEventListener("x"));
    d.dispatchEvent("x");
    EXPECT_EQ(calls, 1);
}

TEST(EventDispatcher, ScopedListenerAndDataEvent) {
    auto d = std::make_unique<EventDispatcher>();
    int got = 0;
    {
        rt::ScopedListener l(*d, d->addEventListener("v", [&](Event& e) { got = *rt::eventData<int>(e); }));
        rt::DataEvent e("v", 42);
        d->dispatchEvent(e);
    }
    rt::DataEvent e2("v", 7);
    // The scoped listener went with the block above, so 7 never reaches `got`.
    d->dispatchEvent(e2);
    EXPECT_EQ(got, 42);
    // A scoped listener that outlives its dispatcher does nothing when it goes.
    rt::ScopedListener late(*d, d->addEventListener("v", [](Event&) {}));
    d.reset();
}

TEST(EventDispatcher, DispatcherDestroyedByItsOwnListener) {
    auto d = std::make_unique<EventDispatcher>();
    int after = 0;
    // Frees the dispatcher while its own dispatchEvent is still running; the second listener must
    // then not be called.
    d->addEventListener("x", [&](Event&) { d.reset(); });
    d->addEventListener("x", [&](Event&) { ++after; });
    d->dispatchEvent("x");
    EXPECT_EQ(after, 0);
}

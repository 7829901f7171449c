// Periodic and counted callbacks run from the display's frame event. Periods are
// measured on the app's millisecond clock, not in frames: late frames are not caught
// up, so a period drifts by up to one frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "runtime/core/EventDispatcher.hpp"

class MyUpdater {
public:
    // The stage's per-frame event.
    inline static const std::string ENTER_FRAME = "enterFrame";
    using Callback = std::function<void(double elapsedMs)>;
    // Identifies a callback: one entry per key (callers pass themselves, `this`).
    using Key = const void*;

    static MyUpdater& inst();

    // Moves the scheduler to `stage` and runs on its frames from now on.
    void start(rt::EventDispatcher* stage);
    // Leaves the stage; filed callbacks stay filed.
    void stop();

    // Files a callback with a period and a run count (-1 without end); filing the same
    // key again replaces its entry, so its period starts again.
    void addHandler(Key key, Callback fn, double delayMs, int times = -1);
    void addHandler(Key key, std::function<void()> fn, double delayMs, int times = -1);
    void removeHandler(Key key);
    bool hasHandler(Key key) const { return handlers_.count(key) != 0; }

    // Stops and forgets every callback (tests).
    void resetForTests();

private:
    struct Entry {
        Callback fn;
        double delay;
        std::int64_t lastRun;
        int times;
        std::uint64_t generation;
    };
    void onFrame();

    rt::EventDispatcher* stage_ = nullptr;
    rt::ScopedListener frameListener_;
    std::map<Key, Entry> handlers_;
    std::uint64_t generation_ = 0;
};

// The app's one loop and its one clock. Everything the app does runs here, one callback
// at a time: timers, display frames, device blocks and work posted from other threads.
//
// The clock is real in the app and virtual in tests: on the virtual clock `runFor(ms)`
// fires, in time order, everything due in that span, as fast as the CPU allows.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <vector>

namespace rt {

using TimerId = std::uint64_t;

// Waits for and delivers platform input (window, touch, keys) between loop steps. The
// display layer installs one backed by SDL; without one the loop sleeps.
class PlatformPump {
public:
    virtual ~PlatformPump() = default;
    // Deliver pending input; wait at most `timeoutMs` for some when nothing is pending.
    virtual void pump(int timeoutMs) = 0;
    // Called from any thread to cut a wait short.
    virtual void wake() = 0;
};

class Loop {
public:
    enum class Clock { Real, Virtual };

    static Loop& main();

    // Resets the loop to a fresh state on the given clock: no timers, time zero. Tests
    // call it in their set-up; the app calls it once with the real clock.
    void reset(Clock clock);
    Clock clock() const { return clock_; }
    bool isVirtual() const { return clock_ == Clock::Virtual; }

    // Microseconds since start, the loop's time base.
    std::int64_t nowUs() const;
    // Milliseconds since start (the app's getTimer()).
    std::int64_t nowMs() const { return nowUs() / 1000; }
    double nowMsExact() const { return nowUs() / 1000.0; }
    // Milliseconds since the epoch. On the virtual clock it starts at the value given to
    // setVirtualEpochMs (default 2026-01-01T00:00:00Z) and advances with the loop.
    double wallClockMs() const;
    void setVirtualEpochMs(double ms) { virtualEpochMs_ = ms; }

    // One-shot and repeating timers. A repeating timer's n-th run is due at
    // start + n * period, so it does not drift. Cancelling an unknown id does nothing.
    // A delay or period too long for the microsecond clock (about 292,000 years, or
    // infinite) means never: the timer stays pending until cancelled.
    TimerId setTimeout(double ms, std::function<void()> fn);
    TimerId setInterval(double ms, std::function<void()> fn);
    // Due at an absolute loop time in microseconds (device sources pace themselves so).
    TimerId setTimerAtUs(std::int64_t dueUs, std::function<void()> fn);
    void cancel(TimerId id);
    bool isPending(TimerId id) const;

    // Frame callbacks run 60 times per second while any is registered.
    TimerId addFrameCallback(std::function<void()> fn);
    void removeFrameCallback(TimerId id);
    static constexpr int kFramesPerSecond = 60;

    // Thread-safe: runs `fn` on the loop as soon as possible.
    void post(std::function<void()> fn);

    // Runs for `ms` of loop time: on the virtual clock that is instantaneous in wall time.
    void runFor(double ms);
    // Runs until quit() (real clock), or until nothing is left to do (virtual clock).
    void run();
    void quit();
    bool quitRequested() const { return quit_; }
    // Safe in a signal handler: the running run() or runFor() returns within one wait
    // (at most 50 ms on the real clock, the next step on the virtual one), and later
    // runs return at once until reset().
    static void requestStop();
    static bool stopRequested();

    // Installed and cleared on the loop's thread. Once setPump returns, no post() from
    // another thread is still waking the previous pump, so its owner may destroy it.
    void setPump(PlatformPump* pump);
    PlatformPump* pump() const { return pump_.load(); }

    // Seedable uniform random source in [0, 1). reset() seeds it: with a fixed seed on
    // the virtual clock, from the system's entropy on the real one.
    double random();
    void seedRandom(std::uint64_t seed) { rng_.seed(seed); }

private:
    Loop();
    struct Timer {
        std::function<void()> fn;
        double periodUs = 0;  // 0 for one-shot
        std::int64_t startUs = 0;
        std::uint64_t runs = 0;
    };
    using Key = std::pair<std::int64_t, std::uint64_t>;  // due time, sequence

    TimerId schedule(std::int64_t dueUs, double periodUs, std::function<void()> fn);
    void runFrames();
    // Runs posted work and every timer due at or before `untilUs`; returns false when
    // nothing was due.
    bool step(std::int64_t untilUs);
    void runPosted();
    std::int64_t realNowUs() const;
    std::int64_t nextDueUs() const;

    Clock clock_ = Clock::Real;
    std::chrono::steady_clock::time_point realStart_;
    std::int64_t virtualNowUs_ = 0;
    double virtualEpochMs_ = 1767225600000.0;
    std::map<Key, TimerId> queue_;
    std::map<TimerId, std::pair<Key, Timer>> timers_;
    std::uint64_t seq_ = 0;
    TimerId nextId_ = 1;
    TimerId frameTimer_ = 0;
    std::map<TimerId, std::function<void()>> frames_;

    std::mutex postMutex_;
    std::condition_variable postCv_;
    std::vector<std::function<void()>> posted_;
    bool quit_ = false;
    std::atomic<PlatformPump*> pump_{nullptr};
    static constexpr std::uint64_t kVirtualSeed = 20334;
    std::mt19937_64 rng_{kVirtualSeed};
};

}  // namespace rt

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

#include "runtime/core/Loop.hpp"

using rt::Loop;

TEST(Loop, TimersFireInTimeOrderOnTheVirtualClock) {
    auto& loop = Loop::main();
    std::vector<std::pair<int, std::int64_t>> fired;
    loop.setTimeout(40, [&] { fired.push_back({40, loop.nowMs()}); });
    loop.setTimeout(30, [&] {
        fired.push_back({30, loop.nowMs()});
        loop.setTimeout(5, [&] { fired.push_back({35, loop.nowMs()}); });
    });
    auto cancelled = loop.setTimeout(20, [&] { fired.push_back({20, loop.nowMs()}); });
    loop.cancel(cancelled);
    loop.cancel(9999);  // unknown id: nothing happens
    loop.runFor(100);
    EXPECT_EQ(fired, (std::vector<std::pair<int, std::int64_t>>{{30, 30}, {35, 35}, {40, 40}}));
    EXPECT_EQ(loop.nowMs(), 100);
}

TEST(Loop, IntervalsDoNotDriftAndCanCancelThemselves) {
    auto& loop = Loop::main();
    std::vector<std::int64_t> at;
    rt::TimerId id = 0;
    id = loop.setInterval(15, [&] {
        at.push_back(loop.nowMs());
        if (at.size() == 4) loop.cancel(id);
    });
    loop.runFor(1000);
    EXPECT_EQ(at, (std::vector<std::int64_t>{15, 30, 45, 60}));
    EXPECT_FALSE(loop.isPending(id));
}

TEST(Loop, FramesRunSixtyTimesASecond) {
    auto& loop = Loop::main();
    int frames = 0;
    auto id = loop.addFrameCallback([&] { ++frames; });
    loop.runFor(1000);
    EXPECT_EQ(frames, 60);
    loop.removeFrameCallback(id);
    loop.runFor(1000);
    EXPECT_EQ(frames, 60);
}

TEST(Loop, FrameCallbackRemovingItselfAndAnother) {
    auto& loop = Loop::main();
    int a = 0, b = 0;
    rt::TimerId ia = 0, ib = 0;
    ia = loop.addFrameCallback([&] {
        ++a;
        loop.removeFrameCallback(ia);
        loop.removeFrameCallback(ib);
    });
    ib = loop.addFrameCallback([&] { ++b; });
    loop.runFor(100);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST(Loop, PostFromAnotherThreadRunsOnTheLoop) {
    auto& loop = Loop::main();
    auto mainId = std::this_thread::get_id();
    bool ran = false;
    std::thread t([&] { loop.post([&] { ran = std::this_thread::get_id() == mainId; }); });
    t.join();
    loop.runFor(1);
    EXPECT_TRUE(ran);
}

// The display clears the pump when it shuts down while device threads keep posting: once
// setPump returns, the old pump is never woken again (its owner is about to destroy it).
TEST(Loop, PostNeverWakesAPumpAfterItIsCleared) {
    struct CountingPump : rt::PlatformPump {
        std::atomic<bool> installed{false};
        std::atomic<int> wakes{0}, lateWakes{0};
        void pump(int) override {}
        void wake() override {
            ++wakes;
            if (!installed) ++lateWakes;
        }
    };
    auto& loop = Loop::main();
    CountingPump pumps[2];
    std::atomic<bool> stop{false}, posting{false};
    std::thread poster([&] {
        while (!stop) {
            loop.post([] {});
            posting = true;
        }
    });
    while (!posting) std::this_thread::yield();
    for (int i = 0; i < 1'000'000 && pumps[0].wakes + pumps[1].wakes < 5000; ++i) {
        auto& p = pumps[i % 2];
        p.installed = true;
        loop.setPump(&p);
        loop.setPump(nullptr);
        p.installed = false;
        if (i % 256 == 0) loop.runFor(0);  // keep the posted list short
    }
    stop = true;
    poster.join();
    loop.runFor(0);
    EXPECT_GT(pumps[0].wakes + pumps[1].wakes, 0);
    EXPECT_EQ(pumps[0].lateWakes + pumps[1].lateWakes, 0);
}

// Delays too long for the microsecond clock mean never; they used to overflow and fire at
// once. Such timers stay pending and cancellable, and an endless run does not fire them.
TEST(Loop, TimersTooLongForTheClockNeverFire) {
    auto& loop = Loop::main();
    const double inf = std::numeric_limits<double>::infinity();
    int fired = 0;
    std::vector<rt::TimerId> ids;
    for (double ms : {1e16, 1e300, inf}) {
        ids.push_back(loop.setTimeout(ms, [&] { ++fired; }));
        ids.push_back(loop.setInterval(ms, [&] { ++fired; }));
    }
    bool soon = false;
    loop.setTimeout(10, [&] { soon = true; });
    loop.runFor(1e12);  // about 32 years
    EXPECT_TRUE(soon);
    loop.run();
    loop.runFor(inf);
    EXPECT_EQ(fired, 0);
    for (auto id : ids) EXPECT_TRUE(loop.isPending(id));
    loop.cancel(ids[0]);
    EXPECT_FALSE(loop.isPending(ids[0]));

    // A long interval that fits still fires on time, and a late start does not overflow.
    loop.reset(Loop::Clock::Virtual);
    std::vector<std::int64_t> at;
    loop.setInterval(1e12, [&] { at.push_back(loop.nowMs()); });
    loop.runFor(3.5e12);
    EXPECT_EQ(at, (std::vector<std::int64_t>{1'000'000'000'000, 2'000'000'000'000, 3'000'000'000'000}));
}

TEST(Loop, WallClockAdvancesWithVirtualTimeAndRandomIsSeedable) {
    auto& loop = Loop::main();
    double w0 = loop.wallClockMs();
    loop.runFor(2500);
    EXPECT_DOUBLE_EQ(loop.wallClockMs() - w0, 2500);
    loop.seedRandom(7);
    double r1 = loop.random();
    loop.seedRandom(7);
    EXPECT_EQ(loop.random(), r1);
    EXPECT_GE(r1, 0.0);
    EXPECT_LT(r1, 1.0);
}

// A start on the real clock (the app in a window) draws a sequence of its own; starts on
// the virtual clock (headless runs, tests) all draw the same one.
TEST(Loop, RealClockStartsDrawAfreshWhileVirtualStartsRepeat) {
    auto& loop = Loop::main();
    auto draws = [&](Loop::Clock clock) {
        loop.reset(clock);
        std::vector<double> v;
        for (int i = 0; i < 4; ++i) v.push_back(loop.random());
        return v;
    };
    const auto real = draws(Loop::Clock::Real);
    EXPECT_NE(draws(Loop::Clock::Real), real);
    const auto virtual1 = draws(Loop::Clock::Virtual);
    EXPECT_EQ(draws(Loop::Clock::Virtual), virtual1);
    EXPECT_NE(real, virtual1);
    loop.reset(Loop::Clock::Virtual);
}

TEST(Loop, RealClockRunForWaitsForTimers) {
    auto& loop = Loop::main();
    loop.reset(Loop::Clock::Real);
    bool fired = false;
    loop.setTimeout(5, [&] { fired = true; });
    loop.runFor(30);
    EXPECT_TRUE(fired);
    EXPECT_GE(loop.nowMs(), 30);
}

// A periodic timer held up for several of its periods runs once when it can, not once
// per missed period: replayed back to back, the runs would hold up every timer due after
// them (a slow display frame would make the app fall further and further behind).
TEST(Loop, RealClockIntervalSkipsTheRunsItMissed) {
    auto& loop = Loop::main();
    loop.reset(Loop::Clock::Real);
    int runs = 0;
    loop.setInterval(10, [&] {
        if (++runs == 1) std::this_thread::sleep_for(std::chrono::milliseconds(60));
    });
    loop.runFor(75);  // first run at 10 ms, held until 70 ms; the next is due at 80 ms
    EXPECT_LE(runs, 2);
    EXPECT_GE(runs, 1);
    loop.reset(Loop::Clock::Virtual);
}

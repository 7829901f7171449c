#include <gtest/gtest.h>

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

TEST(Loop, RealClockRunForWaitsForTimers) {
    auto& loop = Loop::main();
    loop.reset(Loop::Clock::Real);
    bool fired = false;
    loop.setTimeout(5, [&] { fired = true; });
    loop.runFor(30);
    EXPECT_TRUE(fired);
    EXPECT_GE(loop.nowMs(), 30);
}

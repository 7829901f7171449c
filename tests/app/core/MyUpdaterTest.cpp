#include <gtest/gtest.h>

#include <vector>

#include "controllers/MyUpdater.hpp"
#include "runtime/core/Loop.hpp"

namespace {

// Frames come from a plain dispatcher standing in for the stage; each step runs the
// loop's clock forward, then delivers one frame.
class MyUpdaterTest : public ::testing::Test {
protected:
    void TearDown() override { MyUpdater::inst().resetForTests(); }
    void frames(int count, double msEach = 1000.0 / 60) {
        for (int i = 0; i < count; ++i) {
            rt::Loop::main().runFor(msEach);
            stage.dispatchEvent(MyUpdater::ENTER_FRAME);
        }
    }
    rt::EventDispatcher stage;
    MyUpdater& up = MyUpdater::inst();
    int key = 0;
};

TEST_F(MyUpdaterTest, CountedCallbackRunsOnceWithElapsedTime) {
    std::vector<double> got;
    up.start(&stage);
    up.addHandler(
        &key, [&](double elapsed) { got.push_back(elapsed); }, 1000, 1);
    frames(59);  // 983 ms
    EXPECT_TRUE(got.empty());
    frames(2);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_GE(got[0], 1000);
    EXPECT_LT(got[0], 1000 + 17);
    EXPECT_FALSE(up.hasHandler(&key));
    frames(120);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(MyUpdaterTest, EndlessCallbackRepeatsUntilRemoved) {
    int runs = 0;
    up.start(&stage);
    up.addHandler(
        &key, [&] { ++runs; }, 150000);
    frames(5, 150000);
    EXPECT_EQ(runs, 5);
    up.removeHandler(&key);
    up.removeHandler(&runs);  // not filed: nothing happens
    frames(3, 150000);
    EXPECT_EQ(runs, 5);
}

TEST_F(MyUpdaterTest, RefilingRestartsThePeriodAndZeroDelayRunsEveryFrame) {
    int runs = 0, everyFrame = 0, zeroTimes = 0;
    up.start(&stage);
    up.addHandler(
        &key, [&] { ++runs; }, 1000);
    up.addHandler(
        &everyFrame, [&] { ++everyFrame; }, 0);
    up.addHandler(
        &zeroTimes, [&] { ++zeroTimes; }, 0, 0);  // runs once, then dropped
    frames(1, 500);
    up.addHandler(
        &key, [&] { ++runs; }, 1000);
    frames(1, 600);  // 1100 ms after the first filing, 600 after the second
    EXPECT_EQ(runs, 0);
    frames(1, 400);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(everyFrame, 3);
    EXPECT_EQ(zeroTimes, 1);
}

TEST_F(MyUpdaterTest, NothingRunsBeforeStartAndOverdueRunsOnFirstFrame) {
    std::vector<double> got;
    up.addHandler(
        &key, [&](double elapsed) { got.push_back(elapsed); }, 1000, 3);
    frames(10, 1000);  // not started: frames are not heard
    EXPECT_TRUE(got.empty());
    up.start(&stage);
    frames(1, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], 10001);  // the whole wait counts
    up.stop();
    frames(3, 1000);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_TRUE(up.hasHandler(&key));  // stop keeps the table
}

TEST_F(MyUpdaterTest, CallbackMayDropOrRefileItselfWhileRunning) {
    int runs = 0;
    up.start(&stage);
    up.addHandler(
        &key,
        [&] {
            ++runs;
            up.removeHandler(&key);
        },
        100);
    frames(3, 100);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(up.hasHandler(&key));

    // Refiled from inside its own last counted run: the new entry survives.
    int again = 0;
    std::function<void()> refile = [&] {
        if (++again == 1) up.addHandler(&key, refile, 100, 1);
    };
    up.addHandler(&key, refile, 100, 1);
    frames(3, 100);
    EXPECT_EQ(again, 2);
    EXPECT_FALSE(up.hasHandler(&key));
}

TEST_F(MyUpdaterTest, StartMovesToAnotherStageAndSurvivesItsEnd) {
    int runs = 0;
    up.addHandler(
        &key, [&] { ++runs; }, 0);
    {
        rt::EventDispatcher first;
        up.start(&first);
        first.dispatchEvent(MyUpdater::ENTER_FRAME);
        up.start(&stage);
        first.dispatchEvent(MyUpdater::ENTER_FRAME);  // no longer heard
    }
    frames(1);
    EXPECT_EQ(runs, 2);
}

}  // namespace

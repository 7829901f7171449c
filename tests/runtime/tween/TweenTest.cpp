/*
 * Drives tweens and delayed calls by advancing the shared loop and checks what they wrote to a
 * plain property object. A test hands its target to the shared tweener, lets loop time pass with
 * runFor, and the frames inside that time write values back through setNumberProperty, where the
 * test reads them. Nothing moves between runFor calls. Values change only on frames, so checks in
 * mid-flight allow about one frame of slack, while finished tweens are compared exactly. The loop
 * and tweener are process-wide, so work a test leaves pending would show up in the pending()
 * counts of a later one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "runtime/core/Loop.hpp"
#include "runtime/tween/Tween.hpp"

using namespace rt;

namespace {

// An object with the properties "x", "y" and "alpha" that logs every write.
struct Target : PropertyTarget {
    // Public so that a test can also set a value directly, which bypasses the log.
    std::map<std::string, double> values{{"x", 0}, {"y", 0}, {"alpha", 0}};
    std::vector<std::pair<double, double>> alphaLog;  // (loop ms, value)
    bool getNumberProperty(const std::string& n, double& out) const override {
        auto it = values.find(n);
        if (it == values.end()) return false;
        out = it->second;
        return true;
    }
    bool setNumberProperty(const std::string& n, double v) override {
        // Without this check operator[] would create the unknown name, and the test of unknown
        // properties looks for exactly that.
        if (!values.count(n)) return false;
        values[n] = v;
        if (n == "alpha") alphaLog.push_back({Loop::main().nowMsExact(), v});
        return true;
    }
};

Loop& loop() { return Loop::main(); }
Tweener& tw() { return Tweener::main(); }
constexpr double kFrame = 1000.0 / 60;

}  // namespace

TEST(Ease, CurvesMeetTheirEndsAndTheDefaultIsExponential) {
    EXPECT_DOUBLE_EQ(ease::outExpo(0), 0);
    EXPECT_DOUBLE_EQ(ease::outExpo(1), 1);
    // The curve is 1 - 2^(-10p), so p = 0.1 gives 1 - 2^-1 = 0.5 and p = 0.5 gives 1 - 2^-5 =
    // 0.96875.
    EXPECT_NEAR(ease::outExpo(0.1), 0.5, 1e-12);
    EXPECT_NEAR(ease::outExpo(0.5), 1 - std::pow(2.0, -5), 1e-12);
    EXPECT_DOUBLE_EQ(ease::inCubic(0.5), 0.125);
    EXPECT_DOUBLE_EQ(ease::linear(0.3), 0.3);
    TweenOptions o;
    EXPECT_DOUBLE_EQ(o.ease(0.1), ease::outExpo(0.1));
}

TEST(Tween, RunsOnFramesFollowsTheEasingAndCompletesOnce) {
    auto t = std::make_shared<Target>();
    int completed = 0;
    TweenOptions o;
    o.ease = ease::linear;
    // The callback refers to a local, so the tween has to be over before the test returns.
    o.onComplete = [&] { ++completed; };
    auto tween = tw().to(t, 1.0, {{"x", 100}, {"y", -50}}, o);
    loop().runFor(500);
    // The latest frame at or before 500 ms set the values.
    double shown = t->values["x"];
    // The last frame may lie up to 16.67 ms before 500, and 1 ms more is allowed: 100 * 482.33 /
    // 1000 = 48.2 is the lowest accepted value.
    EXPECT_GT(shown, 100 * (500 - kFrame - 1) / 1000);
    EXPECT_LE(shown, 50.0 + 1e-9);
    // Both properties share one progress value p: x is 100p and y is -50p, so y is exactly -x/2 on
    // every frame.
    EXPECT_DOUBLE_EQ(t->values["y"], -shown / 2);
    EXPECT_EQ(completed, 0);
    // The extra frame makes sure that one falls at or after the 1000 ms end, which need not lie on
    // a frame itself.
    loop().runFor(500 + kFrame);
    EXPECT_DOUBLE_EQ(t->values["x"], 100);
    EXPECT_DOUBLE_EQ(t->values["y"], -50);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween->isActive());
    loop().runFor(1000);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tw().pending(), 0u);
}

TEST(Tween, DelayPostponesTheStartAndStartValuesAreReadThen) {
    auto t = std::make_shared<Target>();
    TweenOptions o;
    o.delay = 0.5;
    o.ease = ease::linear;
    tw().to(t, 0.5, {{"x", 10}}, o);
    loop().runFor(300);
    t->values["x"] = 4;  // moved by someone else before the tween starts
    loop().runFor(200 + kFrame + 1);
    // At 517.67 ms the tween has run for at most 17.67 of its 500 ms, so x has covered at most 6 *
    // 17.67 / 500 = 0.21 of the way from 4 to 10. A start value read at creation would leave x
    // near 0 and fail.
    EXPECT_NEAR(t->values["x"], 4, 6 * (kFrame + 1) / 500 + 1e-9);
    loop().runFor(600);
    EXPECT_DOUBLE_EQ(t->values["x"], 10);
}

TEST(Tween, ReverseRunsFromTheEndValueBackToTheStart) {
    // The chord highlight: opacity jumps to 1 and falls back to where it was.
    auto t = std::make_shared<Target>();
    TweenOptions o;
    o.reverse = true;
    tw().to(t, 0.5, {{"alpha", 1}}, o);
    loop().runFor(kFrame + 1);
    ASSERT_FALSE(t->alphaLog.empty());
    EXPECT_GT(t->alphaLog.front().second, 0.9);
    loop().runFor(600);
    EXPECT_DOUBLE_EQ(t->values["alpha"], 0);
    for (size_t i = 1; i < t->alphaLog.size(); ++i) EXPECT_LE(t->alphaLog[i].second, t->alphaLog[i - 1].second);
}

TEST(Tween, StopLeavesTheValueWhereItIsWithoutCompleting) {
    auto t = std::make_shared<Target>();
    bool completed = false;
    TweenOptions o;
    o.onComplete = [&] { completed = true; };
    auto tween = tw().to(t, 1.0, {{"x", 100}}, o);
    loop().runFor(200);
    tween->stop();
    double at = t->values["x"];
    EXPECT_GT(at, 0);
    EXPECT_LT(at, 100);
    // Well past the one-second duration, so a tween that was still alive would have reached 100 by
    // now.
    loop().runFor(2000);
    EXPECT_DOUBLE_EQ(t->values["x"], at);
    EXPECT_FALSE(completed);

    // Stopping every tween of an object works the same way.
    tw().to(t, 1.0, {{"y", 100}}, o);
    loop().runFor(100);
    EXPECT_TRUE(tw().isTweening(t.get()));
    tw().killTweensOf(t.get());
    double y = t->values["y"];
    loop().runFor(2000);
    EXPECT_DOUBLE_EQ(t->values["y"], y);
    EXPECT_FALSE(tw().isTweening(t.get()));
    EXPECT_FALSE(completed);
}

TEST(Tween, NewTweenOfAPropertyReplacesTheRunningOneWithoutCompletingIt) {
    auto t = std::make_shared<Target>();
    int firstCompleted = 0, secondCompleted = 0;
    TweenOptions a;
    a.ease = ease::linear;
    a.onComplete = [&] { ++firstCompleted; };
    auto first = tw().to(t, 1.0, {{"x", 100}, {"y", 100}}, a);
    loop().runFor(500);
    double x = t->values["x"];
    TweenOptions b;
    b.ease = ease::linear;
    b.onComplete = [&] { ++secondCompleted; };
    // Made at 500 ms, this takes "x" from the first tween, which goes on with "y" until 1000 ms.
    // The checks near 1018 ms therefore find "y" finished and "x" only about halfway to -100.
    tw().to(t, 1.0, {{"x", -100}}, b);
    // The first keeps "y" only; "x" starts from where it stood.
    EXPECT_EQ(first->properties(), std::vector<std::string>{"y"});
    loop().runFor(kFrame + 1);
    EXPECT_LT(t->values["x"], x);
    loop().runFor(500);
    EXPECT_DOUBLE_EQ(t->values["y"], 100);
    EXPECT_EQ(firstCompleted, 1);  // it still completes for the property it kept
    EXPECT_GT(t->values["x"], -100);
    loop().runFor(600);
    EXPECT_DOUBLE_EQ(t->values["x"], -100);
    EXPECT_EQ(secondCompleted, 1);

    // A tween that loses all its properties ends without completing.
    int thirdCompleted = 0;
    a.onComplete = [&] { ++thirdCompleted; };
    auto third = tw().to(t, 1.0, {{"x", 5}}, a);
    // No options are passed, so this relies on overwriting being the default. The third tween must
    // be inactive at once, before another frame runs.
    tw().to(t, 1.0, {{"x", 7}});
    EXPECT_FALSE(third->isActive());
    loop().runFor(1100);
    EXPECT_EQ(thirdCompleted, 0);
    EXPECT_DOUBLE_EQ(t->values["x"], 7);
}

TEST(Tween, WithoutOverwriteTweensOfOnePropertyRunSideBySide) {
    // The beat cell's blink: up over 50 ms, and after 100 ms down over 100 ms.
    auto t = std::make_shared<Target>();
    TweenOptions up, down;
    up.ease = down.ease = ease::linear;
    // Both tweens are made up front, so with overwriting on the second would take "alpha" from the
    // first before it had run.
    up.overwrite = down.overwrite = false;
    down.delay = 0.1;
    tw().to(t, 0.05, {{"alpha", 1}}, up);
    tw().to(t, 0.1, {{"alpha", 0}}, down);
    loop().runFor(60);
    EXPECT_DOUBLE_EQ(t->values["alpha"], 1);
    // Now at about 118 ms, just past the 100 ms delay, so at least one frame has begun the fall.
    loop().runFor(40 + kFrame + 1);
    EXPECT_LT(t->values["alpha"], 1);
    loop().runFor(150);
    EXPECT_DOUBLE_EQ(t->values["alpha"], 0);
    // Lit from about 50 ms until 100 ms, then falling.
    for (auto [ms, v] : t->alphaLog) {
        if (ms >= 50 && ms <= 100) {
            EXPECT_DOUBLE_EQ(v, 1) << ms;
        }
    }
}

TEST(Tween, DestroyedTargetEndsItsTweenQuietly) {
    auto t = std::make_shared<Target>();
    bool completed = false;
    TweenOptions o;
    o.onComplete = [&] { completed = true; };
    auto tween = tw().to(t, 0.5, {{"x", 1}}, o);
    loop().runFor(100);
    // Drops the test's only reference. The tweener must not keep the target alive, or the tween
    // would run to its end and set completed.
    t.reset();
    loop().runFor(1000);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tween->isActive());
    EXPECT_EQ(tw().pending(), 0u);
}

TEST(Tween, UnknownPropertiesAndBadDurationsAreHarmless) {
    auto t = std::make_shared<Target>();
    bool completed = false;
    TweenOptions o;
    o.onComplete = [&] { completed = true; };
    // A NaN duration behaves as an immediate end: "x" has its final value within a frame and the
    // tween completes, although "nope" was refused.
    tw().to(t, std::nan(""), {{"nope", 3}, {"x", 2}}, o);
    loop().runFor(kFrame + 1);
    EXPECT_DOUBLE_EQ(t->values["x"], 2);
    EXPECT_FALSE(t->values.count("nope"));
    EXPECT_TRUE(completed);
    // A null target still yields a tween object, one that is never active, so callers need no null
    // check on the result.
    EXPECT_FALSE(tw().to(nullptr, 1, {{"x", 1}})->isActive());
}

TEST(DelayedCall, RunsAtTheFirstFrameAtOrAfterItsTimeInTheOrderMade) {
    std::vector<int> order;
    // Holds readings of the loop's own clock, not time since the test began, so the bounds at the
    // end expect the clock to start at zero.
    std::vector<double> when;
    tw().delayedCall(0.1, [&] { order.push_back(1); when.push_back(loop().nowMsExact()); });
    tw().delayedCall(0.1, [&] { order.push_back(2); });
    // Made third but due first: order follows the due time, and creation order decides only
    // between equal times, as with 1 and 2.
    tw().delayedCall(0, [&] { order.push_back(0); });
    auto cancelled = tw().delayedCall(0.05, [&] { order.push_back(99); });
    cancelled->cancel();
    loop().runFor(99);
    EXPECT_EQ(order, std::vector<int>{0});
    loop().runFor(50);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(when.size(), 1u);
    EXPECT_GE(when[0], 100);
    EXPECT_LT(when[0], 100 + kFrame + 1);
}

TEST(Tweener, ChainedFromCompletionAndSurvivesALoopReset) {
    auto t = std::make_shared<Target>();
    TweenOptions o;
    o.onComplete = [&] { tw().to(t, 0.2, {{"x", 0}}); };
    tw().to(t, 0.2, {{"x", 10}}, o);
    // The completing frame at 200 ms starts the chained tween. Stopping at 208.3 ms, before the
    // frame at 216.7, catches "x" still at 10.
    loop().runFor(200 + kFrame / 2);  // the completing frame, before the next one
    EXPECT_DOUBLE_EQ(t->values["x"], 10);
    loop().runFor(300);
    EXPECT_DOUBLE_EQ(t->values["x"], 0);

    // Work left from a loop that was reset is dropped, and new work runs.
    tw().to(t, 10, {{"y", 1}});
    loop().reset(Loop::Clock::Virtual);
    bool ran = false;
    tw().delayedCall(0.02, [&] { ran = true; });
    // The ten-second "y" tween would make this 2 if it had outlived the reset.
    EXPECT_EQ(tw().pending(), 1u);
    loop().runFor(50);
    EXPECT_TRUE(ran);
}

// Tweens of named numeric properties and delayed calls, stepped on the loop's frame clock
// (60 per second). Everything runs on the loop's thread.
//
// A tween reads its start values when it starts (after its delay), so tweens chained by
// delay pick up where the earlier ones left the object. By default a new tween of a
// property takes that property away from any tween already running or waiting on the
// same object, without completing it; `overwrite = false` lets them run side by side.
// Targets are held weakly: when the object goes, its tweens end without completing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/Loop.hpp"
#include "runtime/core/PropertyTarget.hpp"

namespace rt {

// Progress 0..1 in, eased progress out; f(0) = 0 and f(1) = 1.
using EaseFn = std::function<double(double)>;

namespace ease {
double linear(double t);
// 1 - 2^(-10 t), exactly 1 at the end.
double outExpo(double t);
double inCubic(double t);
}  // namespace ease

struct TweenOptions {
    double delay = 0;              // seconds before the tween starts
    EaseFn ease = ease::outExpo;   // the app's default easing
    bool reverse = false;          // played from the end values back to the start values
    bool overwrite = true;         // take the properties away from other tweens of the object
    std::function<void()> onComplete;
    std::function<void()> onUpdate;  // after every step that changed the values
};

class Tweener;

class Tween {
public:
    // Stops where it is: the values stay as they are and onComplete does not run.
    void stop();
    bool isActive() const { return active_; }
    bool started() const { return started_; }
    double duration() const { return durationMs_ / 1000.0; }
    // The properties still animated by this tween (overwriting takes some away).
    std::vector<std::string> properties() const;
    PropertyTarget* target() const { return raw_; }

private:
    friend class Tweener;
    struct Prop {
        std::string name;
        double end = 0, start = 0;
    };
    // Advances to loop time `nowMs`; returns false once finished.
    bool step(double nowMs);
    void removeProperty(const std::string& name);

    std::weak_ptr<PropertyTarget> target_;
    PropertyTarget* raw_ = nullptr;
    std::vector<Prop> props_;
    double startMs_ = 0, durationMs_ = 0;
    TweenOptions opt_;
    bool active_ = true, started_ = false;
};

// A call made once after a delay, at the first frame at or after its time.
class DelayedCall {
public:
    void cancel() { active_ = false; }
    bool isActive() const { return active_; }

private:
    friend class Tweener;
    double dueMs_ = 0;
    std::function<void()> fn_;
    bool active_ = true;
};

class Tweener {
public:
    // The app's one tweener, stepped on Loop::main().
    static Tweener& main();

    // Tweens each named property of `target` to its value over `seconds`.
    std::shared_ptr<Tween> to(const std::shared_ptr<PropertyTarget>& target, double seconds,
                              std::vector<std::pair<std::string, double>> props, TweenOptions options = {});
    std::shared_ptr<DelayedCall> delayedCall(double seconds, std::function<void()> fn);

    // Stops every tween of the object where it is.
    void killTweensOf(const PropertyTarget* target);
    bool isTweening(const PropertyTarget* target) const;
    // Tweens and delayed calls still to run.
    std::size_t pending() const;

private:
    explicit Tweener(Loop& loop) : loop_(loop) {}
    struct Item {
        std::shared_ptr<Tween> tween;
        std::shared_ptr<DelayedCall> call;
    };
    void add(Item item);
    void tick();

    Loop& loop_;
    std::vector<Item> items_;
    TimerId timer_ = 0;
};

}  // namespace rt

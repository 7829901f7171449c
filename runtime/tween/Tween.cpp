/*
 * Runs property tweens and one-shot delayed calls from a single loop interval, which add() starts
 * when none is pending and tick() cancels once no active item is left. to() and delayedCall() only
 * queue items; values are written in step(), which tick() calls each frame. Stopping, cancelling
 * or losing the last property just clears active_, and the item stays in items_ until a tick
 * sweeps it out, so queries test active_ rather than presence.
 */
#include "runtime/tween/Tween.hpp"

#include <algorithm>
#include <cmath>

namespace rt {

namespace ease {
double linear(double t) { return t; }
// The formula alone gives 1 - 2^-10, about 0.999, at t = 1, so a tween would stop just short of
// its end value.
double outExpo(double t) { return t >= 1 ? 1 : 1 - std::pow(2.0, -10 * t); }
double inCubic(double t) { return t * t * t; }
}  // namespace ease

namespace {
// Durations and delays from callers: anything not a positive number counts as 0.
double toMs(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds * 1000 : 0; }
}  // namespace

void Tween::stop() { active_ = false; }

std::vector<std::string> Tween::properties() const {
    std::vector<std::string> names;
    for (auto& p : props_) names.push_back(p.name);
    return names;
}

void Tween::removeProperty(const std::string& name) {
    std::erase_if(props_, [&](const Prop& p) { return p.name == name; });
    if (props_.empty()) active_ = false;
}

bool Tween::step(double nowMs) {
    if (!active_) return false;
    // The lock is held to the end of the step, so the object outlives the callbacks even if they
    // drop its last other owner.
    auto target = target_.lock();
    if (!target) {
        active_ = false;
        return false;
    }
    if (nowMs < startMs_) return true;
    if (!started_) {
        started_ = true;
        // A property the object does not have is left out rather than invented.
        std::erase_if(props_, [&](Prop& p) { return !target->getNumberProperty(p.name, p.start); });
    }
    // A zero duration finishes on its first step and never divides. Otherwise a late frame is
    // capped: 600 ms into a 500 ms tween gives 1, not 1.2.
    double p = durationMs_ > 0 ? std::min(1.0, (nowMs - startMs_) / durationMs_) : 1.0;
    // Reversing flips the input of the ease, not its output. With a linear ease, start 10, end 20
    // and p = 0.25, e is 0.75 and the value 17.5; at p = 1 it is back at 10. An empty ease means
    // linear.
    double e = opt_.ease ? opt_.ease(opt_.reverse ? 1 - p : p) : (opt_.reverse ? 1 - p : p);
    for (auto& prop : props_) target->setNumberProperty(prop.name, prop.start + (prop.end - prop.start) * e);
    // The callbacks may stop this tween or start others; keep them alive through the call.
    auto onUpdate = opt_.onUpdate;
    if (onUpdate) onUpdate();
    if (p < 1) return active_;
    // An onUpdate that stops the tween on its last step also suppresses onComplete.
    if (!active_) return false;
    // Cleared before onComplete runs, so the callback already sees this tween as finished.
    active_ = false;
    auto onComplete = std::move(opt_.onComplete);
    if (onComplete) onComplete();
    return false;
}

Tweener& Tweener::main() {
    static Tweener tweener(Loop::main());
    return tweener;
}

std::shared_ptr<Tween> Tweener::to(const std::shared_ptr<PropertyTarget>& target, double seconds,
                                   std::vector<std::pair<std::string, double>> props, TweenOptions options) {
    auto tween = std::make_shared<Tween>();
    tween->target_ = target;
    tween->raw_ = target.get();
    tween->durationMs_ = toMs(seconds);
    tween->startMs_ = loop_.nowMsExact() + toMs(options.delay);
    for (const auto& prop : props) {
        // A name given twice keeps its last value: x to 1, then x to 5, tweens x to 5 only.
        std::erase_if(tween->props_, [&](const Tween::Prop& p) { return p.name == prop.first; });
        tween->props_.push_back({prop.first, prop.second, 0});
    }
    if (!target || tween->props_.empty()) {
        tween->active_ = false;
        return tween;
    }
    // Done before add(), while the new tween is not yet in items_, so it cannot strip its own
    // properties.
    if (options.overwrite) {
        for (auto& item : items_) {
            if (!item.tween || item.tween->raw_ != tween->raw_ || !item.tween->active_) continue;
            for (auto& p : tween->props_) item.tween->removeProperty(p.name);
        }
    }
    tween->opt_ = std::move(options);
    add({tween, nullptr});
    return tween;
}

std::shared_ptr<DelayedCall> Tweener::delayedCall(double seconds, std::function<void()> fn) {
    auto call = std::make_shared<DelayedCall>();
    call->dueMs_ = loop_.nowMsExact() + toMs(seconds);
    call->fn_ = std::move(fn);
    add({nullptr, call});
    return call;
}

void Tweener::killTweensOf(const PropertyTarget* target) {
    for (auto& item : items_)
        if (item.tween && item.tween->raw_ == target) item.tween->stop();
}

bool Tweener::isTweening(const PropertyTarget* target) const {
    return std::any_of(items_.begin(), items_.end(), [&](const Item& item) {
        return item.tween && item.tween->raw_ == target && item.tween->active_ && !item.tween->target_.expired();
    });
}

// Goes by active_ alone, so a tween whose object is gone still counts until its next step,
// although isTweening() already says false.
std::size_t Tweener::pending() const {
    return std::count_if(items_.begin(), items_.end(), [](const Item& item) {
        return item.tween ? item.tween->active_ : item.call->active_;
    });
}

void Tweener::add(Item item) {
    if (timer_ == 0 || !loop_.isPending(timer_)) {
        // A loop that was reset has dropped our timer: what we held belonged to its old timeline.
        items_.clear();
        timer_ = loop_.setInterval(1000.0 / Loop::kFramesPerSecond, [this] { tick(); });
    }
    items_.push_back(std::move(item));
}

void Tweener::tick() {
    double now = loop_.nowMsExact();
    // Items added by callbacks during this frame wait for the next one; all run in the
    // order they were made.
    std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied, not referenced: a callback may add items and reallocate items_, and the copy
        // keeps the tween or call alive meanwhile.
        Item item = items_[i];
        if (item.tween) {
            item.tween->step(now);
        } else if (item.call->active_ && now >= item.call->dueMs_) {
            item.call->active_ = false;
            auto fn = std::move(item.call->fn_);
            if (fn) fn();
        }
    }
    std::erase_if(items_, [](const Item& item) { return item.tween ? !item.tween->active_ : !item.call->active_; });
    if (items_.empty()) {
        loop_.cancel(timer_);
        // Zero tells the next add() to start a fresh interval.
        timer_ = 0;
    }
}

}  // namespace rt

/*
 * Runs a display tree from its root: it paces frames, routes touches and passes keys and
 * activation to listeners. start() registers a loop callback unless the stage is driven from
 * outside, and each callback goes through advanceFrame(). handleTouch() keeps one record per touch
 * id, with the target and its ancestors as they were when it was hit; dispatchTouches() sends
 * copies of the records out, along those ancestors if the tree has changed since. Records hold
 * their target weakly, so a touch does not keep an object alive.
 */
#include "runtime/display/Stage.hpp"

#include <cmath>

namespace rt {

Stage::Stage(double width, double height, std::uint32_t color) : w_(width), h_(height), color_(color & 0xFFFFFF) {}

Stage::~Stage() { stop(); }

void Stage::setSize(double width, double height) {
    if (width == w_ && height == h_) return;
    w_ = width;
    h_ = height;
    setRequiresRedraw();
    ResizeEvent e(width, height);
    dispatchEvent(e);
}

void Stage::setColor(std::uint32_t rgb) {
    if (color_ == (rgb & 0xFFFFFF)) return;
    color_ = rgb & 0xFFFFFF;
    setRequiresRedraw();
}

void Stage::start() {
    if (started_) return;
    started_ = true;
    // A negative time marks the first frame, which has no earlier one to subtract and so reports 1
    // / kFramesPerSecond.
    lastFrameMs_ = -1;
    if (!driven_) frameTimer_ = Loop::main().addFrameCallback([this] {
        double now = Loop::main().nowMsExact();
        advanceFrame(lastFrameMs_ < 0 ? 1.0 / Loop::kFramesPerSecond : (now - lastFrameMs_) / 1000.0);
        lastFrameMs_ = now;
    });
}

void Stage::stop() {
    if (!started_) return;
    started_ = false;
    if (frameTimer_) Loop::main().removeFrameCallback(frameTimer_);
    frameTimer_ = 0;
}

void Stage::setDrivenExternally(bool driven) {
    bool wasStarted = started_;
    // start() reads driven_, so a running stage is stopped and started again to add or drop its
    // loop callback.
    stop();
    driven_ = driven;
    if (wasStarted) start();
}

namespace {
void collectFrameListeners(const std::shared_ptr<DisplayObject>& o, std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (o->hasEventListener(EnterFrameEvent::ENTER_FRAME)) out.push_back(o);
    if (auto c = dynamic_cast<DisplayObjectContainer*>(o.get()))
        for (auto& ch : c->children()) collectFrameListeners(ch, out);
}
}  // namespace

void Stage::advanceFrame(double passedSeconds) {
    ++frames_;
    // Listeners are gathered before the first is called, so a handler may add or remove children
    // without upsetting the walk; the shared pointers keep removed objects valid until their turn.
    // The null entry stands for the stage itself.
    std::vector<std::shared_ptr<DisplayObject>> listeners;
    if (hasEventListener(EnterFrameEvent::ENTER_FRAME)) listeners.push_back(nullptr);
    for (auto& c : children()) collectFrameListeners(c, listeners);
    for (auto& o : listeners) {
        EnterFrameEvent e(passedSeconds);
        if (!o) dispatchEvent(e);
        else if (o->stage() == this) o->dispatchEvent(e);  // still on stage after earlier listeners
    }
}

Rectangle Stage::getBounds(const DisplayObject* targetSpace) const {
    if (targetSpace == this || !targetSpace) return {0, 0, w_, h_};
    return DisplayObjectContainer::getBounds(targetSpace);
}

std::shared_ptr<DisplayObject> Stage::hitTest(Point local) {
    // The right and bottom edges count as inside; a point that no child takes hits the stage
    // itself.
    if (local.x < 0 || local.y < 0 || local.x > w_ || local.y > h_) return nullptr;
    if (auto hit = DisplayObjectContainer::hitTest(local)) return hit;
    return weak_from_this().lock();
}

std::shared_ptr<DisplayObject> Stage::hitTestStage(Point p) {
    auto hit = DisplayObjectContainer::hitTest(p);
    return hit.get() == this ? nullptr : hit;
}

namespace {
std::vector<std::weak_ptr<DisplayObject>> chainOf(const std::shared_ptr<DisplayObject>& target) {
    std::vector<std::weak_ptr<DisplayObject>> chain;
    for (DisplayObject* o = target.get(); o; o = o->parent()) chain.push_back(o->weak_from_this());
    return chain;
}
}  // namespace

void Stage::dispatchTouches(const std::shared_ptr<DisplayObject>& target, int changedId, bool alongChain) {
    std::vector<Touch> list;
    const std::vector<std::weak_ptr<DisplayObject>>* chain = nullptr;
    for (auto& [id, t] : touches_) {
        Touch c = t;
        // Other pressed touches are reported as stationary, in the copy only: their records keep
        // the phase they had.
        if (id != changedId && c.phase != TouchPhase::Hover) c.phase = TouchPhase::Stationary;
        if (id == changedId && alongChain) chain = &t.bubbleChain;
        list.push_back(c);
    }
    if (!target) return;
    // Still where it began: the usual bubbling. Taken out of the tree since: along the
    // chain it had then, one object after the other.
    bool moved = false;
    // Compares the recorded chain with the present parents, step by step. If A was in B and is
    // taken out, A's parent is null where the chain has B, so moved is set; a parent left over
    // after the loop means the tree grew above.
    if (chain) {
        const DisplayObject* o = target.get();
        for (auto& w : *chain) {
            if (w.lock().get() != o) {
                moved = true;
                break;
            }
            o = o ? o->parent() : nullptr;
        }
        moved = moved || o != nullptr;
    }
    if (!moved) {
        TouchEvent e(std::move(list));
        target->dispatchEvent(e);
        return;
    }
    // Locked before the first dispatch, since a listener may begin a touch that replaces the chain
    // being read, or release objects further up.
    std::vector<std::shared_ptr<DisplayObject>> alive;
    for (auto& w : *chain)
        if (auto o = w.lock()) alive.push_back(o);
    for (auto& o : alive) {
        TouchEvent e(list, false);
        o->dispatchEvent(e);
        if (e.isPropagationStopped()) break;
    }
}

void Stage::handleTouch(int id, TouchPhase phase, double x, double y) {
    double now = Loop::main().nowMsExact();
    auto it = touches_.find(id);
    if (phase == TouchPhase::Hover) {
        // A hover while the touch is down is a move of that touch.
        if (it != touches_.end() && it->second.phase != TouchPhase::Hover) phase = TouchPhase::Moved;
    }
    if (phase == TouchPhase::Hover) {
        auto hit = hitTest({x, y});
        Touch t;
        t.id = id;
        t.phase = TouchPhase::Hover;
        t.previousGlobalX = it != touches_.end() ? it->second.globalX : x;
        t.previousGlobalY = it != touches_.end() ? it->second.globalY : y;
        t.globalX = x;
        t.globalY = y;
        t.timestampMs = now;
        t.target = hit;
        t.bubbleChain = chainOf(hit);
        // The old target is later told without the chain check, because the record under this id
        // then holds the new target's chain.
        auto old = hoverTarget_.lock();
        touches_[id] = t;
        // The object the pointer left sees the event too, with no touch of its own.
        if (old && old != hit) dispatchTouches(old, id, false);
        hoverTarget_ = hit;
        dispatchTouches(hit, id);
        return;
    }
    if (phase == TouchPhase::Began) {
        auto hit = hitTest({x, y});
        Touch t;
        t.id = id;
        t.phase = TouchPhase::Began;
        t.globalX = t.previousGlobalX = t.startGlobalX = x;
        t.globalY = t.previousGlobalY = t.startGlobalY = y;
        t.timestampMs = now;
        t.target = hit;
        // Measured from the previous touch's start: presses in one spot at 0, 200 and 450 ms count
        // 1, 2, 3, and one at 800 ms starts again at 1.
        bool nearLast = distance({x, y}, lastTap_) < 25 && now - lastTapMs_ < 300;
        lastTapCount_ = nearLast ? lastTapCount_ + 1 : 1;
        lastTapMs_ = now;
        lastTap_ = {x, y};
        t.tapCount = lastTapCount_;
        t.bubbleChain = chainOf(hit);
        touches_[id] = t;
        hoverTarget_.reset();
        dispatchTouches(hit, id);
        return;
    }
    if (it == touches_.end() || it->second.phase == TouchPhase::Hover) return;  // no touch began
    Touch& t = it->second;
    if (phase == TouchPhase::Moved && t.globalX == x && t.globalY == y) return;
    t.previousGlobalX = t.globalX;
    t.previousGlobalY = t.globalY;
    t.globalX = x;
    t.globalY = y;
    t.timestampMs = now;
    t.phase = phase;
    auto target = t.target.lock();
    dispatchTouches(target, id);
    // Erased only after the dispatch, so that listeners still find the ended touch in the list.
    if (phase == TouchPhase::Ended) touches_.erase(id);
}

void Stage::cancelTouches() {
    // The ids are copied first because handleTouch() erases each touch it ends, which would
    // invalidate the iterator of a loop over the map.
    std::vector<int> ids;
    for (auto& [id, t] : touches_)
        if (t.phase != TouchPhase::Hover) ids.push_back(id);
    for (int id : ids) {
        auto& t = touches_[id];
        handleTouch(id, TouchPhase::Ended, t.globalX, t.globalY);
    }
}

NativeStage::NativeStage(double width, double height, std::uint32_t color) : Stage(width, height, color) {
    onBackDefault = [] { Loop::main().quit(); };
}

void NativeStage::setActive(bool active) {
    active_ = active;
    dispatchEvent(active ? ACTIVATE : DEACTIVATE);
}

bool NativeStage::handleKey(int keyCode, bool down, unsigned charCode) {
    KeyboardEvent e(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, keyCode, charCode);
    bool notPrevented = dispatchEvent(e);
    if (down && notPrevented && keyCode == Keyboard::BACK) {
        // Runs on key down only, so one press and release counts once, even with no onBackDefault
        // set.
        ++backDefaults_;
        if (onBackDefault) onBackDefault();
    }
    return !notPrevented;
}

}  // namespace rt

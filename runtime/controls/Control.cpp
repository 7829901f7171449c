/*
 * Gathers change flags on a control and settles them in one validation at the next frame, sizes
 * and hit-tests the control by its own rectangle, and keeps a global table of touch claims.
 * invalidate() adds flags and attaches a frame listener; validate() runs draw() while flags
 * remain, for three passes at most, then detaches it. saveMeasurements() settles the actual size
 * that getBounds() and hitTest() read.
 */
#include "runtime/controls/Control.hpp"

#include <map>

#include "runtime/controls/Theme.hpp"
#include "runtime/display/Quad.hpp"

namespace rt {

Control::Control() {
    // Validation waits for a frame; joining the stage while invalid asks for one.
    addEventListener(ADDED_TO_STAGE, [this](Event&) {
        if (invalid_) listenForFrame();
    });
}

Control::~Control() = default;

void Control::listenForFrame() {
    if (frameListener_) return;
    frameListener_ = addEventListener(EnterFrameEvent::ENTER_FRAME, [this](Event&) { validate(); });
}

void Control::stopListeningForFrame() {
    if (!frameListener_) return;
    removeEventListener(frameListener_);
    frameListener_ = 0;
}

void Control::invalidate(std::uint32_t flags) {
    invalid_ |= flags;
    if (!validating_) listenForFrame();
}

void Control::validate() {
    if (validating_) return;
    validating_ = true;
    bool first = !initialized_;
    if (first) {
        initialized_ = true;
        initialize();
        dispatchEvent(ControlEvent::INITIALIZE);
    }
    // Changes made while drawing are drawn in the same pass, up to a bound, so one frame
    // shows a consistent control.
    for (int pass = 0; invalid_ && pass < 3; ++pass) {
        drawing_ = invalid_;
        // Cleared before draw() so that flags raised while drawing count as new ones and ask for
        // another pass; drawing_ keeps the current set readable meanwhile.
        invalid_ = 0;
        draw();
        drawing_ = 0;
    }
    // Flags left after the third pass are dropped, so a draw() that keeps invalidating its own
    // control can't loop without end.
    invalid_ = 0;
    validating_ = false;
    stopListeningForFrame();
    // Sent after validating_ is cleared, so a listener that invalidates the control gets a new
    // frame listener.
    if (first) dispatchEvent(ControlEvent::CREATION_COMPLETE);
}

void Control::setWidth(double w) {
    // NaN never equals itself, so clearing a width that is already clear needs its own test to
    // count as no change.
    if (w == explicitW_ || (std::isnan(w) && std::isnan(explicitW_))) return;
    explicitW_ = w;
    invalidate(Invalidation::SIZE);
}

void Control::setHeight(double h) {
    if (h == explicitH_ || (std::isnan(h) && std::isnan(explicitH_))) return;
    explicitH_ = h;
    invalidate(Invalidation::SIZE);
}

void Control::setSize(double w, double h) {
    setWidth(w);
    setHeight(h);
}

void Control::setMinWidth(double v) {
    if (v == minW_) return;
    minW_ = v;
    invalidate(Invalidation::SIZE);
}

void Control::setMinHeight(double v) {
    if (v == minH_) return;
    minH_ = v;
    invalidate(Invalidation::SIZE);
}

void Control::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    invalidate(Invalidation::STATE);
}

// An explicit size skips the minimums as well as the measurement: a measured width of 80 with
// minW_ at 100 gives 100, but an explicit 60 stays 60.
bool Control::saveMeasurements(double w, double h, double minW, double minH) {
    double nw = std::isnan(explicitW_) ? std::max({w, minW, minW_}) : explicitW_;
    double nh = std::isnan(explicitH_) ? std::max({h, minH, minH_}) : explicitH_;
    if (std::isnan(nw) || nw < 0) nw = 0;
    if (std::isnan(nh) || nh < 0) nh = 0;
    if (nw == actualW_ && nh == actualH_) return false;
    actualW_ = nw;
    actualH_ = nh;
    // Lets the rest of the running draw() see SIZE through isInvalid() without asking for another
    // pass.
    drawing_ |= Invalidation::SIZE;
    setRequiresRedraw();
    dispatchEvent(ControlEvent::RESIZE);
    return true;
}

Rectangle Control::getBounds(const DisplayObject* targetSpace) const {
    Rectangle local{0, 0, actualW_, actualH_};
    if (targetSpace == this) return local;
    return getTransformationMatrix(targetSpace).transformRect(local);
}

std::shared_ptr<DisplayObject> Control::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    if (auto hit = DisplayObjectContainer::hitTest(local)) return hit;
    if (mask() && !mask()->getBounds(this).contains(local)) return nullptr;
    double w = std::max(actualW_, minTouchW_), h = std::max(actualH_, minTouchH_);
    // Centres the touch area on the control: a width of 22 with a minimum of 44 spans -11 to 33.
    Rectangle area{(actualW_ - w) / 2, (actualH_ - h) / 2, w, h};
    if ((hitsOwnArea_ || minTouchW_ > 0 || minTouchH_ > 0) && area.contains(local)) return weak_from_this().lock();
    return nullptr;
}

void sizeObject(DisplayObject& o, double w, double h) {
    if (auto* c = dynamic_cast<Control*>(&o)) {
        c->setSize(w, h);
        c->validate();
    } else if (auto* q = dynamic_cast<Quad*>(&o)) {
        q->setSize(w, h);
    } else {
        o.setWidth(w);
        o.setHeight(h);
    }
}

namespace {
std::map<int, const void*>& claims() {
    static std::map<int, const void*> m;
    return m;
}
}  // namespace

void claimTouch(int touchId, const void* owner) {
    auto& m = claims();
    // The first claim stands until it is released; a later owner doesn't replace it.
    if (!m.count(touchId)) m[touchId] = owner;
}

bool isTouchClaimedByOther(int touchId, const void* self) {
    auto& m = claims();
    auto it = m.find(touchId);
    return it != m.end() && it->second != self;
}

const void* touchClaimOwner(int touchId) {
    auto& m = claims();
    auto it = m.find(touchId);
    return it == m.end() ? nullptr : it->second;
}

void releaseTouchClaim(int touchId, const void* owner) {
    auto& m = claims();
    auto it = m.find(touchId);
    // A null owner releases the claim whoever holds it.
    if (it != m.end() && (it->second == owner || !owner)) m.erase(it);
}

}  // namespace rt

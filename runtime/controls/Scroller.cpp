/*
 * Moves a masked view port under a fixed area by drag, fling, animation or direct call. draw()
 * measures the content and sets the scroll range; moves then go through setPositions(), which
 * places content, clip and bars and dispatches SCROLL. onTouch() follows the finger, finishDrag()
 * picks what comes after the release, and onFrame() advances a fling or animation until
 * completeScroll(). While scrolling_ stays set, a drag and the motion after it share one
 * SCROLL_START. LayoutGroup is a view port that arranges its items with a layout.
 */
#include "runtime/controls/Scroller.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/controls/Theme.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/tween/Tween.hpp"

namespace rt {

namespace {
// NaN stands for a size that isn't set and is unequal to itself, so a plain comparison would
// invalidate the view port on each such call.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
double nowMs() { return Loop::main().nowMsExact(); }
// Flings slower than this (px per ms) have stopped.
constexpr double kMinVelocity = 0.02;
// Release speed (px per ms) above which a page snap goes on to the next page.
constexpr double kPageVelocity = 0.3;
}  // namespace

void ViewPort::setVisibleSize(double w, double h) {
    if (same(w, visibleW_) && same(h, visibleH_)) return;
    visibleW_ = w;
    visibleH_ = h;
    invalidate(Invalidation::SIZE);
}

void ViewPort::setScroll(double x, double y) {
    if (x == scrollX_ && y == scrollY_) return;
    scrollX_ = x;
    scrollY_ = y;
    invalidate(Invalidation::SCROLL);
}

// Returns the hit from the topmost child that has one, going from the last child down, or null for
// a gap between children. Each child gets the point in its own coordinates through its inverse
// matrix. Points outside the clip miss, so content scrolled out of view gets no touches.
std::shared_ptr<DisplayObject> ViewPort::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    // The clip is a parentless quad in this object's own coordinates.
    if (auto* clip = dynamic_cast<Quad*>(mask().get())) {
        Rectangle r{clip->x(), clip->y(), clip->quadWidth() * clip->scaleX(), clip->quadHeight() * clip->scaleY()};
        if (!r.contains(local)) return nullptr;
    }
    for (int i = numChildren() - 1; i >= 0; --i) {
        auto c = getChildAt(i);
        if (c->isMask()) continue;
        if (auto hit = c->hitTest(c->transformationMatrix().inverted().transform(local))) return hit;
    }
    return nullptr;
}

LayoutGroup::LayoutGroup() { layout = std::make_shared<VerticalLayout>(); }

void LayoutGroup::addItem(const std::shared_ptr<DisplayObject>& item) { addItemAt(item, numItems()); }

void LayoutGroup::addItemAt(const std::shared_ptr<DisplayObject>& item, int index) {
    if (!item) return;
    // An item that is already here is moved. The index is clamped after the removal: with three
    // items, moving one to index 3 leaves two, so it goes in at 2.
    removeItem(item.get());
    index = std::clamp(index, 0, numItems());
    items_.insert(items_.begin() + index, item);
    addChild(item);
    // A child that changes size changes the layout, in the same frame (inside our own
    // drawing this only marks another pass). The listener goes with the group (an item can
    // outlive it); a weak guard would be empty while the group is being built.
    resizeListeners_[item.get()] = ScopedListener(*item, item->addEventListener(ControlEvent::RESIZE, [this](Event&) {
        invalidate(Invalidation::LAYOUT);
        validate();
    }));
    invalidate(Invalidation::LAYOUT);
}

void LayoutGroup::removeItem(const DisplayObject* item) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](auto& p) { return p.get() == item; });
    if (it == items_.end()) return;
    // Holds the item through the removal, since items_ may have been its last owner and the raw
    // pointer is still used below.
    auto keep = *it;
    items_.erase(it);
    resizeListeners_.erase(item);
    removeChild(item);
    invalidate(Invalidation::LAYOUT);
}

void LayoutGroup::removeAllItems() {
    while (!items_.empty()) removeItem(items_.back().get());
    invalidate(Invalidation::LAYOUT);
}

std::shared_ptr<DisplayObject> LayoutGroup::getItemAt(int i) const {
    if (i < 0 || i >= numItems()) return nullptr;
    return items_[i];
}

void LayoutGroup::draw() {
    double vw = needsWidth() ? visibleWidth() : explicitWidth();
    double vh = needsHeight() ? visibleHeight() : explicitHeight();
    std::pair<double, double> size{0, 0};
    if (layout) size = layout->layout(items_, vw, vh);
    double w = size.first, h = size.second;
    // The group fills at least the view: in a view 400 high, items of 150 give a height of 400,
    // while items of 900 give 900 and so a range to scroll.
    if (!std::isnan(vw)) w = std::max(w, vw);
    if (!std::isnan(vh)) h = std::max(h, vh);
    saveMeasurements(w, h);
}

Scroller::Scroller() {
    hitArea_ = std::make_shared<Quad>(1, 1, 0);
    hitArea_->setAlpha(0);
    addChild(hitArea_);
    clip_ = std::make_shared<Quad>(1, 1);
    vBar_ = std::make_shared<Quad>(scrollBarThickness, 10, scrollBarColor);
    hBar_ = std::make_shared<Quad>(10, scrollBarThickness, scrollBarColor);
    for (auto& b : {vBar_, hBar_}) {
        b->setTouchable(false);
        b->setVisible(false);
    }
    setHitsOwnArea(true);
    addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTouch(static_cast<TouchEvent&>(e)); });
    addEventListener(REMOVED_FROM_STAGE, [this](Event&) {
        // Nothing keeps moving off the stage; the content rests where it is.
        if (touchId_ >= 0) releaseTouchClaim(touchId_, this);
        touchId_ = -1;
        dragging_ = false;
        if (scrolling_) stopScrolling();
    });
    if (auto* t = Theme::current()) t->styleScroller(*this);
}

Scroller::~Scroller() {
    if (touchId_ >= 0) releaseTouchClaim(touchId_, this);
}

void Scroller::setViewPort(std::shared_ptr<ViewPort> vp) {
    viewPortResize_.reset();
    if (viewPort_) removeChild(viewPort_.get());
    viewPort_ = std::move(vp);
    if (viewPort_) {
        // Placed just above the hit area; the bars are taken off and added again below so that
        // they stay on top of the new content.
        addChildAt(viewPort_, getChildIndex(hitArea_.get()) + 1);
        viewPort_->setMask(clip_);
        // Content that grows or shrinks after the first layout changes the scroll range, in
        // the same frame. The scroller is usually still being constructed here, so the
        // listener is tied to it by removal in its destructor, not by a weak pointer (none
        // exists yet).
        viewPortResize_ = ScopedListener(*viewPort_, viewPort_->addEventListener(ControlEvent::RESIZE, [this](Event&) {
            invalidate(Invalidation::SIZE);
            validate();
        }));
    }
    removeChild(vBar_.get());
    removeChild(hBar_.get());
    addChild(vBar_);
    addChild(hBar_);
    invalidate(Invalidation::SIZE);
}

void Scroller::setBackgroundSkin(std::shared_ptr<DisplayObject> s) {
    if (background_) removeChild(background_.get());
    background_ = std::move(s);
    if (background_) addChildAt(background_, 0);
    invalidate(Invalidation::SKIN);
}

double Scroller::pageW() const { return std::isnan(pageWidth) || pageWidth <= 0 ? actualWidth() : pageWidth; }
double Scroller::pageH() const { return std::isnan(pageHeight) || pageHeight <= 0 ? actualHeight() : pageHeight; }

// Policy On allows a drag even when the content fits, while Auto needs something to scroll.
bool Scroller::canScrollH() const {
    return horizontalScrollPolicy == Policy::On || (horizontalScrollPolicy == Policy::Auto && maxH_ > 0);
}
bool Scroller::canScrollV() const {
    return verticalScrollPolicy == Policy::On || (verticalScrollPolicy == Policy::Auto && maxV_ > 0);
}

void Scroller::draw() {
    if (viewPort_) {
        double vw = needsWidth() ? NaN : explicitWidth();
        double vh = needsHeight() ? NaN : explicitHeight();
        // The content may not be wider (or higher) than the view on an axis that does not scroll.
        viewPort_->setVisibleSize(vw, vh);
        viewPort_->validate();
        saveMeasurements(viewPort_->actualWidth(), viewPort_->actualHeight());
        // The first pass measures with NaN on axes without a set size; the second lays out again
        // with the final size, so the ranges below compare settled values. A view 400 high over
        // content 1000 high gives maxV_ = 600.
        viewPort_->setVisibleSize(actualWidth(), actualHeight());
        viewPort_->validate();
        maxH_ = horizontalScrollPolicy == Policy::Off ? 0 : std::max(0.0, viewPort_->actualWidth() - actualWidth());
        maxV_ = verticalScrollPolicy == Policy::Off ? 0 : std::max(0.0, viewPort_->actualHeight() - actualHeight());
    } else {
        saveMeasurements(0, 0);
        maxH_ = maxV_ = 0;
    }
    // Content that shrank can leave the position past the end. A motion under way is left alone,
    // since a drag or spring-back may be outside the range on purpose.
    if (!dragging_ && !throwing_ && !animating_) {
        h_ = std::clamp(h_, 0.0, maxH_);
        v_ = std::clamp(v_, 0.0, maxV_);
    }
    hitArea_->setSize(std::max(1.0, actualWidth()), std::max(1.0, actualHeight()));
    clip_->setSize(std::max(1.0, actualWidth()), std::max(1.0, actualHeight()));
    if (background_) sizeObject(*background_, actualWidth(), actualHeight());
    vBar_->setColor(scrollBarColor);
    hBar_->setColor(scrollBarColor);
    applyPositions();
}

void Scroller::applyPositions() {
    if (viewPort_) {
        // The content is placed on whole units, while h_ and v_ keep their fractions so that slow
        // motion still adds up.
        viewPort_->setPosition(-std::round(h_), -std::round(v_));
        // The clip stays over the scroller's own area while the content moves under it.
        clip_->setPosition(std::round(h_), std::round(v_));
        viewPort_->setScroll(h_, v_);
        viewPort_->validate();
    }
    updateBars();
}

void Scroller::updateBars() {
    bool show = scrollBarDisplayMode == ScrollBarMode::Fixed || (scrollBarDisplayMode == ScrollBarMode::Float && scrolling_);
    double w = actualWidth(), h = actualHeight();
    if (viewPort_ && maxV_ > 0 && scrollBarDisplayMode != ScrollBarMode::None) {
        double ch = viewPort_->actualHeight();
        // The bar takes the same share of the height as the view does of the content, but at least
        // 20. A view of 400 over content of 1600 gives 100, and halfway through the range the bar
        // sits at 0.5 * (400 - 100) = 150.
        double len = std::max(20.0, h * h / ch);
        double t = std::clamp(v_ / maxV_, 0.0, 1.0);
        vBar_->setSize(scrollBarThickness, len);
        vBar_->setPosition(w - scrollBarThickness - 2, t * (h - len));
        if (show && !vBar_->visible()) vBar_->setVisible(true);
        if (show) {
            // A fade left from the last scroll would go on lowering the alpha set here.
            Tweener::main().killTweensOf(vBar_.get());
            vBar_->setAlpha(scrollBarAlpha);
        }
    } else {
        vBar_->setVisible(false);
    }
    if (viewPort_ && maxH_ > 0 && scrollBarDisplayMode != ScrollBarMode::None) {
        double cw = viewPort_->actualWidth();
        double len = std::max(20.0, w * w / cw);
        double t = std::clamp(h_ / maxH_, 0.0, 1.0);
        hBar_->setSize(len, scrollBarThickness);
        hBar_->setPosition(t * (w - len), h - scrollBarThickness - 2);
        if (show && !hBar_->visible()) hBar_->setVisible(true);
        if (show) {
            Tweener::main().killTweensOf(hBar_.get());
            hBar_->setAlpha(scrollBarAlpha);
        }
    } else {
        hBar_->setVisible(false);
    }
}

void Scroller::setPositions(double h, double v) {
    if (h == h_ && v == v_) return;
    h_ = h;
    v_ = v;
    applyPositions();
    dispatchEvent(ControlEvent::SCROLL);
}

void Scroller::setHorizontalScrollPosition(double p) {
    // Stopped first, otherwise the next frame of a running animation would overwrite the position.
    stopScrolling();
    setPositions(std::clamp(p, 0.0, maxH_), v_);
}

void Scroller::setVerticalScrollPosition(double p) {
    stopScrolling();
    setPositions(h_, std::clamp(p, 0.0, maxV_));
}

int Scroller::horizontalPageIndex() const { return pageW() > 0 ? int(std::lround(h_ / pageW())) : 0; }
int Scroller::verticalPageIndex() const { return pageH() > 0 ? int(std::lround(v_ / pageH())) : 0; }
// The small term keeps rounding noise from adding a page: a range of 200 with pages of 100 gives
// ceil(2 - 1e-9) + 1 = 3, for pages at 0, 100 and 200.
int Scroller::horizontalPageCount() const { return pageW() > 0 ? int(std::ceil(maxH_ / pageW() - 1e-9)) + 1 : 1; }
int Scroller::verticalPageCount() const { return pageH() > 0 ? int(std::ceil(maxV_ / pageH() - 1e-9)) + 1 : 1; }

void Scroller::startScrolling() {
    if (scrolling_) return;
    scrolling_ = true;
    updateBars();
    dispatchEvent(ControlEvent::SCROLL_START);
}

void Scroller::completeScroll() {
    // The flags and the frame listener are cleared before the event, so a SCROLL_COMPLETE listener
    // can start a new animation without having it cancelled here.
    throwing_ = animating_ = false;
    stopFrames();
    if (!scrolling_) return;
    scrolling_ = false;
    if (scrollBarDisplayMode == ScrollBarMode::Float) {
        for (auto& b : {vBar_, hBar_})
            if (b->visible())
                Tweener::main().to(b, 0.3, {{"alpha", 0}}, [] { TweenOptions o; o.ease = ease::linear; return o; }());
    }
    onScrollComplete();
    dispatchEvent(ControlEvent::SCROLL_COMPLETE);
}

void Scroller::stopScrolling() {
    bool was = throwing_ || animating_;
    throwing_ = animating_ = false;
    stopFrames();
    if (was) completeScroll();
}

void Scroller::scrollToPosition(double h, double v, double seconds) {
    h = std::clamp(h, 0.0, maxH_);
    v = std::clamp(v, 0.0, maxV_);
    if (seconds <= 0) {
        stopScrolling();
        setPositions(h, v);
        return;
    }
    animateTo(h, v, seconds);
}

void Scroller::scrollToPageIndex(int hPage, int vPage, double seconds) {
    scrollToPosition(hPage * pageW(), vPage * pageH(), seconds);
}

void Scroller::animateTo(double h, double v, double seconds) {
    // A fling gives way to the animation, and a running animation starts over from where the
    // content is now. After a drag, startScrolling() does nothing, so a spring-back sends no
    // second SCROLL_START.
    throwing_ = false;
    fromH_ = h_;
    fromV_ = v_;
    toH_ = h;
    toV_ = v;
    animStartMs_ = nowMs();
    animMs_ = seconds * 1000;
    animating_ = true;
    startScrolling();
    listenForFrames();
}

void Scroller::listenForFrames() {
    // Reset even when already listening, so the first step of a new motion doesn't count the time
    // before it.
    lastFrameMs_ = nowMs();
    if (frameListener_) return;
    frameListener_ = addEventListener(EnterFrameEvent::ENTER_FRAME, [this](Event&) { onFrame(); });
}

void Scroller::stopFrames() {
    if (!frameListener_) return;
    removeEventListener(frameListener_);
    frameListener_ = 0;
}

// Damps the part past an edge: with max 300 and elasticity 0.5, a drag to 340 gives 320. Without
// elastic edges the position stops at the edge.
double Scroller::elastic(double p, double max) const {
    if (p < 0) return hasElasticEdges ? p * elasticity : 0;
    if (p > max) return hasElasticEdges ? max + (p - max) * elasticity : max;
    return p;
}

void Scroller::onTouch(TouchEvent& e) {
    if (!isEnabled()) return;
    if (touchId_ < 0) {
        const Touch* b = e.getTouch(*this, TouchPhase::Began);
        if (!b) return;
        touchId_ = b->id;
        start_ = b->getLocation(*this);
        // The drag is measured from these and not from the last move, so the damping at an edge
        // isn't applied twice and the content comes back with the finger.
        startH_ = h_;
        startV_ = v_;
        dragging_ = false;
        samples_.clear();
        samples_.push_back({nowMs(), start_});
        if (throwing_ || animating_) {
            // A finger on a moving list stops it; that touch is no tap for the content.
            throwing_ = animating_ = false;
            stopFrames();
            claimTouch(touchId_, this);
            dragging_ = touchClaimOwner(touchId_) == this;
        }
        return;
    }
    const Touch* t = findTouch(e, touchId_);
    if (!t) return;
    if (isTouchClaimedByOther(touchId_, this)) {
        touchId_ = -1;
        dragging_ = false;
        return;
    }
    Point p = t->getLocation(*this);
    double dx = p.x - start_.x, dy = p.y - start_.y;
    if (t->phase == TouchPhase::Moved) {
        if (!dragging_) {
            // Only an axis that can scroll starts a drag, and up to the threshold the touch is
            // left to the content as a tap.
            bool h = canScrollH() && std::abs(dx) > kTapThreshold;
            bool v = canScrollV() && std::abs(dy) > kTapThreshold;
            if (!h && !v) return;
            claimTouch(touchId_, this);
            // The owner is read back because another control may already hold the touch; then the
            // scroller lets it go and waits for a new one.
            if (touchClaimOwner(touchId_) != this) {
                touchId_ = -1;
                return;
            }
            dragging_ = true;
        }
        startScrolling();
        double nh = canScrollH() ? elastic(startH_ - dx, maxH_) : h_;
        double nv = canScrollV() ? elastic(startV_ - dy, maxV_) : v_;
        samples_.push_back({nowMs(), p});
        while (samples_.size() > 2 && nowMs() - samples_.front().ms > 100) samples_.pop_front();
        setPositions(nh, nv);
    } else if (t->phase == TouchPhase::Ended) {
        releaseTouchClaim(touchId_, this);
        touchId_ = -1;
        if (!dragging_) return;
        // The release is a sample too, so a finger that rests before it lifts shows little
        // movement over the time measured and starts no fling.
        samples_.push_back({nowMs(), p});
        while (samples_.size() > 2 && nowMs() - samples_.front().ms > 100) samples_.pop_front();
        dragging_ = false;
        finishDrag();
    }
}

// Picks what follows a drag, in this order: a page, a stop of snapInterval, a spring-back from
// past an edge, rest, or a free fling.
void Scroller::finishDrag() {
    // The finger's speed over its last 100 ms.
    double vx = 0, vy = 0;
    if (samples_.size() >= 2) {
        auto& a = samples_.front();
        auto& b = samples_.back();
        double dt = std::max(1.0, b.ms - a.ms);
        // Negated because the scroll position grows as the finger moves back: from y 300 to 250 in
        // 100 ms gives vy = 0.5.
        vx = -(b.p.x - a.p.x) / dt;
        vy = -(b.p.y - a.p.y) / dt;
    }
    if (!canScrollH()) vx = 0;
    if (!canScrollV()) vy = 0;
    if (snapToPages) {
        auto snap = [](double pos, double page, double vel, double max) {
            if (page <= 0) return std::clamp(pos, 0.0, max);
            double idx = pos / page;
            // From position 130 with pages of 100, a release at speed 0.5 goes to ceil(1.3) = 2,
            // so 200, and one at -0.5 goes to 100. A slow release rounds to the nearest page, here
            // 100.
            double target = std::abs(vel) > kPageVelocity ? (vel > 0 ? std::ceil(idx) : std::floor(idx)) : std::round(idx);
            return std::clamp(target * page, 0.0, max);
        };
        animateTo(snap(h_, pageW(), vx, maxH_), snap(v_, pageH(), vy, maxV_), pageThrowDuration);
        return;
    }
    if (snapInterval > 0) {
        // Where the fling would coast to, rounded to the nearest stop.
        double coast = decelerationRate / (1 - decelerationRate);
        auto land = [&](double pos, double vel, double max) {
            // The coast factor is the sum of the rate's powers, so it turns a speed into the
            // distance still to go. At a rate of 0.99 it is 99: position 100 with speed 0.5 would
            // reach 149.5, and stops of 40 make that 160.
            double target = std::round((pos + vel * coast) / snapInterval) * snapInterval;
            return std::clamp(target, 0.0, max);
        };
        double th = land(h_, vx, maxH_), tv = land(v_, vy, maxV_);
        double dist = std::max(std::abs(th - h_), std::abs(tv - v_));
        double speed = std::max(std::abs(vx), std::abs(vy));
        // A released wheel settles quickly; a flung one coasts for as long as its speed lasts.
        double seconds = speed < kPageVelocity ? pageThrowDuration : std::clamp(2 * dist / speed / 1000, pageThrowDuration, 2.0);
        animateTo(th, tv, seconds);
        return;
    }
    bool outside = h_ < 0 || h_ > maxH_ || v_ < 0 || v_ > maxV_;
    if (outside) {
        animateTo(std::clamp(h_, 0.0, maxH_), std::clamp(v_, 0.0, maxV_), elasticSnapDuration);
        return;
    }
    if (std::abs(vx) < kMinVelocity && std::abs(vy) < kMinVelocity) {
        completeScroll();
        return;
    }
    velH_ = vx;
    velV_ = vy;
    throwing_ = true;
    listenForFrames();
}

void Scroller::onFrame() {
    double now = nowMs();
    double dt = std::max(0.0, now - lastFrameMs_);
    lastFrameMs_ = now;
    if (animating_) {
        double t = animMs_ <= 0 ? 1 : std::clamp((now - animStartMs_) / animMs_, 0.0, 1.0);
        double k = ease::outExpo(t);
        setPositions(fromH_ + (toH_ - fromH_) * k, fromV_ + (toV_ - fromV_) * k);
        if (t >= 1) completeScroll();
        return;
    }
    if (!throwing_) {
        stopFrames();
        return;
    }
    // The rate applies per millisecond, so two frames of 8 ms slow the fling as much as one of 16
    // ms.
    double decay = std::pow(decelerationRate, dt);
    double nh = h_ + velH_ * dt, nv = v_ + velV_ * dt;
    velH_ *= decay;
    velV_ *= decay;
    // Handles one axis and tells whether it is past an elastic edge. Without elastic edges it
    // stops the axis at the edge with zero speed, so the slow test below can end the fling.
    auto edge = [&](double& pos, double& vel, double max) {
        if (pos >= 0 && pos <= max) return false;
        if (!hasElasticEdges) {
            pos = std::clamp(pos, 0.0, max);
            vel = 0;
            return false;
        }
        // Past the edge the content is held back hard, then springs back.
        vel *= std::pow(0.9, dt);
        return true;
    };
    bool outH = edge(nh, velH_, maxH_), outV = edge(nv, velV_, maxV_);
    setPositions(nh, nv);
    bool slow = std::abs(velH_) < kMinVelocity && std::abs(velV_) < kMinVelocity;
    // A fling ends once both axes are slow. If one is past its edge, an animation brings it back
    // first and SCROLL_COMPLETE waits for that.
    if ((outH || outV) && slow) animateTo(std::clamp(h_, 0.0, maxH_), std::clamp(v_, 0.0, maxV_), elasticSnapDuration);
    else if (slow) completeScroll();
}

// The group is the view port, so its measured size sets the scroll range and its RESIZE event
// makes the scroller validate again.
ScrollContainer::ScrollContainer() {
    group_ = std::make_shared<LayoutGroup>();
    setViewPort(group_);
}

}  // namespace rt

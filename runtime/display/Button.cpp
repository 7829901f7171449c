/*
 * Turns touch events into a visible state and, on release, into a bubbling event. Button keeps one
 * Image child and changes its texture in setState; SimpleButton changes the child itself in show.
 * Both return to the up look when getTouch finds no touch on them. Button decides a press from the
 * state that earlier events left, whereas SimpleButton tests the point of release again.
 */
#include "runtime/display/Button.hpp"

#include "runtime/display/Stage.hpp"

namespace rt {

Button::Button(std::shared_ptr<Texture> upState, std::shared_ptr<Texture> downState,
               std::shared_ptr<Texture> overState)
    : up_(std::move(upState)), down_(std::move(downState)), over_(std::move(overState)) {
    image_ = std::make_shared<Image>(up_);
    addChild(image_);
    setUseHandCursor(true);
    addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTouch(static_cast<TouchEvent&>(e)); });
}

void Button::setUpState(std::shared_ptr<Texture> t) {
    up_ = std::move(t);
    // Applying the current state again makes the new texture show at once.
    setState(state_);
}

void Button::setDownState(std::shared_ptr<Texture> t) {
    down_ = std::move(t);
    setState(state_);
}

void Button::setOverState(std::shared_ptr<Texture> t) {
    over_ = std::move(t);
    setState(state_);
}

void Button::setEnabled(bool e) {
    // Enabling a button that is already enabled must not reset its pressed look.
    if (enabled_ == e) return;
    enabled_ = e;
    setState(e ? State::Up : State::Disabled);
}

void Button::setState(State s) {
    state_ = s;
    // The up texture stands in for a missing down or over texture, and for Disabled.
    std::shared_ptr<Texture> t = up_;
    if (s == State::Down && down_) t = down_;
    else if (s == State::Over && over_) t = over_;
    image_->setTexture(t);
}

void Button::setWidth(double w) { image_->setWidth(w); }
void Button::setHeight(double h) { image_->setHeight(h); }

void Button::onTouch(TouchEvent& e) {
    if (!enabled_) return;
    const Touch* t = e.getTouch(*this);
    if (!t) {
        setState(State::Up);  // the pointer left
        return;
    }
    switch (t->phase) {
        case TouchPhase::Hover: setState(State::Over); break;
        case TouchPhase::Began: setState(State::Down); break;
        case TouchPhase::Moved: {
            // Far outside, the button lets go of its pressed look; back over it, it presses again.
            Rectangle b = getBounds(nullptr).inflated(MAX_DRAG_DIST, MAX_DRAG_DIST);
            // With a margin of 50, a button spanning x 100 to 200 stays pressed from 50 to 250.
            setState(b.contains(t->globalX, t->globalY) ? State::Down : State::Up);
            break;
        }
        case TouchPhase::Ended: {
            // Read before setState overwrites it. The last Began or Moved decides, so listeners
            // run only for a button still pressed, and they find it in the Up state.
            bool inside = state_ == State::Down;
            setState(State::Up);
            if (inside) dispatchEvent(TRIGGERED, true);
            break;
        }
        default: break;
    }
}

SimpleButton::SimpleButton(std::shared_ptr<DisplayObject> upState, std::shared_ptr<DisplayObject> overState,
                           std::shared_ptr<DisplayObject> downState, std::shared_ptr<DisplayObject> hitTestState)
    : up_(std::move(upState)), over_(std::move(overState)), down_(std::move(downState)), hit_(std::move(hitTestState)) {
    setUseHandCursor(true);
    show(State::Up);
    addEventListener(TouchEvent::TOUCH, [this](Event& ev) {
        auto& e = static_cast<TouchEvent&>(ev);
        const Touch* t = e.getTouch(*this);
        if (!t) return show(State::Up);
        if (t->phase == TouchPhase::Hover) show(State::Over);
        else if (t->phase == TouchPhase::Began) show(State::Down);
        else if (t->phase == TouchPhase::Moved) {
            Point p = globalToLocal({t->globalX, t->globalY});
            // No margin here: the pressed look ends as soon as the point leaves the hit area.
            show(hitTest(p) ? State::Down : State::Up);
        } else if (t->phase == TouchPhase::Ended) {
            Point p = globalToLocal({t->globalX, t->globalY});
            bool over = hitTest(p) != nullptr;
            show(over ? State::Over : State::Up);
            if (over) dispatchEvent(CLICK, true);
        }
    });
}

void SimpleButton::show(State s) {
    state_ = s;
    auto pick = s == State::Down ? down_ : s == State::Over ? over_ : up_;
    // A missing over or down object falls back to the up object, which may itself be null and
    // leave no child.
    if (!pick) pick = up_;
    // Repeated moves in one state leave the child list untouched.
    if (numChildren() == 1 && getChildAt(0) == pick) return;
    removeChildren();
    if (pick) addChild(pick);
}

// Returns the button itself, not the child under the point. The hit object serves as geometry and
// is not added as a child here.
std::shared_ptr<DisplayObject> SimpleButton::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    auto area = hit_ ? hit_ : up_;
    if (!area) return nullptr;
    // The point is taken into the area's own coordinates before the test: for an area placed at x
    // 10, a local x of 15 becomes 5.
    if (area->getBounds(area.get()).contains(area->transformationMatrix().inverted().transform(local)))
        return weak_from_this().lock();
    return nullptr;
}

}  // namespace rt

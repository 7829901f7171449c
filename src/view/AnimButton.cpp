/*
 * attach gives a clip an untouchable child. Once on the stage, that child listens for touches on
 * its parent. Presses and releases change the clip's frame, but BUTTON_CLICKED is dispatched from
 * the child, not the clip.
 */
#include "view/AnimButton.hpp"

#include "runtime/display/TouchEvent.hpp"

std::shared_ptr<AnimButton> AnimButton::attach(const std::shared_ptr<rt::MovieClip>& clip) {
    auto b = std::make_shared<AnimButton>();
    if (clip) clip->addChild(b);
    return b;
}

AnimButton::AnimButton() {
    setTouchable(false);
    addEventListener(ADDED_TO_STAGE, [this](rt::Event&) { listenToParent(); });
}

void AnimButton::listenToParent() {
    // Once: the listener stays for the clip's life, leaving the stage changes nothing.
    if (_listening || !parent()) return;
    _listening = true;
    // Null when the parent is no MovieClip; the handler then ignores each touch.
    auto* clip = dynamic_cast<rt::MovieClip*>(parent());
    // Empty unless a shared_ptr owns the button, as attach arranges.
    std::weak_ptr<void> self = weak_from_this();
    parent()->addEventListener(
        rt::TouchEvent::TOUCH,
        [this, clip](rt::Event& ev) {
            if (!clip) return;
            auto& e = static_cast<rt::TouchEvent&>(ev);
            if (e.getTouch(*clip, rt::TouchPhase::Began)) {
                clip->gotoAndStop(std::string("down"));
            } else if (e.getTouch(*clip, rt::TouchPhase::Ended)) {
                clip->gotoAndStop(std::string("up"));
                dispatchEvent(BUTTON_CLICKED);
            }
        },
        0, self);
}

/*
 * Shows a boolean as a clip frame. Taps and outside callers both go through setIsOn, which stores
 * the state before dispatching, so listeners read the new value.
 */
#include "view/MyToggleButton.hpp"

#include "core/MainFacade.hpp"
#include "runtime/anim/AnimBundle.hpp"
#include "runtime/display/TouchEvent.hpp"

MyToggleButton::MyToggleButton(double h, const std::string& linkage) {
    if (auto bundle = MainFacade::instance().animBundle) _clip = bundle->createClip(linkage);
    if (!_clip) return;
    addChild(_clip);
    _clip->setHeight(h);
    // Copies the scale that setHeight produced, keeping the clip's proportions.
    _clip->setScaleX(_clip->scaleY());
    rt::MovieClip* clip = _clip.get();
    _clip->addEventListener(rt::TouchEvent::TOUCH, [this, clip](rt::Event& e) {
        if (static_cast<rt::TouchEvent&>(e).getTouch(*clip, rt::TouchPhase::Ended)) setIsOn(!_isOn);
    });
    _clip->gotoAndStop(1);
}

void MyToggleButton::setIsOn(bool on) {
    _isOn = on;
    if (_clip) _clip->gotoAndStop(on ? 2 : 1);
    dispatchEvent(TOGGLE_CHNAGED);
}

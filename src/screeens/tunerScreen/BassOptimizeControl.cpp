/*
 * Joins a caption and a toggle button and passes the button's state to the microphone controller,
 * whether a user or code changes it.
 */
#include "screeens/tunerScreen/BassOptimizeControl.hpp"

#include "constants/Fonts.hpp"
#include "core/utils/MicController.hpp"
#include "runtime/display/TextField.hpp"
#include "view/MyToggleButton.hpp"

BassOptimizeControl::BassOptimizeControl(double h) {
    rt::TextFormat f;
    f.font = Fonts::ROBOTO_MED_FONT_1;
    f.size = 0.25 * h;
    f.color = 0xFFFFFF;
    f.align = "right";
    _label = std::make_shared<rt::TextField>(13 * 0.25 * h, 1.5 * 0.25 * h, "Optimize Bass", f);
    _label->setTouchable(false);
    addChild(_label);
    _tglButton = std::make_shared<MyToggleButton>(0.4 * h, "ToggleButton");
    // Aligns the button's right edge with the caption's, a quarter of its height below.
    _tglButton->setPosition(_label->width() - _tglButton->width(), _label->height() + 0.25 * _tglButton->height());
    addChild(_tglButton);
    _tglButton->addEventListener(MyToggleButton::TOGGLE_CHNAGED,
                                 [this](rt::Event&) { MicController::inst().changeDownsample(_tglButton->isOn()); });
}

// Hands over the state read back from the button, so the controller follows what the switch shows.
void BassOptimizeControl::changeToggle(bool on) {
    _tglButton->setIsOn(on);
    MicController::inst().changeDownsample(_tglButton->isOn());
}

// An on/off switch shown by a two-frame clip of the animation bundle: frame 1 off,
// frame 2 on. A tap flips it; every setting of isOn dispatches "TOGGLE_CHNAGED".
#pragma once

#include <memory>
#include <string>

#include "runtime/anim/MovieClip.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"

class MyToggleButton : public rt::Sprite {
public:
    inline static const std::string TOGGLE_CHNAGED = "TOGGLE_CHNAGED";

    // The clip comes from the facade's animation bundle; with no bundle or an unknown
    // linkage the button shows nothing but still keeps and reports its state.
    MyToggleButton(double h, const std::string& linkage);

    bool isOn() const { return _isOn; }
    void setIsOn(bool on);
    const std::shared_ptr<rt::MovieClip>& clip() const { return _clip; }

private:
    std::shared_ptr<rt::MovieClip> _clip;
    bool _isOn = false;
};

// Pressed and released looks for an animation clip: the clip shows its "down" frame while
// pressed and its "up" frame when released.
#pragma once

#include <memory>
#include <string>

#include "runtime/anim/MovieClip.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"

class AnimButton : public rt::Sprite {
public:
    inline static const std::string BUTTON_CLICKED = "AnimButtonBUTTON_CLICKED";

    // Adds the behaviour to the clip as an empty child; it starts once on the stage.
    static std::shared_ptr<AnimButton> attach(const std::shared_ptr<rt::MovieClip>& clip);

    AnimButton();

private:
    void listenToParent();
    bool _listening = false;
};

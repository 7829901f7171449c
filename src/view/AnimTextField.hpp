// The text object the animation player builds for each text element of a clip: a text
// field with the element's format and box, pivoted at the element's pivot point.
#pragma once

#include <memory>

#include "runtime/anim/AnimBundle.hpp"
#include "runtime/display/TextField.hpp"

class AnimTextField : public rt::TextField {
public:
    // A scale or content scale that is not a number counts as 1.
    explicit AnimTextField(const rt::AnimTextElement& description, double scale = 1, double contentScale = 1);

    // Makes the animation player build its text children with this class.
    static void install();

    // The stored pivot matrix with its translation replaced by the current pivot.
    rt::Matrix pivotMatrix() const;
    // The player's hooks for filter settings and orientation changes do nothing.
    void setFilterSettings() {}
    void onOrientationChanged() {}

private:
    rt::Matrix _pivotMatrix;
};

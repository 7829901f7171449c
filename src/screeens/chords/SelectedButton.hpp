// A toggle with an optional caption whose selection its owner decides: a tap only sends
// "SelectedButtonBUTTON_TRIGGERED", and any change of the toggle's selection is undone at
// once, back to the owner's isSlected. Its looks are the "up", "down" and "selected"
// frames of a clip.
#pragma once

#include <memory>
#include <string>

#include "runtime/controls/Buttons.hpp"
#include "screeens/chords/CHordVO.hpp"

namespace rt {
class MovieClip;
class TextField;
}  // namespace rt

class SelectedButton : public rt::Sprite {
public:
    inline static const std::string BUTTON_TRIGGERED = "SelectedButtonBUTTON_TRIGGERED";

    SelectedButton(double w, const std::shared_ptr<rt::MovieClip>& clip, const std::string& text = {});

    // Sets the toggle to whether the position is bookmarked (and so, at once, back).
    void setChord(const std::shared_ptr<CHordVO>& chordVO);
    bool isSlected() const { return _isSlected; }
    // Takes effect at the toggle's next change.
    void setIsSlected(bool v) { _isSlected = v; }

    const std::shared_ptr<rt::ToggleButton>& toggle() const { return _toggle; }
    const std::shared_ptr<rt::TextField>& caption() const { return _caption; }

private:
    std::shared_ptr<rt::ToggleButton> _toggle;
    std::shared_ptr<rt::TextField> _caption;
    bool _isSlected = false;
    bool _undoing = false;
};

// The "Optimize Bass" switch: selects the analyzer's bass-optimised road.
#pragma once

#include <memory>

#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {
class TextField;
}
class MyToggleButton;

class BassOptimizeControl : public rt::Sprite {
public:
    explicit BassOptimizeControl(double h);

    // Sets the switch from code (the tuner does on every tuning change).
    void changeToggle(bool on);

    const std::shared_ptr<MyToggleButton>& tglButton() const { return _tglButton; }
    const std::shared_ptr<rt::TextField>& label() const { return _label; }

private:
    std::shared_ptr<rt::TextField> _label;
    std::shared_ptr<MyToggleButton> _tglButton;
};

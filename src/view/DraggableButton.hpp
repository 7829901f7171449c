// A track holding a FlatButtonGpu handle that the finger drags along it. The position is
// a fraction 0..1 of the track measured from the bottom.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "FlatButtonGpu.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"
#include "runtime/display/Quad.hpp"

class DraggableButton : public rt::Sprite {
public:
    inline static const std::string POSITION_CHANGED = "DraggableButton POSITION_CHANGED";

    // `axis`: a positive x moves the handle horizontally, a positive y vertically.
    DraggableButton(std::shared_ptr<FlatButtonGpu> handle, rt::Rectangle bounds, rt::Point axis);

    const std::shared_ptr<FlatButtonGpu>& button() const { return _button; }
    const rt::Rectangle& buttonBounds() const { return _bounds; }

    // Puts the handle's centre at fraction v of the track from the bottom; dispatches nothing.
    void setPosition(double v);
    using rt::Sprite::setPosition;  // (x, y) of the container itself
    double getPosition() const;

    // Removes the touch handlers (nothing in the app calls it).
    void detach();

private:
    void onPress(rt::TouchEvent& e);
    void onMove(rt::TouchEvent& e);

    std::shared_ptr<FlatButtonGpu> _button;
    rt::Rectangle _bounds;
    rt::Point _axis;
    std::shared_ptr<rt::Quad> _touchArea;
    std::optional<rt::Point> _startPoint;
    rt::Point _startOffset;
    rt::ListenerId _pressId = 0, _moveId = 0;
};

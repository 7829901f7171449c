// Buttons. Button (GPU) shows an up texture and swaps in its down texture while pressed
// (and while hovered, when asked), and dispatches "triggered" (bubbling) when a touch that
// began on it ends over it. SimpleButton (native list) shows up/over/down display objects
// and dispatches "click" in the same case.
#pragma once

#include <memory>

#include "runtime/display/DisplayObjectContainer.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/TouchEvent.hpp"

namespace rt {

class Button : public DisplayObjectContainer {
public:
    static constexpr const char* TRIGGERED = "triggered";
    // How far (in stage units) a finger may leave the button and still press it.
    static constexpr double MAX_DRAG_DIST = 50;

    explicit Button(std::shared_ptr<Texture> upState, std::shared_ptr<Texture> downState = nullptr,
                    std::shared_ptr<Texture> overState = nullptr);

    const std::shared_ptr<Texture>& upState() const { return up_; }
    const std::shared_ptr<Texture>& downState() const { return down_; }
    void setUpState(std::shared_ptr<Texture> t);
    void setDownState(std::shared_ptr<Texture> t);
    void setOverState(std::shared_ptr<Texture> t);

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    enum class State { Up, Down, Over, Disabled };
    State state() const { return state_; }
    // The image that shows the current state's texture.
    const std::shared_ptr<Image>& image() const { return image_; }

    // Width and height resize the picture, not the scale.
    void setWidth(double w) override;
    void setHeight(double h) override;

private:
    void setState(State s);
    void onTouch(TouchEvent& e);

    std::shared_ptr<Texture> up_, down_, over_;
    std::shared_ptr<Image> image_;
    State state_ = State::Up;
    bool enabled_ = true;
    bool wasInitialised_ = false;
};

class SimpleButton : public DisplayObjectContainer {
public:
    static constexpr const char* CLICK = "click";

    SimpleButton(std::shared_ptr<DisplayObject> upState, std::shared_ptr<DisplayObject> overState,
                 std::shared_ptr<DisplayObject> downState, std::shared_ptr<DisplayObject> hitTestState);

    enum class State { Up, Over, Down };
    State state() const { return state_; }
    const std::shared_ptr<DisplayObject>& upState() const { return up_; }
    const std::shared_ptr<DisplayObject>& overState() const { return over_; }
    const std::shared_ptr<DisplayObject>& downState() const { return down_; }
    std::shared_ptr<DisplayObject> hitTest(Point local) override;

private:
    void show(State s);
    std::shared_ptr<DisplayObject> up_, over_, down_, hit_;
    State state_ = State::Up;
};

}  // namespace rt

// Touches: a touch stays with the object it began on until it ends; the mouse is touch 0
// on the desktop (hover while no button is down).
#pragma once

#include <memory>
#include <vector>

#include "runtime/core/Event.hpp"
#include "runtime/display/Geometry.hpp"

namespace rt {

class DisplayObject;

enum class TouchPhase { Hover, Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Hover;
    double globalX = 0, globalY = 0;
    double previousGlobalX = 0, previousGlobalY = 0;
    double startGlobalX = 0, startGlobalY = 0;
    int tapCount = 0;
    double timestampMs = 0;
    // The object the touch began on (for hovers: the object under the pointer).
    std::weak_ptr<DisplayObject> target;
    // The target and its ancestors when the touch began: the touch keeps reaching them
    // even when a listener takes the target out of the tree (a clip changing frames).
    std::vector<std::weak_ptr<DisplayObject>> bubbleChain;

    Point getLocation(const DisplayObject& space) const;
    Point getPreviousLocation(const DisplayObject& space) const;
    bool isTouching(const DisplayObject& obj) const;  // target is obj or inside it
};

class TouchEvent : public Event {
public:
    static constexpr const char* TOUCH = "touch";

    explicit TouchEvent(std::vector<Touch> touches, bool bubbles = true)
        : Event(TOUCH, bubbles), touches_(std::move(touches)) {}

    const std::vector<Touch>& touches() const { return touches_; }
    // The first touch on `target` (or an object inside it), optionally in one phase;
    // null when there is none.
    const Touch* getTouch(const DisplayObject& target, int phase = -1) const;
    const Touch* getTouch(const DisplayObject& target, TouchPhase phase) const { return getTouch(target, int(phase)); }
    std::vector<const Touch*> getTouches(const DisplayObject& target, int phase = -1) const;
    bool interactsWith(const DisplayObject& target) const { return getTouch(target) != nullptr; }

private:
    std::vector<Touch> touches_;
};

class ResizeEvent : public Event {
public:
    static constexpr const char* RESIZE = "resize";
    ResizeEvent(double width, double height) : Event(RESIZE), width_(width), height_(height) {}
    double width() const { return width_; }
    double height() const { return height_; }

private:
    double width_, height_;
};

class EnterFrameEvent : public Event {
public:
    static constexpr const char* ENTER_FRAME = "enterFrame";
    explicit EnterFrameEvent(double passedTime) : Event(ENTER_FRAME), passedTime_(passedTime) {}
    // Seconds since the previous frame.
    double passedTime() const { return passedTime_; }

private:
    double passedTime_;
};

// Key codes of the application's key events.
namespace Keyboard {
constexpr int BACKSPACE = 8;
constexpr int ENTER = 13;
constexpr int ESCAPE = 27;
constexpr int SPACE = 32;
constexpr int LEFT = 37;
constexpr int UP = 38;
constexpr int RIGHT = 39;
constexpr int DOWN = 40;
// The system back key: Escape on the desktop, the back key on Android.
constexpr int BACK = 16777238;
constexpr int MENU = 16777234;
}  // namespace Keyboard

class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";
    KeyboardEvent(const std::string& type, int keyCode, unsigned charCode = 0)
        : Event(type, false, true), keyCode_(keyCode), charCode_(charCode) {}
    int keyCode() const { return keyCode_; }
    unsigned charCode() const { return charCode_; }

private:
    int keyCode_;
    unsigned charCode_;
};

}  // namespace rt

// The base of every control: invalidation flags validated once per frame, an explicit or
// measured size, a minimum touch area, the enabled state, and the theme that styles the
// control when it is made. Size is the control's own (getBounds reports it, not its
// children's extent), so a layout can rely on width() and height().
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "runtime/display/DisplayObjectContainer.hpp"
#include "runtime/display/TouchEvent.hpp"

namespace rt {

class Theme;

namespace Invalidation {
constexpr std::uint32_t SIZE = 1;
constexpr std::uint32_t STATE = 2;
constexpr std::uint32_t DATA = 4;
constexpr std::uint32_t STYLES = 8;
constexpr std::uint32_t SKIN = 16;
constexpr std::uint32_t LAYOUT = 32;
constexpr std::uint32_t SCROLL = 64;
constexpr std::uint32_t SELECTED = 128;
constexpr std::uint32_t ALL = 0xFFFFFFFF;
}  // namespace Invalidation

// Event types shared by the controls.
namespace ControlEvent {
constexpr const char* CHANGE = "change";
constexpr const char* TRIGGERED = "triggered";
constexpr const char* RESIZE = "resize";
constexpr const char* SCROLL = "scroll";
constexpr const char* SCROLL_START = "scrollStart";
constexpr const char* SCROLL_COMPLETE = "scrollComplete";
constexpr const char* OPEN = "open";
constexpr const char* CLOSE = "close";
constexpr const char* COMPLETE = "complete";
constexpr const char* IO_ERROR = "ioError";
constexpr const char* TRANSITION_START = "transitionStart";
constexpr const char* TRANSITION_COMPLETE = "transitionComplete";
constexpr const char* TRANSITION_IN_START = "transitionInStart";
constexpr const char* TRANSITION_IN_COMPLETE = "transitionInComplete";
constexpr const char* TRANSITION_OUT_START = "transitionOutStart";
constexpr const char* TRANSITION_OUT_COMPLETE = "transitionOutComplete";
constexpr const char* CREATION_COMPLETE = "creationComplete";
constexpr const char* INITIALIZE = "initialize";
}  // namespace ControlEvent

class Control : public Sprite {
public:
    Control();
    ~Control() override;

    // Marks parts of the control as changed; validate() runs once at the next frame.
    void invalidate(std::uint32_t flags = Invalidation::ALL);
    bool isInvalid(std::uint32_t flags = Invalidation::ALL) const { return ((invalid_ | drawing_) & flags) != 0; }
    // Validates now (styling and initialising the control first when that has not happened).
    void validate();
    bool isInitialized() const { return initialized_; }

    // An explicit size wins over the measured one; NaN clears it.
    void setWidth(double w) override;
    void setHeight(double h) override;
    void setSize(double w, double h);
    double explicitWidth() const { return explicitW_; }
    double explicitHeight() const { return explicitH_; }
    double actualWidth() const { return actualW_; }
    double actualHeight() const { return actualH_; }
    double minWidth() const { return minW_; }
    double minHeight() const { return minH_; }
    void setMinWidth(double v);
    void setMinHeight(double v);

    // Touches within this area around the control's centre hit it, even where it is smaller.
    double minTouchWidth() const { return minTouchW_; }
    double minTouchHeight() const { return minTouchH_; }
    void setMinTouchWidth(double v) { minTouchW_ = v; }
    void setMinTouchHeight(double v) { minTouchH_ = v; }

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool e);

    // Names the theme may pick a variant by.
    const std::string& styleName() const { return styleName_; }
    void setStyleName(std::string n) {
        styleName_ = std::move(n);
        invalidate(Invalidation::STYLES);
    }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    std::shared_ptr<DisplayObject> hitTest(Point local) override;

    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

protected:
    // Called once, before the first draw.
    virtual void initialize() {}
    // Applies the invalid parts; invalidFlags() tells which.
    virtual void draw() {}
    std::uint32_t invalidFlags() const { return invalid_ | drawing_; }
    // Touches anywhere in the control's own rectangle hit it (not only its children).
    void setHitsOwnArea(bool v) { hitsOwnArea_ = v; }
    // Sets the actual size from the explicit size or the measured one; returns true when
    // it changed (and dispatches "resize").
    bool saveMeasurements(double w, double h, double minW = 0, double minH = 0);
    bool needsWidth() const { return std::isnan(explicitW_); }
    bool needsHeight() const { return std::isnan(explicitH_); }

private:
    void listenForFrame();
    void stopListeningForFrame();

    std::uint32_t invalid_ = Invalidation::ALL;
    std::uint32_t drawing_ = 0;
    bool hitsOwnArea_ = false;
    bool initialized_ = false;
    bool validating_ = false;
    double explicitW_ = NaN, explicitH_ = NaN;
    double actualW_ = 0, actualH_ = 0, minW_ = 0, minH_ = 0;
    double minTouchW_ = 0, minTouchH_ = 0;
    bool enabled_ = true;
    std::string styleName_;
    ListenerId frameListener_ = 0;
};

// A drag that moves a touch further than this (stage units) is no longer a tap.
constexpr double kTapThreshold = 10;

// A scroller that starts dragging claims the touch; buttons and renderers under it then
// let the touch go without triggering.
void claimTouch(int touchId, const void* owner);
bool isTouchClaimedByOther(int touchId, const void* self);
const void* touchClaimOwner(int touchId);
void releaseTouchClaim(int touchId, const void* owner);

// Gives a skin, icon or overlay the size asked for: controls and quads are resized (and
// controls validated), other objects scaled.
void sizeObject(DisplayObject& o, double w, double h);

// The touch with this id among an event's touches, or null.
inline const Touch* findTouch(const TouchEvent& e, int id) {
    for (auto& t : e.touches())
        if (t.id == id) return &t;
    return nullptr;
}

// Sizes a child control and returns its size after validating it.
inline void validateChild(const std::shared_ptr<DisplayObject>& o) {
    if (auto c = std::dynamic_pointer_cast<Control>(o)) c->validate();
}

}  // namespace rt

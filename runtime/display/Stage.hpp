// The root of a display list. The GPU stage dispatches "enterFrame" every frame while it
// runs and "resize" when its size changes; it routes touches to the object under them.
// NativeStage is the root of the native display list drawn above it (loading screen,
// privacy notice, pause overlay) and carries the application's keys and its activate
// and deactivate notices.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "runtime/core/Loop.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"
#include "runtime/display/TouchEvent.hpp"

namespace rt {

class Stage : public DisplayObjectContainer {
public:
    Stage(double width, double height, std::uint32_t color = 0);
    ~Stage() override;

    double stageWidth() const { return w_; }
    double stageHeight() const { return h_; }
    // Dispatches "resize" when the size changes.
    void setSize(double width, double height);
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);

    // Frames. A stage without a Display paces itself on the loop's frame callbacks.
    void start();
    void stop();
    bool isStarted() const { return started_; }
    // Dispatches "enterFrame" to every object of the tree that listens, the stage first.
    void advanceFrame(double passedSeconds);
    // A Display drives the frames of the stage it shows.
    void setDrivenExternally(bool driven);
    std::uint64_t frameCount() const { return frames_; }

    // Touch input in stage coordinates. A touch that begins is routed to the object under
    // it and stays with that object until it ends.
    void handleTouch(int id, TouchPhase phase, double x, double y);
    // The object under a stage point (null when only the stage itself is there).
    std::shared_ptr<DisplayObject> hitTestStage(Point p);
    bool hasActiveTouch(int id) const { return touches_.count(id) != 0; }
    // Lets a Display cancel touches (window lost focus).
    void cancelTouches();

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    std::shared_ptr<DisplayObject> hitTest(Point local) override;

private:
    void dispatchTouches(const std::shared_ptr<DisplayObject>& target, int changedId, bool alongChain = true);

    double w_, h_;
    std::uint32_t color_;
    bool started_ = false;
    bool driven_ = false;
    TimerId frameTimer_ = 0;
    double lastFrameMs_ = -1;
    std::uint64_t frames_ = 0;
    std::map<int, Touch> touches_;
    std::weak_ptr<DisplayObject> hoverTarget_;
    // For tap counts.
    double lastTapMs_ = -1e9;
    Point lastTap_;
    int lastTapCount_ = 0;
};

class NativeStage : public Stage {
public:
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";

    NativeStage(double width, double height, std::uint32_t color = 0);

    // Dispatches "activate" / "deactivate" (every time it is called: the platform may
    // repeat an activate).
    void setActive(bool active);
    bool isActive() const { return active_; }

    // Dispatches a key event to the application's key listeners; for the back key the
    // default action (leaving the app) runs unless a listener prevented it. Returns true
    // when the default action was prevented.
    bool handleKey(int keyCode, bool down = true, unsigned charCode = 0);
    // The system's back action; by default it ends the loop.
    std::function<void()> onBackDefault;
    int backDefaultCount() const { return backDefaults_; }

private:
    bool active_ = true;
    int backDefaults_ = 0;
};

}  // namespace rt

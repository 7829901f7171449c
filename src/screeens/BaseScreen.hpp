// The base of the app's screens: the same fade-in at every showing, the back key leading
// to the home screen while the screen is shown, and hooks for the app going to the
// background and coming back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "FlatButtonGpu.hpp"
#include "runtime/controls/Navigator.hpp"

class BaseScreen : public rt::NavigatorScreen {
public:
    // Notices the screen navigator sends to the screen it shows and hides.
    inline static const std::string TRANSITION_IN_START = rt::ControlEvent::TRANSITION_IN_START;
    inline static const std::string TRANSITION_IN_COMPLETE = rt::ControlEvent::TRANSITION_IN_COMPLETE;
    inline static const std::string TRANSITION_OUT_COMPLETE = rt::ControlEvent::TRANSITION_OUT_COMPLETE;
    inline static const std::string HOME_SCREEN = "IconsScreen";

    BaseScreen();
    ~BaseScreen() override;

    // The framework's invalidation; also places the close button.
    void invalidate(std::uint32_t flags = rt::Invalidation::ALL);

protected:
    virtual void initClose() {}
    // The framework's drawing hook; subclasses that override it call this first.
    void draw() override;
    // Shows the home screen through the facade's navigator.
    void closeScreen();
    virtual void onActivate(rt::Event&) {}
    virtual void onDeactivate(rt::Event&) {}

    bool overrideBack = true;
    bool isCloseVisible = true;
    std::shared_ptr<FlatButtonGpu> btnClose;

private:
    void placeClose();
    void onKey(rt::Event& e);

    // Held weakly by the native stage's listeners, so a discarded screen is let go.
    std::shared_ptr<int> _lifeToken = std::make_shared<int>(0);
    rt::ScopedListener _keyListener;
};

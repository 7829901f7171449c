// The base of the app's screens: the same fade-in at every showing, the back key leading
// to the home screen while the screen is shown, and hooks for the app going to the
// background and coming back.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "FlatButtonGpu.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"

class BaseScreen : public rt::Sprite {
public:
    // Notices the screen navigator sends to the screen it shows and hides.
    inline static const std::string TRANSITION_IN_START = "transitionInStart";
    inline static const std::string TRANSITION_IN_COMPLETE = "transitionInComplete";
    inline static const std::string TRANSITION_OUT_COMPLETE = "transitionOutComplete";
    inline static const std::string HOME_SCREEN = "IconsScreen";

    // How a screen asks the navigator to show another one; the root view installs it
    // with the navigator.
    inline static std::function<void(const std::string&)> showScreen;

    BaseScreen();
    ~BaseScreen() override;

protected:
    virtual void initClose() {}
    virtual void draw();
    virtual void invalidate(const std::string& flag = "all");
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

// What the tuner screen asks of services that live elsewhere: the app-open ad controller,
// the keep-awake controller, the ad mediator's banner height and the rating popup. Each
// hook does nothing (or answers 0) until the code that owns the service installs it, so
// the screen runs the same whether or not those services exist in a build.
#pragma once

#include <functional>
#include <memory>

namespace rt {
class AnimBundle;
class DisplayObjectContainer;
}  // namespace rt

struct TunerServices {
    // handleActivation of the app-open controller.
    std::function<void(bool)> setAppOpenHandleActivation;
    // listenActivation of the app-open controller.
    std::function<void(bool)> appOpenListenActivation;
    // Keeps the device awake for a while (the keep-awake controller's activate).
    std::function<void()> keepAwake;
    // Height of the banner the ad mediator shows, 0 without one.
    std::function<double()> bannerHeight;
    // Starts the rating popup: its parent, the animation bundle and the screen.
    std::function<void(rt::DisplayObjectContainer& parent, const std::shared_ptr<rt::AnimBundle>& bundle,
                       rt::DisplayObjectContainer& screen)>
        startRatePopup;

    static TunerServices& get() {
        static TunerServices s;
        return s;
    }
    static void reset() { get() = TunerServices{}; }

    void callSetAppOpenHandleActivation(bool v) const {
        if (setAppOpenHandleActivation) setAppOpenHandleActivation(v);
    }
    void callAppOpenListenActivation(bool v) const {
        if (appOpenListenActivation) appOpenListenActivation(v);
    }
    void callKeepAwake() const {
        if (keepAwake) keepAwake();
    }
    double callBannerHeight() const { return bannerHeight ? bannerHeight() : 0; }
};

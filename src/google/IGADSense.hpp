// The ad mediator: bottom banner and interstitials. Its events (GADSenseEvents,
// GadsenseMessages) are dispatched on the mediator itself.
#pragma once

#include <functional>
#include <memory>

#include "google/MyAdSize.hpp"
#include "runtime/core/EventDispatcher.hpp"

class IGADSense : public rt::EventDispatcher {
public:
    // Shows a loaded interstitial when the mediator's rules allow it. True when one is now
    // on screen; "GADSense INT_CLOSED" follows when it is dismissed. False: nothing follows.
    virtual bool showInt() = 0;
    virtual bool intOpened() const = 0;
    virtual bool intIsLoaded() const = 0;
    virtual bool intFailed() const = 0;
    virtual bool intIsLoading() const = 0;
    virtual bool intShowing() const = 0;
    virtual void resetIntOpenTime() = 0;
    virtual void hideInt() = 0;
    // (Re)creates and loads the bottom banner and wants it shown.
    virtual void loadBaner() = 0;
    virtual void hideBanner() = 0;
    virtual void showBanner() = 0;
    // The app went to the background / came back.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void destroy() = 0;
    // Starts the ad platform once; the callback runs once the platform takes requests.
    virtual void init(std::function<void()> onPlatformInitialized) = 0;
    // Requests an interstitial of the unit `indx`; true when a request was made.
    virtual bool cacheInterstitial(int indx = 0) = 0;
    virtual bool initialized() const = 0;
    // The mediator's live size record.
    virtual std::shared_ptr<MyAdSize> getBannerSize() = 0;
};

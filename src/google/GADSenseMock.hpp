// The ad mediator where there are no ads: shows and loads nothing, reserves no banner
// strip, and answers init with an "INTERSTITIAL_FAILED" inside the call (the callback is
// never called), so start-up's first interstitial outcome is that failure.
#pragma once

#include "google/IGADSense.hpp"

class GADSenseMock : public IGADSense {
public:
    bool showInt() override { return false; }
    bool intOpened() const override { return false; }
    bool intIsLoaded() const override { return false; }
    bool intFailed() const override { return false; }
    bool intIsLoading() const override { return false; }
    bool intShowing() const override { return false; }
    void resetIntOpenTime() override {}
    void hideInt() override {}
    void loadBaner() override {}
    void hideBanner() override {}
    void showBanner() override {}
    void pause() override {}
    void resume() override {}
    void destroy() override {}
    void init(std::function<void()> onPlatformInitialized) override;
    bool cacheInterstitial(int = 0) override { return false; }
    bool initialized() const override { return false; }
    // A new record with its initial values at every call.
    std::shared_ptr<MyAdSize> getBannerSize() override { return std::make_shared<MyAdSize>(); }
};

// The ad mediator over the phone's main ad SDK: one bottom banner and one interstitial,
// whose outcomes it reports as events on itself. Requests are personalised only when the
// stored consent allows it. Every interstitial show ends in exactly one "GADSense
// INT_CLOSED": after its dismissal, after a failure to show, or when the SDK never confirms
// the show within SHOW_CONFIRM_MS.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "google/IGADSense.hpp"
#include "runtime/core/Loop.hpp"

class IDFATests;
namespace rt::services {
class BannerView;
class FullScreenAd;
struct AdRequest;
}  // namespace rt::services

class GADSenseAdMob : public IGADSense {
public:
    static constexpr double SHOW_MIN_DELAY_MS = 15000;
    static constexpr double CLOSE_DELAY_MS = 100;
    static constexpr double SHOW_CONFIRM_MS = 3000;

    static const std::shared_ptr<GADSenseAdMob>& getInstance();
    static void resetForTests();
    // The banner height for the native stage's height, in whole pixels: 32, 50 or 90 dp.
    static int getSmartSize();

    bool showInt() override;
    bool intOpened() const override { return false; }
    bool intIsLoaded() const override;
    bool intFailed() const override { return _failed; }
    bool intIsLoading() const override { return _isLoading; }
    bool intShowing() const override { return _isShowing; }
    void resetIntOpenTime() override;
    void hideInt() override {}
    void loadBaner() override;
    void hideBanner() override;
    void showBanner() override;
    void pause() override {}
    void resume() override {}
    void destroy() override;
    void init(std::function<void()> onPlatformInitialized) override;
    bool cacheInterstitial(int indx = 0) override;
    bool initialized() const override { return _initialized; }
    std::shared_ptr<MyAdSize> getBannerSize() override { return _adsize; }

    void setRequestConfiguration();
    void adView_hide();
    void cacheAll() {}
    // Rewarded ads: no rewarded unit is configured, so there is never one to show.
    void showReward(std::function<void()> onGetReward);
    bool rewardLoaded() const { return false; }

    GADSenseAdMob();
    ~GADSenseAdMob() override;

private:
    void setup();
    rt::services::AdRequest request() const;
    void onBannerLoaded();
    void onIntLoaded();
    void onIntFailed();
    // Dismissal, failure to show and the confirmation deadline all end a show here.
    void endShow();

    std::vector<std::string> _bannerID;
    std::vector<std::string> _intercitialID;
    std::string _rewardId;
    std::shared_ptr<MyAdSize> _adsize = std::make_shared<MyAdSize>();
    std::shared_ptr<rt::services::BannerView> _adView;
    std::shared_ptr<rt::services::FullScreenAd> _interstitial;
    double _showMinDelay = SHOW_MIN_DELAY_MS;
    double _lastShowedDate = 0;
    bool _initialized = false;
    std::function<void()> _onPlatformInitialized;
    bool _isBannerNeedToshow = false;
    int banCntr = 0;
    bool _isLoading = false;
    bool _newIntLoaded = false;
    bool _isShowing = false;
    bool _failed = false;
    rt::TimerId _onCloseTimeout = 0;
    rt::TimerId _confirmTimeout = 0;
    std::unique_ptr<IDFATests> _idfa;
    std::function<void()> _onGetReward;
    std::vector<rt::ScopedListener> _sdkListeners, _intListeners, _bannerListeners;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

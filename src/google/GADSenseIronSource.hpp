// The ad mediator over the second mediation network: its own banner (standard or large,
// falling back once to standard) and interstitial. Taken only with the second network's ad
// configuration. A show the network does not confirm within SHOW_CONFIRM_MS is treated as
// closed; every show sends one "GADSense INT_CLOSED", whatever arrives later.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "google/IGADSense.hpp"
#include "runtime/core/Loop.hpp"

class AdConfigBase;

class GADSenseIronSource : public IGADSense {
public:
    static constexpr double SHOW_SPACING_MS = 10000;
    static constexpr double NO_REQUEST_AFTER_SHOW_MS = 5000;
    static constexpr double SHOW_CHECK_MS = 30;
    static constexpr double SHOW_CONFIRM_MS = 3000;
    static constexpr double CLOSE_DELAY_MS = 100;
    inline static const std::string STATUS_NONE = "STATUS_NONE";

    static const std::shared_ptr<GADSenseIronSource>& getInstance();
    static void resetForTests();

    bool showInt() override;
    bool intOpened() const override { return false; }
    bool intIsLoaded() const override { return false; }
    bool intFailed() const override { return false; }
    bool intIsLoading() const override { return false; }
    bool intShowing() const override { return false; }
    void resetIntOpenTime() override;
    void hideInt() override {}
    void loadBaner() override;
    void hideBanner() override;
    void showBanner() override;
    void pause() override;
    void resume() override;
    void destroy() override;
    void init(std::function<void()> onPlatformInitialized) override;
    bool cacheInterstitial(int indx = 0) override;
    bool initialized() const override { return _initialized; }
    std::shared_ptr<MyAdSize> getBannerSize() override { return _adsize; }

    bool intLoaded();
    void showReward(std::function<void()> onGetReward);
    bool rewardLoaded();

    int bannerTimeout = 5000;
    int maxBannerTimeout = 15000;
    int banCntr = 0;
    bool isActive = false;

    GADSenseIronSource();
    ~GADSenseIronSource() override;

private:
    void setup();
    void setBannerDp(int w, int h);
    void onIntStatus(const std::string& status);
    void onLoadFailed();
    void stopShowCheck();
    void close();
    void onBannerFailed();

    std::shared_ptr<AdConfigBase> adConfig;
    std::shared_ptr<MyAdSize> _adsize = std::make_shared<MyAdSize>();
    double _lastShowedDate = 0;
    bool _initialized = false;
    bool _isLoading = false, _isLoaded = false;
    double _loadAttemptTime = 0;
    std::string _intStatus = STATUS_NONE;
    rt::TimerId _checkShowInterval = 0;
    double _startCheckTime = 0;
    // A show is open from showInt until its one close.
    bool _showOpen = false;
    rt::TimerId _closeTimer = 0;
    rt::TimerId _loadBanerTmr = 0;
    std::function<void()> _onGetReward;
    std::vector<rt::ScopedListener> _listeners;
};

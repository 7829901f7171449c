// Stand-in for the second mediation network: one interstitial and one banner managed by
// the SDK itself, reported through notifications on this object. Script keys:
// "interstitial.load", "interstitial.show" (fill: opened and show succeeded; failure to
// show: show failed; never: opened without a confirmation), "interstitial.dismiss",
// "banner.load".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventDispatcher.hpp"
#include "runtime/services/StandIn.hpp"

namespace rt {
class Sprite;
}

namespace rt::services {

class SecondAdNetwork : public StandIn, public EventDispatcher, public SingleStandIn<SecondAdNetwork> {
public:
    static constexpr const char* INT_READY = "interstitialReady";
    static constexpr const char* INT_LOAD_FAILED = "interstitialLoadFailed";
    static constexpr const char* INT_OPENED = "interstitialOpened";
    static constexpr const char* INT_CLOSED = "interstitialClosed";
    static constexpr const char* INT_SHOW_SUCCEEDED = "interstitialShowSucceeded";
    static constexpr const char* INT_SHOW_FAILED = "interstitialShowFailed";
    static constexpr const char* INT_CLICKED = "interstitialClicked";
    static constexpr const char* BANNER_LOADED = "bannerLoaded";
    static constexpr const char* BANNER_LOAD_FAILED = "bannerLoadFailed";
    static constexpr const char* REWARDED_CHANGED = "rewardedAvailabilityChanged";

    static constexpr const char* BANNER = "BANNER";
    static constexpr const char* LARGE = "LARGE";

    void setConsent(bool consent);
    void setMetaData(const std::string& key, const std::string& value);
    void init(const std::string& appKey, const std::vector<std::string>& adUnits);
    void registerAttribution();
    void setAdaptersDebug(bool on);
    void validateIntegration();
    void dispose();

    void loadInterstitial();
    bool isInterstitialReady();
    void showInterstitial();
    // The user closes the interstitial on screen.
    void closeInterstitial();

    // size BANNER (320 x 50 dp) or LARGE (320 x 100 dp); position 1 top, 2 bottom.
    void loadBanner(const std::string& size, int position, const std::string& placement);
    void displayBanner();
    void hideBanner();
    void destroyBanner();
    bool isBannerShown() const { return bannerShown_; }

    bool isRewardedAvailable();
    void showRewarded();

    // The partner adapter's privacy switches, as the network exposes them.
    void setAdvertiserTracking(bool enabled);
    void setDataProcessingOptions(const std::vector<std::string>& options, int country, int state);

    // The density used to draw the banner picture (dots per inch).
    double dpi = 160;

private:
    friend class SingleStandIn<SecondAdNetwork>;
    SecondAdNetwork() = default;
    void putInterstitial();
    void drawBanner();
    bool ready_ = false, intOnScreen_ = false, bannerLoaded_ = false, bannerShown_ = false;
    std::uint64_t loadSeq_ = 0;
    std::string bannerSize_ = BANNER;
    int bannerPosition_ = 2;
    std::shared_ptr<Sprite> intPicture_, bannerPicture_;
};

}  // namespace rt::services

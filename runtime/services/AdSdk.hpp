// Stand-in for the phone's main ad SDK: banner views, interstitials, app-open ads and the
// global request configuration, with the two partner adapters of its mediation. Loads and
// shows answer from the script ("banner.load", "interstitial.load", "interstitial.show",
// "appOpen.load", "appOpen.show", "initialise", "bannerView"); what a real ad would show is
// a labelled test picture on the overlay, closed by a tap on its close button (or by the
// script's "<kind>.dismiss" answer). A load without an ad unit id fails, as a real one would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventDispatcher.hpp"
#include "runtime/services/StandIn.hpp"

namespace rt {
class Sprite;
}

namespace rt::services {

// Options of one ad request.
struct AdRequest {
    bool nonPersonalized = false;
    std::string maxAdContentRating{};
    bool childDirected = false;
    bool designedForFamilies = false;
    std::vector<std::string> describe() const;
};

// The SDK's global request configuration; -1 leaves a tag unspecified.
struct RequestConfiguration {
    int childDirectedTag = -1;
    int underAgeOfConsentTag = -1;
    std::string maxAdContentRating{};
};

class AdSdk;

// An interstitial or an app-open ad: loaded, then shown full screen until dismissed.
class FullScreenAd : public EventDispatcher {
public:
    static constexpr const char* LOADED = "loaded";
    static constexpr const char* FAILED = "failed";
    static constexpr const char* SHOWN = "shown";
    static constexpr const char* FAILED_TO_SHOW = "failedToShow";
    static constexpr const char* DISMISSED = "dismissed";

    FullScreenAd(AdSdk& sdk, std::string kind);
    ~FullScreenAd() override;

    const std::string& kind() const { return kind_; }
    void setAdUnitId(const std::string& id);
    const std::string& adUnitId() const { return unit_; }
    // orientation: the app-open ad's orientation code, -1 for none.
    void load(const AdRequest& request, int orientation = -1);
    bool isLoaded() const;
    void show();
    void destroy();
    // The user closes the ad on screen (the close button does this).
    void dismiss();
    bool isOnScreen() const { return onScreen_; }

private:
    void put();
    AdSdk& sdk_;
    std::string kind_;
    std::string unit_;
    bool loaded_ = false;
    bool onScreen_ = false;
    bool destroyed_ = false;
    std::uint64_t loadSeq_ = 0;
    std::shared_ptr<Sprite> picture_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class BannerView : public EventDispatcher {
public:
    static constexpr const char* LOADED = "loaded";
    static constexpr const char* FAILED = "failed";
    static constexpr const char* OPENED = "opened";
    static constexpr const char* CLOSED = "closed";
    static constexpr const char* SMART_BANNER = "SMART_BANNER";

    explicit BannerView(AdSdk& sdk);
    ~BannerView() override;

    void setAdUnitId(const std::string& id);
    void setAdSize(const std::string& size);
    // "center"/"left"/"right", "bottom"/"top".
    void setPlacement(const std::string& horizontal, const std::string& vertical);
    void load(const AdRequest& request);
    bool isLoading() const { return loading_; }
    void show();
    void hide();
    void destroy();
    bool isVisible() const { return visible_; }
    // The loaded ad's size in pixels; 0 x 0 before a load (or when the script says so).
    double adWidthPx() const { return pxW_; }
    double adHeightPx() const { return pxH_; }

private:
    void draw();
    AdSdk& sdk_;
    std::string unit_, vertical_ = "bottom";
    bool loading_ = false, loaded_ = false, visible_ = false, destroyed_ = false;
    double pxW_ = 0, pxH_ = 0;
    std::shared_ptr<Sprite> picture_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A partner network's adapter inside the mediation.
class PartnerAdapter {
public:
    PartnerAdapter(AdSdk& sdk, std::string name) : sdk_(sdk), name_(std::move(name)) {}
    bool isSupported();
    void initialise();
    bool supported = true;

private:
    AdSdk& sdk_;
    std::string name_;
};

class AdSdk : public StandIn, public EventDispatcher, public SingleStandIn<AdSdk> {
public:
    static constexpr const char* ERROR = "error";
    static constexpr const char* READY = "ready";
    static constexpr const char* ADVERTISING_ID = "advertisingId";
    // The network the app configures the SDK for.
    static constexpr const char* MAIN_NETWORK = "main";

    void configure(const std::string& network, const std::string& appId);
    RequestConfiguration requestConfiguration();
    void setRequestConfiguration(const RequestConfiguration& c);
    // Answers READY (fill) or ERROR (failure) after the "initialise" answer's delay.
    void initialise();
    void requestAdvertisingId();

    bool interstitialsSupported();
    bool rewardedSupported();
    bool appOpenSupported();
    std::shared_ptr<FullScreenAd> createInterstitial();
    std::shared_ptr<FullScreenAd> createAppOpenAd();
    // The banner view arrives on the callback after the "bannerView" answer's delay.
    void createBannerView(std::function<void(std::shared_ptr<BannerView>)> onCreated);

    PartnerAdapter& partnerA() { return partnerA_; }
    PartnerAdapter& partnerB() { return partnerB_; }

    // Switches of the simulated device.
    bool interstitialsOn = true, rewardedOn = false, appOpenOn = true;
    // The pixel size a filled banner reports; a height of 0 reports no size.
    double bannerWidthPx = 320, bannerHeightPx = 50;

    // The ads currently made by the app, for tests and scripted taps.
    std::vector<std::weak_ptr<FullScreenAd>> fullScreenAds;
    std::weak_ptr<BannerView> lastBanner;

    // Used by the ad objects.
    using StandIn::answerLater;
    using StandIn::later;

private:
    friend class SingleStandIn<AdSdk>;
    AdSdk();
    RequestConfiguration config_;
    PartnerAdapter partnerA_{*this, "partnerA"};
    PartnerAdapter partnerB_{*this, "partnerB"};
};

}  // namespace rt::services

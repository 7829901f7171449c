/*
 * Drives one interstitial and one banner through listeners on the ad SDK. The constructor reads
 * the unit ids and configures the SDK, and init() then starts it and creates the interstitial. An
 * interstitial goes from cacheInterstitial() through onIntLoaded() to showInt() and endShow(),
 * with _isLoading, _newIntLoaded and _isShowing marking its stage. Banner views arrive through a
 * callback, and _isBannerNeedToshow carries the wish to show one across the load. Timers and
 * callbacks capture this, so the destructor cancels the timers and _alive guards the callbacks
 * that may come later.
 */
#include "google/GADSenseAdMob.hpp"

#include <cmath>

#include "core/MainFacade.hpp"
#include "core/mvc/ObjectNativeEvent.hpp"
#include "core/utils/Utils.hpp"
#include "google/FirebaseCore.hpp"
#include "google/GADSenseEvents.hpp"
#include "google/GadsenseMessages.hpp"
#include "google/IAppOpenController.hpp"
#include "google/IDFATests.hpp"
#include "google/Logger.hpp"
#include "google/PhoneServices.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/services/AdSdk.hpp"
#include "runtime/services/BringToForeground.hpp"
#include "view/getDP.hpp"
#include "view/getPixels.hpp"

using rt::services::AdSdk;
using rt::services::BannerView;
using rt::services::FullScreenAd;

namespace {
std::shared_ptr<GADSenseAdMob>& slot() {
    static std::shared_ptr<GADSenseAdMob> s;
    return s;
}
}  // namespace

const std::shared_ptr<GADSenseAdMob>& GADSenseAdMob::getInstance() {
    if (!slot()) slot() = std::make_shared<GADSenseAdMob>();
    return slot();
}

void GADSenseAdMob::resetForTests() { slot().reset(); }

int GADSenseAdMob::getSmartSize() {
    const double dp = getDP(PhoneServices::stageSize().second);
    // Both limits belong to the lower step: a stage 400 dp high gets 32 dp, one of 401 gets 50,
    // and one of 800 gets 90.
    const double banner = dp <= 400 ? 32 : dp <= 720 ? 50 : 90;
    return int(getPixels(banner));
}

GADSenseAdMob::GADSenseAdMob() {
    if (auto& settings = MainFacade::instance().settings; settings && settings->adConfig) {
        const auto& c = *settings->adConfig;
        if (c.bannerID) _bannerID = *c.bannerID;
        if (c.fullID) _intercitialID = *c.fullID;
        if (c.rewardID) _rewardId = *c.rewardID;
    }
    _idfa = std::make_unique<IDFATests>(std::make_shared<Logger>());
    setup();
}

GADSenseAdMob::~GADSenseAdMob() {
    PhoneServices::cancel(_onCloseTimeout);
    PhoneServices::cancel(_confirmTimeout);
}

void GADSenseAdMob::setup() {
    _adsize->height = getSmartSize();
    _adsize->width = PhoneServices::stageSize().first;
    _adsize->isBottom = true;
    _adsize->requestSmall = false;
    auto& sdk = AdSdk::instance();
    if (!sdk.isSupported()) return;
    _sdkListeners.emplace_back(sdk, sdk.addEventListener(AdSdk::ERROR, [](rt::Event&) {}));
    std::string appId;
    if (auto& settings = MainFacade::instance().settings; settings && settings->adConfig)
        appId = settings->adConfig->admob_ios_appId;
    sdk.configure(rt::services::AdSdk::MAIN_NETWORK, appId);
    setRequestConfiguration();
}

void GADSenseAdMob::setRequestConfiguration() {
    auto& sdk = AdSdk::instance();
    // Starts from the current configuration and writes it back, so fields not set here keep their
    // values.
    auto c = sdk.requestConfiguration();
    c.childDirectedTag = 0;
    c.underAgeOfConsentTag = 0;
    c.maxAdContentRating = "MA";
    sdk.setRequestConfiguration(c);
}

// Built anew for each load, so a changed consent reaches the next request but not an ad already
// loaded. Without settings or an ad configuration the request is non-personalised.
rt::services::AdRequest GADSenseAdMob::request() const {
    bool personalised = false;
    if (auto& settings = MainFacade::instance().settings; settings && settings->adConfig)
        personalised = settings->adConfig->isPersonalized();
    return {.nonPersonalized = !personalised,
            .maxAdContentRating = "MA",
            .childDirected = false,
            .designedForFamilies = false};
}

void GADSenseAdMob::init(std::function<void()> onPlatformInitialized) {
    _onPlatformInitialized = std::move(onPlatformInitialized);
    // A repeat call replaces the callback but starts nothing again.
    if (_initialized) return;
    _initialized = true;
    auto& sdk = AdSdk::instance();
    sdk.partnerB().isSupported();
    sdk.partnerA().initialise();
    sdk.partnerA().isSupported();
    if (!sdk.isSupported()) return;

    std::weak_ptr<bool> alive = _alive;
    // The listener removes itself by its id, which is known only after addEventListener() returns,
    // so both sides share it through this pointer.
    auto ready = std::make_shared<rt::ListenerId>(0);
    *ready = sdk.addEventListener(AdSdk::READY, [this, alive, ready](rt::Event&) {
        if (!alive.lock()) return;
        AdSdk::instance().removeEventListener(*ready);
        if (Utils::isAndroidCheck()) FirebaseCore::inst().setup();
        if (_onPlatformInitialized) _onPlatformInitialized();
    });
    _sdkListeners.emplace_back(sdk, *ready);
    _sdkListeners.emplace_back(sdk, sdk.addEventListener(AdSdk::ADVERTISING_ID, [](rt::Event&) {}));
    // Started only after the READY listener is attached, so the event cannot be missed.
    sdk.initialise();
    sdk.requestAdvertisingId();

    if (sdk.interstitialsSupported() && !_interstitial) {
        _interstitial = sdk.createInterstitial();
        _interstitial->setAdUnitId(_intercitialID.empty() ? std::string() : _intercitialID.front());
        auto& ad = *_interstitial;
        _intListeners.emplace_back(ad, ad.addEventListener(FullScreenAd::LOADED, [this](rt::Event&) { onIntLoaded(); }));
        _intListeners.emplace_back(ad, ad.addEventListener(FullScreenAd::FAILED, [this](rt::Event&) { onIntFailed(); }));
        _intListeners.emplace_back(ad, ad.addEventListener(FullScreenAd::DISMISSED, [this](rt::Event&) { endShow(); }));
        _intListeners.emplace_back(
            ad, ad.addEventListener(FullScreenAd::FAILED_TO_SHOW, [this](rt::Event&) { endShow(); }));
        // Once the SDK confirms the show, the deadline goes away and the user may take as long as
        // they like; the show then ends by an event.
        _intListeners.emplace_back(ad, ad.addEventListener(FullScreenAd::SHOWN, [this](rt::Event&) {
            PhoneServices::cancel(_confirmTimeout);
        }));
    }
    if (!_rewardId.empty()) sdk.rewardedSupported();
    _adsize->isBottom = true;
    _adsize->requestSmall = false;
}

// The SDK's word alone is not enough: showInt() clears _newIntLoaded, so an ad that has been used
// does not count as loaded until a new load succeeds.
bool GADSenseAdMob::intIsLoaded() const { return _interstitial && _interstitial->isLoaded() && _newIntLoaded; }

bool GADSenseAdMob::cacheInterstitial(int indx) {
    if (!_interstitial || intIsLoading() || intIsLoaded()) return false;
    std::string unit;
    // An index outside the list falls back to the first unit: with two units, 5 and -1 both choose
    // unit 0.
    if (indx >= 0 && std::size_t(indx) < _intercitialID.size()) unit = _intercitialID[indx];
    else if (!_intercitialID.empty()) unit = _intercitialID.front();
    _interstitial->setAdUnitId(unit);
    const auto req = request();
    _newIntLoaded = false;
    // Set before load(), so an answer given inside that call is not overwritten afterwards.
    _isLoading = true;
    _interstitial->load(req);
    return true;
}

void GADSenseAdMob::onIntFailed() {
    _failed = true;
    // Cleared before the events go out, so a listener can start a new load from its handler.
    // INT_CLOSED is sent here too, which means that event alone does not prove an ad was shown.
    _isLoading = false;
    dispatchEvent(GadsenseMessages::INTERSTITIAL_FAILED);
    ObjectNativeEvent closed(GADSenseEvents::INT_CLOSED);
    dispatchEvent(closed);
    _newIntLoaded = false;
}

void GADSenseAdMob::onIntLoaded() {
    _failed = false;
    _isLoading = false;
    _newIntLoaded = true;
    dispatchEvent(GadsenseMessages::INTERSTITIAL_CACHED);
}

bool GADSenseAdMob::showInt() {
    // The delay runs from the start of the previous show and must be exceeded: at exactly 15000 ms
    // the call still returns false.
    if (!_interstitial || PhoneServices::now() - _lastShowedDate <= _showMinDelay || !intIsLoaded()) return false;
    _newIntLoaded = false;
    if (auto& gpu = MainFacade::instance().sStage) gpu->stop();
    // Set before show(), because endShow() ignores an end reported while this is false. The stage
    // stopped above is started again there.
    _isShowing = true;
    // The SDK confirms a show; without that in time the show is treated as closed.
    PhoneServices::cancel(_confirmTimeout);
    _confirmTimeout = rt::Loop::main().setTimeout(SHOW_CONFIRM_MS, [this] {
        _confirmTimeout = 0;
        endShow();
    });
    _interstitial->show();
    _lastShowedDate = PhoneServices::now();
    PhoneServices::setAppOpenArmed(false);
    dispatchEvent(GADSenseEvents::INT_SHOWED);
    return true;
}

// Several events can report the end of one show, and the first one wins. If the SDK never
// confirms, the deadline calls this after 3000 ms and INT_CLOSED follows 100 ms later; a dismissal
// that arrives after that is ignored.
void GADSenseAdMob::endShow() {
    if (!_isShowing) return;  // this show has ended already
    if (auto& gpu = MainFacade::instance().sStage) gpu->start();
    _isShowing = false;
    PhoneServices::cancel(_confirmTimeout);
    PhoneServices::cancel(_onCloseTimeout);
    _onCloseTimeout = rt::Loop::main().setTimeout(CLOSE_DELAY_MS, [this] {
        _onCloseTimeout = 0;
        rt::services::BringToForeground::instance().bringToFront();
        ObjectNativeEvent closed(GADSenseEvents::INT_CLOSED);
        dispatchEvent(closed);
        // Armed last, after the INT_CLOSED listeners have run.
        PhoneServices::setAppOpenArmed(true);
    });
}

// Counts as a show for the spacing rule, so showInt() refuses for the next 15 seconds although no
// ad appeared.
void GADSenseAdMob::resetIntOpenTime() { _lastShowedDate = PhoneServices::now(); }

void GADSenseAdMob::loadBaner() {
    _isBannerNeedToshow = true;
    auto& sdk = AdSdk::instance();
    if (!sdk.isSupported()) return;
    if (_adView) {
        _adView->destroy();
        // The listeners were built on a reference to the view, so they go while it still exists.
        _bannerListeners.clear();
        _adView.reset();
    }
    std::weak_ptr<bool> alive = _alive;
    sdk.createBannerView([this, alive](std::shared_ptr<BannerView> view) {
        if (!alive.lock() || !view) return;
        // Two loadBaner() calls can both be waiting for a view; the one delivered later replaces
        // the earlier.
        if (_adView) _adView->destroy();
        _bannerListeners.clear();
        _adView = std::move(view);
        auto& v = *_adView;
        _bannerListeners.emplace_back(v, v.addEventListener(BannerView::LOADED, [this](rt::Event&) { onBannerLoaded(); }));
        _bannerListeners.emplace_back(v, v.addEventListener(BannerView::FAILED, [this](rt::Event&) { ++banCntr; }));
        _bannerListeners.emplace_back(v, v.addEventListener(BannerView::OPENED, [](rt::Event&) {}));
        _bannerListeners.emplace_back(v, v.addEventListener(BannerView::CLOSED, [](rt::Event&) {}));
        if (_bannerID.empty()) return;
        // Each failure moves the next load on to the next unit, and a success returns to the
        // first. With three units and four failures in a row, 4 % 3 picks index 1.
        v.setAdUnitId(_bannerID[std::size_t(banCntr) % _bannerID.size()]);
        v.setAdSize(BannerView::SMART_BANNER);
        v.setPlacement("center", _adsize->isBottom ? "bottom" : "top");
        v.load(request());
    });
}

void GADSenseAdMob::onBannerLoaded() {
    banCntr = 0;
    double w = _adsize->width, h = _adsize->height;
    if (_adView->adWidthPx() > 0 && _adView->adHeightPx() > 0) {
        w = _adView->adWidthPx();
        // The reported height includes 5 extra pixels: an ad of 640 x 100 is announced as 640 x
        // 105. The event goes out only if the size differs from the last one.
        h = _adView->adHeightPx() + 5;
    }
    if (w != _adsize->width || h != _adsize->height) {
        _adsize->width = w;
        _adsize->height = h;
        ObjectNativeEvent e(GADSenseEvents::BANNER_SIZE_CHANGED, _adsize);
        dispatchEvent(e);
    }
    if (_isBannerNeedToshow) showBanner();
}

// Leaves _isBannerNeedToshow alone, so a banner still loading appears when it is ready.
// adView_hide() clears the flag and keeps it hidden.
void GADSenseAdMob::hideBanner() {
    if (_adView) _adView->hide();
}

void GADSenseAdMob::showBanner() {
    _isBannerNeedToshow = true;
    // During a load only the wish is recorded, and onBannerLoaded() acts on it.
    if (_adView && !_adView->isLoading()) _adView->show();
}

void GADSenseAdMob::adView_hide() {
    _isBannerNeedToshow = false;
    if (_adView) _adView->hide();
}

// Afterwards cacheInterstitial() and showInt() return false, as the interstitial is created only
// by the first init(). A banner can be created again with loadBaner().
void GADSenseAdMob::destroy() {
    if (_adView) {
        _adView->hide();
        _adView->destroy();
    }
    _bannerListeners.clear();
    _adView.reset();
    if (_interstitial) _interstitial->destroy();
    _intListeners.clear();
    _interstitial.reset();
}

void GADSenseAdMob::showReward(std::function<void()> onGetReward) { _onGetReward = std::move(onGetReward); }

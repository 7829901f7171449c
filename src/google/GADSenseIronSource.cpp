/*
 * Drives interstitials and banners of the second ad network, whose interstitial events all pass
 * through onIntStatus(). showInt() opens a show and starts a repeating check; close() ends it, and
 * _showOpen lets only the first end of a show send INT_CLOSED. Banners start at 100 or 50 dp, and
 * a failed large one is replaced by the small one after a delay. Timers capture this and are
 * cancelled in the destructor.
 */
#include "google/GADSenseIronSource.hpp"

#include <algorithm>

#include "core/MainFacade.hpp"
#include "core/mvc/ObjectNativeEvent.hpp"
#include "core/utils/Utils.hpp"
#include "google/FirebaseCore.hpp"
#include "google/GADSenseEvents.hpp"
#include "google/GadsenseMessages.hpp"
#include "google/IAppOpenController.hpp"
#include "google/PhoneServices.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/services/BringToForeground.hpp"
#include "runtime/services/SecondAdNetwork.hpp"
#include "runtime/services/TrackingAuthorization.hpp"
#include "view/Sizes.hpp"
#include "view/getDP.hpp"

using rt::services::SecondAdNetwork;
using rt::services::TrackingAuthorization;

namespace {
std::shared_ptr<GADSenseIronSource>& slot() {
    static std::shared_ptr<GADSenseIronSource> s;
    return s;
}
}  // namespace

const std::shared_ptr<GADSenseIronSource>& GADSenseIronSource::getInstance() {
    if (!slot()) slot() = std::make_shared<GADSenseIronSource>();
    return slot();
}

void GADSenseIronSource::resetForTests() { slot().reset(); }

GADSenseIronSource::GADSenseIronSource() {
    if (auto& settings = MainFacade::instance().settings) adConfig = settings->adConfig;
    setup();
}

GADSenseIronSource::~GADSenseIronSource() {
    stopShowCheck();
    PhoneServices::cancel(_closeTimer);
    PhoneServices::cancel(_loadBanerTmr);
}

void GADSenseIronSource::setup() {
    _adsize->isBottom = true;
    if (auto& sizes = MainFacade::instance().sizes) sizes->bannerBorder *= 1.25;
    const auto [w, h] = PhoneServices::stageSize();
    // The large banner needs only one side to reach its limit: a stage of 640 x 360 dp gets 50 dp,
    // one of 800 x 360 gets 100. requestSmall forces 50.
    const bool small = _adsize->requestSmall || (getDP(w) < 728 && getDP(h) < 720);
    setBannerDp(320, small ? 50 : 100);
}

void GADSenseIronSource::setBannerDp(int w, int h) {
    // A new object replaces the old size, so a holder of the previous banSize keeps its values,
    // while _adsize is shared and changes in place. At 320 dpi, 320 x 50 dp becomes 640 x 100
    // pixels.
    auto size = std::make_shared<BanSize>();
    size->setDpW(w);
    size->setDpH(h);
    _adsize->banSize = size;
    _adsize->width = size->pxW;
    _adsize->height = size->pxH;
}

void GADSenseIronSource::init(std::function<void()> onPlatformInitialized) {
    if (_initialized) return;
    // Set before the work, so an init() that throws is not tried again by a later call.
    _initialized = true;
    auto& net = SecondAdNetwork::instance();
    try {
        // Advertiser tracking only as far as the user authorised it.
        auto& tracking = TrackingAuthorization::instance();
        const bool tracked = tracking.isSupported() && tracking.authorisationStatus() == TrackingAuthorization::AUTHORIZED;
        net.setAdvertiserTracking(tracked);
        net.setDataProcessingOptions({"LDU"}, 0, 0);
#ifndef NDEBUG
        net.setAdaptersDebug(true);
#endif
        if (net.isSupported()) {
            // No ad configuration counts as no consent. Consent and the sale flag are passed on
            // before net.init(), so the network starts with them.
            const bool personalised = adConfig && adConfig->isPersonalized();
            net.setConsent(personalised);
            if (!personalised) net.setMetaData("do_not_sell", "true");
            net.init(adConfig ? adConfig->appKeyIrnsrc : std::string(), {"interstitial", "banner"});
            net.registerAttribution();
            for (const char* s : {SecondAdNetwork::INT_READY, SecondAdNetwork::INT_LOAD_FAILED, SecondAdNetwork::INT_OPENED,
                                  SecondAdNetwork::INT_CLOSED, SecondAdNetwork::INT_SHOW_SUCCEEDED,
                                  SecondAdNetwork::INT_SHOW_FAILED, SecondAdNetwork::INT_CLICKED})
                _listeners.emplace_back(net, net.addEventListener(s, [this, st = std::string(s)](rt::Event&) {
                    onIntStatus(st);
                }));
            _listeners.emplace_back(net, net.addEventListener(SecondAdNetwork::BANNER_LOADED, [this, &net](rt::Event&) {
                banCntr = 0;
                net.displayBanner();
            }));
            _listeners.emplace_back(net, net.addEventListener(SecondAdNetwork::BANNER_LOAD_FAILED,
                                                              [this](rt::Event&) { onBannerFailed(); }));
            _listeners.emplace_back(net, net.addEventListener(SecondAdNetwork::REWARDED_CHANGED, [this](rt::Event&) {
                if (_onGetReward) _onGetReward();
            }));
#ifndef NDEBUG
            net.validateIntegration();
#endif
        }
        // Called inside init(), also when the network is not supported; GADSenseAdMob instead
        // waits for its SDK's READY event. An exception from the callback lands in the handler
        // below too.
        if (onPlatformInitialized) onPlatformInitialized();
    } catch (const std::exception&) {
        dispatchEvent(GadsenseMessages::INTERSTITIAL_FAILED);
        return;
    }
    // Kept in its own block so that a failure in analytics does not report an ad failure.
    try {
        if (Utils::isAndroidCheck()) FirebaseCore::inst().setup();
    } catch (const std::exception&) {
    }
}

// Asks the network itself and not _isLoaded, so the answer follows an ad that is no longer ready.
bool GADSenseIronSource::intLoaded() { return SecondAdNetwork::instance().isInterstitialReady(); }

bool GADSenseIronSource::cacheInterstitial(int) {
    // Besides a ready or running load, a recent show also blocks a request. A load counts as
    // running until INT_READY or INT_LOAD_FAILED arrives.
    if (intLoaded() || _isLoading || PhoneServices::now() - _lastShowedDate <= NO_REQUEST_AFTER_SHOW_MS) return false;
    SecondAdNetwork::instance().loadInterstitial();
    _loadAttemptTime = PhoneServices::now();
    _isLoading = true;
    _isLoaded = false;
    return true;
}

void GADSenseIronSource::onLoadFailed() {
    _isLoaded = _isLoading = false;
    PhoneServices::setAppOpenArmed(true);
    dispatchEvent(GadsenseMessages::INTERSTITIAL_FAILED);
}

void GADSenseIronSource::onIntStatus(const std::string& status) {
    // Kept for the check in showInt(), which reads it after the confirmation time.
    _intStatus = status;
    if (status == SecondAdNetwork::INT_LOAD_FAILED) {
        onLoadFailed();
    } else if (status == SecondAdNetwork::INT_READY) {
        _isLoading = false;
        _isLoaded = true;
        // A ready event is believed only if the network still holds an ad; otherwise it is handled
        // as a failed load.
        if (intLoaded()) dispatchEvent(GadsenseMessages::INTERSTITIAL_CACHED);
        else onLoadFailed();
    } else if (status == SecondAdNetwork::INT_CLOSED) {
        if (auto& gpu = MainFacade::instance().sStage) gpu->start();
        stopShowCheck();
        PhoneServices::cancel(_closeTimer);
        _closeTimer = rt::Loop::main().setTimeout(CLOSE_DELAY_MS, [this] {
            _closeTimer = 0;
            close();
        });
    } else if (status == SecondAdNetwork::INT_SHOW_SUCCEEDED) {
        // Ends only the check. The show stays open until INT_CLOSED or a failure arrives.
        stopShowCheck();
    } else if (status == SecondAdNetwork::INT_SHOW_FAILED) {
        stopShowCheck();
        close();
    }
}

void GADSenseIronSource::close() {
    if (!_showOpen) return;  // this show was closed already (by the check or a failure)
    // Cleared before the event goes out, so a second end is ignored: after INT_SHOW_FAILED has
    // closed the show, a later INT_CLOSED finds nothing open.
    _showOpen = false;
    PhoneServices::setAppOpenArmed(true);
    rt::services::BringToForeground::instance().bringToFront();
    ObjectNativeEvent closed(GADSenseEvents::INT_CLOSED);
    dispatchEvent(closed);
}

bool GADSenseIronSource::showInt() {
    if (PhoneServices::now() - _lastShowedDate <= SHOW_SPACING_MS || !intLoaded()) return false;
    _isLoading = _isLoaded = false;
    PhoneServices::setAppOpenArmed(false);
    // Set before showInterstitial(), since close() does nothing for a failure reported inside that
    // call unless the show is open.
    _showOpen = true;
    _intStatus = STATUS_NONE;
    SecondAdNetwork::instance().showInterstitial();
    stopShowCheck();
    _startCheckTime = PhoneServices::now();
    _checkShowInterval = rt::Loop::main().setInterval(SHOW_CHECK_MS, [this] {
        if (PhoneServices::now() - _startCheckTime <= SHOW_CONFIRM_MS) return;
        stopShowCheck();
        // The status test matters when success was reported inside showInterstitial(), before this
        // check existed to be stopped. Without it such a show would be closed while still on
        // screen.
        if (_intStatus != SecondAdNetwork::INT_SHOW_SUCCEEDED) close();
    });
    _lastShowedDate = PhoneServices::now();
    dispatchEvent(GADSenseEvents::INT_SHOWED);
    return true;
}

void GADSenseIronSource::stopShowCheck() {
    PhoneServices::cancel(_checkShowInterval);
}

// Holds back both showing and loading for a while, as showInt() and cacheInterstitial() measure
// from this time.
void GADSenseIronSource::resetIntOpenTime() { _lastShowedDate = PhoneServices::now(); }

void GADSenseIronSource::loadBaner() {
    // A direct call takes the place of a waiting retry, so the banner is not loaded twice.
    PhoneServices::cancel(_loadBanerTmr);
    const bool small = !_adsize->banSize || _adsize->banSize->dpH() <= 50;
    SecondAdNetwork::instance().loadBanner(small ? SecondAdNetwork::BANNER : SecondAdNetwork::LARGE,
                                           _adsize->isBottom ? 2 : 1,
                                           _adsize->isBottom ? "bottom_banner" : "DefaultBanner");
}

void GADSenseIronSource::onBannerFailed() {
    ++banCntr;
    // Doubled before use and on every failure, even one that schedules no retry, up to the
    // maximum.
    bannerTimeout = std::min(bannerTimeout * 2, maxBannerTimeout);
    // At 50 dp there is no smaller size to fall back to, so no retry is scheduled. A 100 dp banner
    // is destroyed, the new size is announced, and loadBaner() runs after the delay.
    if (!_adsize->banSize || _adsize->banSize->dpH() <= 50) return;
    setBannerDp(320, 50);
    SecondAdNetwork::instance().destroyBanner();
    ObjectNativeEvent e(GADSenseEvents::BANNER_SIZE_CHANGED, _adsize);
    dispatchEvent(e);
    _loadBanerTmr = rt::Loop::main().setTimeout(bannerTimeout, [this] {
        _loadBanerTmr = 0;
        loadBaner();
    });
}

void GADSenseIronSource::hideBanner() { SecondAdNetwork::instance().hideBanner(); }
void GADSenseIronSource::showBanner() { SecondAdNetwork::instance().displayBanner(); }

void GADSenseIronSource::pause() {
    isActive = false;
    // Drops a waiting banner retry; resume() does not schedule it again.
    PhoneServices::cancel(_loadBanerTmr);
}

void GADSenseIronSource::resume() { isActive = true; }

void GADSenseIronSource::destroy() {
    // Only the check stops here. A close already scheduled in _closeTimer still runs and sends its
    // INT_CLOSED.
    stopShowCheck();
    auto& net = SecondAdNetwork::instance();
    net.hideBanner();
    net.dispose();
}

void GADSenseIronSource::showReward(std::function<void()> onGetReward) {
    _onGetReward = std::move(onGetReward);
    auto& net = SecondAdNetwork::instance();
    // With no rewarded ad available, the call only replaces the stored callback.
    if (net.isRewardedAvailable()) net.showRewarded();
}

bool GADSenseIronSource::rewardLoaded() { return SecondAdNetwork::instance().isRewardedAvailable(); }

/*
 * Keeps one ad ready and shows it on a return to the app. initialize must run first, because load
 * needs the ad object it creates; startLoading then polls loadCheck, which calls load when nothing
 * is loaded or in flight. The SDK's answer or the deadline timer ends in onLoadAnswer. Stage
 * events drive _active, and onActivate schedules show only while _handleActivation is set.
 */
#include "google/AppOpenController.hpp"

#include "core/MainFacade.hpp"
#include "google/GadsenseMessages.hpp"
#include "google/PhoneServices.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/services/AdSdk.hpp"

using rt::services::AdSdk;
using rt::services::FullScreenAd;

AppOpenController::AppOpenController() = default;

AppOpenController::~AppOpenController() {
    // The timer callbacks capture this, so none may outlive the object.
    stopChecks();
    PhoneServices::cancel(showDelayTmr);
    PhoneServices::cancel(_loadDeadline);
}

void AppOpenController::initialize() {
    auto& sdk = AdSdk::instance();
    if (!sdk.isSupported() || !sdk.appOpenSupported() || _appOpenAd) return;
    _appOpenAd = sdk.createAppOpenAd();
    std::string unit;
    if (auto& settings = MainFacade::instance().settings; settings && settings->adConfig && settings->adConfig->appOpenID)
        unit = *settings->adConfig->appOpenID;
    _appOpenAd->setAdUnitId(unit);
    auto& ad = *_appOpenAd;
    _adListeners.emplace_back(ad, ad.addEventListener(FullScreenAd::LOADED, [this](rt::Event&) { onLoadAnswer(true); }));
    _adListeners.emplace_back(ad, ad.addEventListener(FullScreenAd::FAILED, [this](rt::Event&) { onLoadAnswer(false); }));
    _adListeners.emplace_back(ad, ad.addEventListener(FullScreenAd::SHOWN, [this](rt::Event&) {
        // Cleared before setHandleActivation, which runs loadCheck while the app is active; a
        // stale true would block the next request.
        _isLoaded = false;
        setHandleActivation(false);
    }));
    _adListeners.emplace_back(ad, ad.addEventListener(FullScreenAd::DISMISSED, [this](rt::Event&) {
        _isLoaded = false;
        dispatchEvent(GadsenseMessages::APP_OPEN_CLOSED);
        loadCheck();
        setHandleActivation(true);
    }));
    _adListeners.emplace_back(ad, ad.addEventListener(FullScreenAd::FAILED_TO_SHOW, [this](rt::Event&) {
        _isLoaded = false;
        dispatchEvent(GadsenseMessages::APP_OPEN_CLOSED);
        setHandleActivation(true);
    }));
}

void AppOpenController::startLoading() {
    // Remembered so that onActivate can resume the checks that onDeactivate stops.
    loadingWasStarted = true;
    loadCheck();
    stopChecks();
    _checkInterval = rt::Loop::main().setInterval(CHECK_MS, [this] { loadCheck(); });
}

void AppOpenController::stopChecks() {
    PhoneServices::cancel(_checkInterval);
}

void AppOpenController::loadCheck() {
    if (PhoneServices::now() - _loadAttemptTime > LOAD_SPACING_MS && !_isLoaded && !isLoading && _active) load();
}

void AppOpenController::load() {
    if (_isDestroyed) return;
    // Stamped before the early return, so loadCheck also waits out the spacing after a try that
    // sent nothing.
    _loadAttemptTime = PhoneServices::now();
    _isLoaded = false;
    auto& sdk = AdSdk::instance();
    if (!sdk.isSupported() || !sdk.appOpenSupported() || !_appOpenAd) return;
    bool personalised = false;
    if (auto& settings = MainFacade::instance().settings; settings && settings->adConfig)
        personalised = settings->adConfig->isPersonalized();
    // In flight only once the request has gone out, so a missing ad cannot stop loading.
    isLoading = true;
    PhoneServices::cancel(_loadDeadline);
    _loadDeadline = rt::Loop::main().setTimeout(LOAD_DEADLINE_MS, [this] {
        _loadDeadline = 0;
        onLoadAnswer(false);
    });
    // Called last: onLoadAnswer drops an answer while isLoading is false, so one arriving during
    // this call still counts.
    _appOpenAd->load({.nonPersonalized = !personalised}, MainFacade::instance().isPortrait() ? 1 : 2);
}

void AppOpenController::onLoadAnswer(bool loaded) {
    if (!isLoading) return;  // an answer after the deadline
    PhoneServices::cancel(_loadDeadline);
    isLoading = false;
    if (loaded) {
        // Polling ends once an ad is held; after a failure a running interval goes on and retries.
        stopChecks();
        _isLoaded = true;
        dispatchEvent(GadsenseMessages::APP_OPEN_CACHED);
    } else {
        _isLoaded = false;
        dispatchEvent(GadsenseMessages::APP_OPEN_FAILED);
    }
}

void AppOpenController::show() {
    if (_isDestroyed) return;
    // While disarmed, onActivate returns early, so coming back from the ad does not schedule
    // another; DISMISSED and FAILED_TO_SHOW arm it again.
    setHandleActivation(false);
    auto& sdk = AdSdk::instance();
    if (sdk.isSupported() && _appOpenAd && _appOpenAd->isLoaded()) _appOpenAd->show();
}

void AppOpenController::listenActivation(bool listen) {
    _appListeners.clear();
    auto& stage = MainFacade::instance().nativeStage();
    if (!listen || !stage) return;
    _appListeners.emplace_back(*stage, stage->addEventListener(rt::NativeStage::ACTIVATE, [this](rt::Event&) {
        onActivate();
    }));
    _appListeners.emplace_back(*stage, stage->addEventListener(rt::NativeStage::DEACTIVATE, [this](rt::Event&) {
        onDeactivate();
    }));
}

void AppOpenController::onDeactivate() {
    PhoneServices::cancel(showDelayTmr);
    _active = false;
    deactivationTime = PhoneServices::now();
    stopChecks();
}

void AppOpenController::onActivate() {
    // Set before the armed test, so isActive() is right while disarmed, and before startLoading,
    // whose loadCheck needs it.
    _active = true;
    if (!_handleActivation) return;
    if (loadingWasStarted) startLoading();
    // Back after 12 s with an ad loaded, show runs 100 ms later; after 8 s nothing is scheduled.
    if (PhoneServices::now() - deactivationTime > AWAY_MS && _isLoaded) {
        PhoneServices::cancel(showDelayTmr);
        showDelayTmr = rt::Loop::main().setTimeout(SHOW_DELAY_MS, [this] {
            showDelayTmr = 0;
            show();
        });
    }
}

void AppOpenController::destroy() {
    stopChecks();
    if (!_appOpenAd) return;
    // Not reset anywhere: load and show do nothing from here on, even when called from a timer
    // still pending.
    _isDestroyed = true;
    _adListeners.clear();
    _appListeners.clear();
    _appOpenAd->destroy();
}

void AppOpenController::setHandleActivation(bool allowed) {
    _handleActivation = allowed;
    // Runs for either value, so disarming also restarts the checks.
    if (_active) startLoading();
}

/*
 * Each step of the chain schedules the next through later() or waits for an event, so the order of
 * start-up is the order of these methods. Steps that more than one path can reach carry a flag
 * that lets them run once. The ad answers run beside the chain: they can shorten the loading bar,
 * but the bar also completes without them. A failed bundle conversion or an absent consent service
 * does not stop the chain. From setUp on, the steps share state through the MainFacade singleton.
 */
#include "main/Main.hpp"

#include <algorithm>
#include <iostream>
#include <optional>

#include "ColorConst.hpp"
#include "MainEvents.hpp"
#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "core/sendNotificaion.hpp"
#include "google/GadsenseMessages.hpp"
#include "google/IAppOpenController.hpp"
#include "google/IConsentWindow.hpp"
#include "google/IGADSense.hpp"
#include "google/IntController.hpp"
#include "main/FacadeInit.hpp"
#include "main/LoadingScreen.hpp"
#include "main/PrivacyScreen.hpp"
#include "main/SyncModel.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/anim/AnimConverter.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/display/Screen.hpp"
#include "runtime/platform/Platform.hpp"
#include "screeens/MainScreen.hpp"

namespace {
// A separate flag marks the override as active, so an empty byte list can also stand in for the
// embedded bundle.
struct BundleOverride {
    bool use = false;
    std::vector<std::uint8_t> bytes;
};
BundleOverride& bundleOverride() {
    static BundleOverride o;
    return o;
}
}  // namespace

void Main::overrideBundleForTests(std::vector<std::uint8_t> bytes, bool use) {
    bundleOverride() = {use, std::move(bytes)};
}

std::shared_ptr<Main> Main::create(rt::Display& display) {
    // start() runs after the shared pointer exists, because later() calls sharedFromThis(), which
    // a constructor could not use.
    std::shared_ptr<Main> m(new Main(display));
    m->start();
    return m;
}

Main::Main(rt::Display& display) : _display(display) {}

Main::~Main() = default;

// The timer holds the object weakly, so a step that comes due after the object is gone does
// nothing and the chain ends there.
void Main::later(double ms, void (Main::*step)()) {
    std::weak_ptr<Main> self = std::static_pointer_cast<Main>(sharedFromThis());
    rt::Loop::main().setTimeout(ms, [self, step] {
        if (auto s = self.lock()) ((*s).*step)();
    });
}

// Locking is optional: a platform that throws here must not stop start-up.
void Main::lockOrientation() {
    try {
        rt::Platform::lockDefaultOrientation();
    } catch (...) {
    }
}

void Main::start() {
    auto bounds = rt::Screen::mainScreenBounds();
    // Only upright shapes count here: 1080 by 2400 gives 2.22 and locks, 1080 by 1920 gives 1.78
    // and does not. The width test also guards the division.
    if (bounds.width > 0 && bounds.height / bounds.width >= 2) lockOrientation();
    later(40, &Main::setUp);
}

void Main::setUp() {
    auto& native = _display.nativeStage();
    double w = native.stageWidth(), h = native.stageHeight();
    // Checks again with the real stage size, this time in both directions, so a 2400 by 1080 stage
    // locks too.
    if (w > 0 && h > 0 && std::max(h / w, w / h) >= 2) lockOrientation();
    Fonts::init();
    // Runs before FacadeInit::init, which initialises the settings record.
    SyncModel::inst().initialize({});
    auto& facade = MainFacade::instance();
    FacadeInit::init(facade, _display.nativeStagePtr());
    native.setColor(ColorConst::inst().BGCOLOR);
    _display.stage().setColor(ColorConst::inst().BGCOLOR);
    _loading = std::make_shared<LoadingScreen>(LOADING_MS);
    addChild(_loading);
    _completeListener =
        _loading->addEventListener(LoadingScreen::COMPLETE_LOADING, [this](rt::Event&) { onReadyForInt(); });
    later(30, &Main::afterInit);
}

void Main::afterInit() {
    if (_afterPerm) return;
    _afterPerm = true;
    if (_loading) _loading->startLoading();

    // The GPU display list with the root view, which registers itself with the facade when
    // it initialises (at the stage's first frame).
    _root = std::make_shared<MainScreen>();
    _display.stage().addChild(_root);
    _display.stage().start();

    auto& o = bundleOverride();
    std::vector<std::uint8_t> bytes;
    if (o.use) {
        bytes = o.bytes;
    } else {
        auto embedded = rt::resources::animBundle();
        bytes.assign(embedded.begin(), embedded.end());
    }
    _converter = std::make_shared<rt::AnimConverter>();
    // Both listeners share _convertEnded, so the first outcome wins and afterConverted is
    // scheduled once, even if the converter reports twice.
    _converter->addEventListener(rt::AnimConverter::COMPLETE, [this](rt::Event&) {
        if (_convertEnded) return;
        _convertEnded = true;
        _converted = true;
        MainFacade::instance().animBundle = _converter->bundle();
        later(100, &Main::afterConverted);
    });
    _converter->addEventListener(rt::AnimConverter::ERROR, [this](rt::Event& e) {
        if (_convertEnded) return;
        _convertEnded = true;
        // Start-up goes on without the pictures; the views that take clips accept none.
        auto* why = rt::eventData<std::string>(e);
        std::cerr << "tuner: the animation bundle did not convert (" << (why ? *why : std::string("unknown error"))
                  << "); going on without it\n";
        later(100, &Main::afterConverted);
    });
    // Called after both listeners are attached, so an outcome reported during the call itself is
    // not lost.
    _converter->convert(std::move(bytes), MainFacade::instance().getTunerScale());
}

void Main::afterConverted() {
    auto& facade = MainFacade::instance();
    if (facade.mainScreen)
        facade.mainScreen->initMainScreen();
    else
        std::cerr << "tuner: the root view is not in place; going on without screens\n";
    // Every path from here leads to onGetConscent: at once without a consent step, from the
    // window's callback when consent is required, or right after the form load is started when it
    // is not.
    if (!SettingsVO::USE_CONSENT || !facade.consentWindow) return onGetConscent();
    std::weak_ptr<Main> self = std::static_pointer_cast<Main>(sharedFromThis());
    if (facade.consentWindow->consentRequired()) {
        facade.consentWindow->requestConscentWindow([self] {
            if (auto s = self.lock()) s->onGetConscent();
        });
    } else {
        facade.consentWindow->ump_loadForm();
        onGetConscent();
    }
}

void Main::onGetConscent() {
    // The consent callback may come more than once; a second run would start the ads and add their
    // listeners again.
    if (_onGetConscentInvoked) return;
    _onGetConscentInvoked = true;
    later(300, &Main::afterGetConsent);
}

void Main::afterGetConsent() {
    later(100, &Main::afterAdInit);
}

void Main::afterAdInit() {
    auto& facade = MainFacade::instance();
    auto ads = facade.gAdsense();
    if (ads) {
        std::weak_ptr<Main> self = std::static_pointer_cast<Main>(sharedFromThis());
        // The listeners go on before init(), so an answer that arrives while it runs is still
        // heard.
        _failedListener = ads->addEventListener(GadsenseMessages::INTERSTITIAL_FAILED, [self](rt::Event&) {
            if (auto s = self.lock()) s->onGetOrFailedAd(false);
        });
        _cachedListener = ads->addEventListener(GadsenseMessages::INTERSTITIAL_CACHED, [self](rt::Event&) {
            if (auto s = self.lock()) s->onGetOrFailedAd(true);
        });
        ads->init([] {
            if (auto pacing = MainFacade::instance().intController()) pacing->cacheInt();
        });
    }
    if (auto appOpen = facade.appOpen()) appOpen->initialize();
    // Without a cached ad the bar still fills within 5 s of this point. If one is cached
    // meanwhile, say at 70 %, onGetOrFailedAd restarts the tween from there with 3 s to go.
    if (_loading) _loading->finishLoading(5);
}

// Handles the first interstitial answer of either kind, then removes both listeners so that later
// ones do not touch the bar. A failure leaves the running tween as it is.
void Main::onGetOrFailedAd(bool cached) {
    auto& facade = MainFacade::instance();
    if (auto appOpen = facade.appOpen()) appOpen->load();
    if (cached && _loading) _loading->finishLoading(3);
    if (auto ads = facade.gAdsense()) {
        ads->removeEventListener(_cachedListener);
        ads->removeEventListener(_failedListener);
    }
    _cachedListener = _failedListener = 0;
}

void Main::onReadyForInt() {
    if (_loading) _loading->removeEventListener(_completeListener);
    _privacy = std::make_shared<PrivacyScreen>();
    addChild(_privacy);
    // The notice is added before the loading screen goes, so one of the two is in place
    // throughout.
    hideLoadingImage();
    _agreedListener = _privacy->addEventListener(PrivacyScreen::ON_AGREED, [this](rt::Event&) { onAgreed(); });
}

void Main::hideLoadingImage() {
    // If no ad answer came before the bar filled, its listeners are still attached; a late answer
    // must not reach onGetOrFailedAd any more.
    if (auto ads = MainFacade::instance().gAdsense()) {
        ads->removeEventListener(_cachedListener);
        ads->removeEventListener(_failedListener);
    }
    _cachedListener = _failedListener = 0;
    if (_loading) _loading->destroy();
    _loading.reset();
}

void Main::onAgreed() {
    // The pointer doubles as the guard: it is reset below, so a second click finds it null and
    // returns.
    if (!_privacy) return;
    _privacy->removeEventListener(_agreedListener);
    auto notice = _privacy;
    _privacy.reset();
    notice->removeFromParent();
    // Its button is still dispatching the click that brought us here: let the notice go
    // at the next loop step.
    rt::Loop::main().setTimeout(0, [notice] {});
    auto& facade = MainFacade::instance();
    if (facade.settings) facade.settings->userData.setIsAgreed(true);
    onAdShowFinished();
    if (auto pacing = facade.intController()) pacing->cacheInt();
}

void Main::onAdShowFinished() {
    if (_adShowFinished) return;
    _adShowFinished = true;
    auto& facade = MainFacade::instance();
    // Set before the notification goes out, so its receivers already see loading as complete.
    if (facade.settings) facade.settings->loadingComplete = true;
    ObjectEvent e(MainEvents::LOADING_COMPLETE);
    sendNotificaion(e);
    // Captures nothing and looks the ad service up when it fires, so the banner request does not
    // depend on this object still existing.
    rt::Loop::main().setTimeout(1000, [] {
        if (auto ads = MainFacade::instance().gAdsense()) ads->loadBaner();
    });
}

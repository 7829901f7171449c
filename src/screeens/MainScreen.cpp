/*
 * Holds the app's root view: background picture, navigator, banner strip and the start of the
 * interface. It is set up in steps: initialize creates the navigator, initMainScreen fills it from
 * the screen table, and startInterface reveals it once loading is complete. Every change of screen
 * passes through transition, which may hold it back behind an interstitial. Callbacks that can
 * outlast this object are tied to _life or to a weakly held Wait.
 */
#include "screeens/MainScreen.hpp"

#include <algorithm>

#include "MainEvents.hpp"
#include "MyTheme.hpp"
#include "controllers/MyUpdater.hpp"
#include "core/MainFacade.hpp"
#include "core/sendNotificaion.hpp"
#include "core/utils/MicController.hpp"
#include "google/GADSenseEvents.hpp"
#include "google/IGADSense.hpp"
#include "google/IntController.hpp"
#include "main/ActivityController.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/Texture.hpp"
#include "runtime/platform/Platform.hpp"
#include "screeens/MyTabNavigator.hpp"
#include "view/BitmapUtil.hpp"
#include "view/MyImageLoader.hpp"
#include "view/PausingScreen.hpp"
#include "view/Sizes.hpp"

// The state of one screen change held back by an interstitial. Three signals can end it, and done
// lets only the first one through.
struct MainScreen::Wait {
    bool done = false;
    std::function<void(bool)> complete;
    rt::ListenerId closeListener = 0, activateListener = 0;
    rt::TimerId timer = 0;
};

MainScreen::MainScreen() {
    auto& facade = MainFacade::instance();
    // Either notice may come first, so both try to start; the ids are kept so that startInterface
    // can remove them.
    _startListeners[0] = facade.addEventListener(
        MainEvents::ON_ADD_SHOW_FINISHED, [this](rt::Event&) { startInterface(); }, 0, _life);
    _startListeners[1] = facade.addEventListener(
        MainEvents::LOADING_COMPLETE, [this](rt::Event&) { startInterface(); }, 0, _life);
    if (auto ads = facade.gAdsense())
        ads->addEventListener(
            GADSenseEvents::BANNER_SIZE_CHANGED, [this](rt::Event&) { layoutStrip(); }, 0, _life);
    addEventListener(ADDED_TO_STAGE, [this](rt::Event& e) {
        // The target test ignores the same event coming from a child, and the container test keeps
        // a return to the stage from loading the picture again.
        if (e.target() == this && !_bgContainer) loadBackground();
    });
    // Always there, hidden while the banner has no height, so that a banner whose size
    // arrives late still gets its strip.
    _strip = std::make_shared<rt::Quad>(1, 1, 0xFFFFFF);
    _strip->setAlpha(0.3);
    _strip->setVisible(false);
    _strip->setTouchable(false);
    addChild(_strip);
}

MainScreen::~MainScreen() {
    // The failsafe timer belongs to the loop and would otherwise stay queued after this object is
    // gone.
    if (_waiting && _waiting->timer) rt::Loop::main().cancel(_waiting->timer);
}

void MainScreen::initialize() {
    rt::Drawers::initialize();
    auto& facade = MainFacade::instance();
    if (auto* st = stage()) facade.sStage = std::static_pointer_cast<rt::Stage>(st->sharedFromThis());
    _theme = std::make_unique<MyTheme>();
    _navigator = std::make_shared<MyTabNavigator>();
    // The navigator can be held elsewhere, as the facade is given it too. If it outlives this
    // object, the hook must not touch this and simply lets the change complete.
    std::weak_ptr<int> life = _life;
    _navigator->transition = [this, life](auto previous, auto next, std::function<void(bool)> done) {
        if (life.expired()) return done(false);
        transition(std::move(previous), std::move(next), std::move(done));
    };
    _navigator->addEventListener(rt::ControlEvent::TRANSITION_START,
                                 [](rt::Event&) { MicController::inst().setEnabled(false); });
    setContent(_navigator);
    // setContent has just added the navigator, so the strip is raised above it again.
    setChildIndex(_strip.get(), numChildren() - 1);
    facade.setNavigator(_navigator);
    // Stays hidden until startInterface.
    setVisible(false);
    facade.mainScreen = std::static_pointer_cast<MainScreen>(sharedFromThis());
}

void MainScreen::loadBackground() {
    _bgContainer = std::make_shared<rt::Sprite>();
    _bgContainer->setTouchable(false);
    addChildAt(_bgContainer, 0);
    _bgLoader = std::make_shared<MyImageLoader>();
    _bgLoader->setVisible(false);
    // Also inserted at index 0, hence below the container. It stays invisible because it serves
    // only to load; the picture is moved to the container.
    addChildAt(_bgLoader, 0);
    _bgLoader->addEventListener(rt::ControlEvent::COMPLETE, [this](rt::Event&) {
        _bgPicture = _bgLoader->getImage();
        if (!_bgPicture) return;
        _bgContainer->addChild(_bgPicture);
        // The picture arrives after the first layout, so a new one is requested to scale and
        // centre it.
        invalidate(rt::Invalidation::SIZE);
    });
    // Without the picture the stage colour shows.
    auto settings = MainFacade::instance().settings;
    _bgLoader->setSource((settings ? settings->assetsPath : std::string("assets/ui")) + "/bg.jpg");
}

void MainScreen::draw() {
    rt::Drawers::draw();
    layoutBackground();
    layoutStrip();
}

void MainScreen::layoutBackground() {
    auto* st = stage();
    if (!st || !_bgPicture) return;
    double pw = _bgPicture->texture()->width(), ph = _bgPicture->texture()->height();
    if (pw <= 0 || ph <= 0) return;
    double W = st->stageWidth(), H = st->stageHeight();
    // The larger ratio fills the stage and crops the excess. A 1000 by 500 picture on a 400 by 800
    // stage gets max(0.4, 1.6) = 1.6, becomes 1600 by 800 and is placed at x -600, y 0.
    double k = std::max(W / pw, H / ph);
    _bgContainer->setScale(k);
    _bgContainer->setPosition((W - pw * k) / 2, (H - ph * k) / 2);
}

// Called on drawing and whenever the banner's size changes. With a banner of 50, a border of 4 and
// H 640, the strip is 54 high, at y 586 for a bottom banner or 0 for a top one.
void MainScreen::layoutStrip() {
    auto ads = MainFacade::instance().gAdsense();
    auto size = ads ? ads->getBannerSize() : nullptr;
    auto sizes = MainFacade::instance().sizes;
    double W = actualWidth(), H = actualHeight();
    if (size && size->height > 0) {
        double h = size->height + (sizes ? sizes->bannerBorder : 0);
        _strip->setWidth(W);
        _strip->setHeight(h);
        _strip->setPosition(0, size->isBottom ? H - h : 0);
        _strip->setVisible(true);
    } else {
        _strip->setHeight(0);
        _strip->setY(0);
        _strip->setVisible(false);
    }
}

// Finds only the screens built once; ids of screens made at each showing give null.
std::shared_ptr<rt::DisplayObject> MainScreen::screenFor(const std::string& id) const {
    for (const auto& [sid, screen] : _built)
        if (sid == id) return screen;
    return nullptr;
}

// Needs initialize first, since without a navigator it returns without marking itself done. Later
// calls have no effect.
void MainScreen::initMainScreen() {
    if (initialized || !_navigator) return;
    initialized = true;
    _screens = appScreens();
    // Built once for the run, the home screen last.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& s : _screens)
            if (!s.asType && (s.id == "IconsScreen") == (pass == 1)) _built.emplace_back(s.id, s.make());
    // Tab icons, although the tab bar never shows: only the ids matter to the app.
    auto sizes = MainFacade::instance().sizes;
    double dpi = MainFacade::instance().dpiScale();
    // The icon is 0.65 of its size at a tab of 60, times the pixel density: a tab of 60 at density
    // 2 gives 1.3, a tab of 90 gives 1.95.
    double iconScale = dpi * ((sizes ? sizes->tabWidth : 60) / 60 * 0.65);
    for (const auto& s : _screens) {
        std::shared_ptr<rt::DisplayObject> icon;
        // An entry with no icon name, or one whose resource is not found, is registered with a
        // null icon.
        if (auto art = s.icon.empty() ? nullptr : rt::resources::icon(s.icon)) {
            auto image = std::make_shared<rt::Image>(
                rt::Texture::fromBitmap(BitmapUtil::createBitmap(*art, iconScale), dpi, true));
            image->setSmoothing(true);
            icon = image;
        }
        // These screens hand over their factory, so the navigator can make a new one for each
        // showing; the others hand over the instance already in _built.
        if (s.asType)
            _navigator->addScreen(s.id, rt::ScreenItem::ofType(s.make, s.label, icon));
        else
            _navigator->addScreen(s.id, rt::ScreenItem::ofInstance(screenFor(s.id), s.label, icon));
    }
}

// Returns without effect until the settings report that loading is complete, so an early notice is
// harmless and a later one can still start the app.
void MainScreen::startInterface() {
    auto& facade = MainFacade::instance();
    if (_started || !facade.settings || !facade.settings->loadingComplete) return;
    _started = true;
    // transition sends ON_ADD_SHOW_FINISHED at every change of screen, so these listeners have no
    // use after the start.
    for (auto id : _startListeners) facade.removeEventListener(id);
    MicController::inst().setEnabled(true);
    setVisible(true);
    if (!mainShowed) {
        mainShowed = true;
        if (_navigator) _navigator->showScreen("IconsScreen");
    }
    if (facade.sStage) MyUpdater::inst().start(facade.sStage.get());
    ActivityController::inst().init();
    rt::Platform::setSystemIdleMode(rt::Platform::IdleMode::KeepAwake);
    // One overlay for the whole run, put on the native stage rather than inside this view.
    if (!_pause && facade.nativeStage()) {
        _pause = std::make_shared<PausingScreen>();
        facade.nativeStage()->addChild(_pause);
    }
}

// The navigator's hook for a change of screen. It must call done for the change to complete: at
// once when no interstitial shows, otherwise when the wait ends.
void MainScreen::transition(std::shared_ptr<rt::DisplayObject> previous, std::shared_ptr<rt::DisplayObject> next,
                            std::function<void(bool)> done) {
    auto& facade = MainFacade::instance();
    std::string nextId;
    if (auto s = std::dynamic_pointer_cast<rt::NavigatorScreen>(next)) nextId = s->screenID();
    if (next) facade.currScreen = nextId;
    if (auto s = std::dynamic_pointer_cast<rt::NavigatorScreen>(previous)) {
        // The leaving screen's hook runs before showInt, so its work is stopped before an
        // interstitial can cover it.
        for (const auto& entry : _screens)
            if (entry.id == s->screenID() && entry.onLeft) entry.onLeft(*previous);
    }
    auto ads = facade.gAdsense();
    // done comes before the notice, so listeners hear of it after the navigator has been told. The
    // notice goes out even when no ad was shown.
    auto finish = [done](bool) {
        done(false);
        ObjectEvent e(MainEvents::ON_ADD_SHOW_FINISHED);
        sendNotificaion(e);
    };
    if (ads && ads->showInt()) {
        auto wait = std::make_shared<Wait>();
        std::weak_ptr<Wait> weak = wait;
        std::weak_ptr<IGADSense> weakAds = ads;
        auto native = facade.nativeStage();
        std::weak_ptr<rt::NativeStage> weakNative = native;
        // The Wait stores this function, so it captures the Wait weakly; a strong pointer would
        // make it own itself and never be freed.
        wait->complete = [this, weak, weakAds, weakNative, finish](bool) {
            auto w = weak.lock();
            if (!w || w->done) return;
            w->done = true;
            if (auto a = weakAds.lock()) a->removeEventListener(w->closeListener);
            if (auto n = weakNative.lock()) n->removeEventListener(w->activateListener);
            rt::Loop::main().cancel(w->timer);
            // Cleared only if it is still this wait. The local w keeps the Wait, and with it this
            // running function and its captured finish, alive until the call below.
            if (_waiting == w) _waiting.reset();
            finish(false);
        };
        // The only lasting owner of the Wait; the listeners and the timer hold it weakly.
        _waiting = wait;
        wait->closeListener = ads->addEventListener(
            GADSenseEvents::INT_CLOSED,
            [weak](rt::Event&) {
                if (auto w = weak.lock()) w->complete(false);
            },
            0, _life);
        // Coming back to the app also ends the wait, in case no close notice arrives.
        if (native)
            wait->activateListener = native->addEventListener(
                rt::NativeStage::ACTIVATE,
                [weak](rt::Event&) {
                    if (auto w = weak.lock()) w->complete(false);
                },
                0, _life);
        // The last resort if neither event comes, so that the change of screen cannot hang.
        wait->timer = rt::Loop::main().setTimeout(INT_CLOSE_FAILSAFE_MS, [weak] {
            if (auto w = weak.lock()) w->complete(false);
        });
    } else {
        // No interstitial was shown, so the pacing is asked to cache one and the change completes
        // within this call.
        if (auto pacing = facade.intController()) pacing->cacheInt();
        finish(false);
    }
    // Reported as the change begins, without waiting for an interstitial to close. An id that is
    // not in the table reports nothing.
    if (next && reportScreenView) {
        for (const auto& entry : _screens)
            if (entry.id == nextId) reportScreenView(entry.analyticsName);
    }
}

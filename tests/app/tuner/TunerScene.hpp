// The tuner screen inside a bare navigator: the facade with sizes, settings and the
// animation bundle over an offscreen display, a home screen to leave to. Shared by the
// tuner's tests and its benchmarks; the caller owns the loop and the storage folder.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "MyTheme.hpp"
#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "core/utils/MicController.hpp"
#include "main/SyncModel.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/anim/AnimBundle.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/controls/Navigator.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/storage/LocalObject.hpp"
#include "screeens/BaseScreen.hpp"
#include "screeens/tunerScreen/TunerServices.hpp"
#include "screeens/tunerScreen/TunnerScreen.hpp"
#include "view/Sizes.hpp"
#include "view/ViewUtils.hpp"

// Builds a working tuner around an offscreen display and takes it down again. The display is made
// once by the TunerScene constructor; start() then fills the facade, opens the store and registers
// both screens, and stop() releases them, so the two can alternate over one display. stop() leaves
// the facade and the store in place: a start that must read its state back from storage needs
// dropSingletons() in between. HomeStub is the screen shown first and the one tests go to when
// they leave the tuner.
class HomeStub : public BaseScreen {
public:
    HomeStub() { overrideBack = false; }
};

class TunerScene {
public:
    explicit TunerScene(rt::DisplayOptions options) {
        Fonts::init();
        display = std::make_unique<rt::Display>(options);
        display->stage().start();
    }
    // The stage is emptied while the display still exists. The singletons go last, since the
    // facade holds the native stage and a callback into this object.
    ~TunerScene() {
        stop();
        display.reset();
        dropSingletons();
    }

    // What a start of the app builds; returns an error message or "".
    std::string start() {
        auto& f = MainFacade::instance();
        f.init(display->nativeStagePtr());
        // The callback captures this scene, so it may be called only while the scene and its
        // display live.
        f.nativeStageSize = [this] {
            return std::pair<double, double>(display->nativeStage().stageWidth(), display->nativeStage().stageHeight());
        };
        f.sizes = std::make_shared<Sizes>(display->nativeStagePtr());
        // The store is initialized before the settings, whose fields live in it.
        SyncModel::inst().initialize();
        f.settings = std::make_shared<SettingsVO>();
        f.settings->init();
        std::string err;
        f.animBundle = rt::AnimBundle::load(rt::resources::animBundle(), f.getTunerScale(), 1, &err);
        // The one failure reported. It returns before the navigator and the screens are made, so
        // after an error those pointers are empty.
        if (!f.animBundle) return err;
        theme = std::make_unique<MyTheme>();
        nav = std::make_shared<rt::ScreenNavigator>();
        // Completes a screen change at once, so tests need not add the time of an animation to
        // their own.
        nav->transition = [](auto, auto, std::function<void(bool)> done) { done(false); };
        nav->setSize(display->stage().stageWidth(), display->stage().stageHeight());
        display->stage().addChild(nav);
        f.setNavigator(nav);
        home = std::make_shared<HomeStub>();
        tuner = std::make_shared<TunnerScreen>();
        // Both screens are registered as ready instances, so `tuner` stays the same object across
        // visits.
        nav->addScreen("IconsScreen", rt::ScreenItem::ofInstance(home));
        nav->addScreen("Tuner", rt::ScreenItem::ofInstance(tuner));
        nav->showScreen("IconsScreen");
        rt::Loop::main().runFor(20);
        return "";
    }

    // May run twice, as it does when a test stops the scene before the destructor: resetting an
    // empty pointer does nothing.
    void stop() {
        if (display) display->stage().removeChildren();
        tuner.reset();
        home.reset();
        nav.reset();
        theme.reset();
        TunerServices::reset();
    }

    // Static, so that leftovers of an earlier test can be dropped before a scene exists.
    static void dropSingletons() {
        MicController::resetForTests();
        MainFacade::resetForTests();
        SyncModel::resetForTests();
        rt::LocalObject::resetForTests();
        ViewUtils::resetForTests();
        TunerServices::reset();
    }

    std::unique_ptr<rt::Display> display;
    std::unique_ptr<MyTheme> theme;
    std::shared_ptr<rt::ScreenNavigator> nav;
    std::shared_ptr<HomeStub> home;
    std::shared_ptr<TunnerScreen> tuner;
};

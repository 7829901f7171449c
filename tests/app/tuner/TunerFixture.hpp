// The tuner screen inside a bare navigator, on the virtual clock: an offscreen display,
// the facade with sizes, settings and the animation bundle, a home screen to leave to,
// a scripted microphone permission, a generated or file microphone and virtual speakers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MyTheme.hpp"
#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "core/utils/MicController.hpp"
#include "core/utils/SAConstants.hpp"
#include "main/SyncModel.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/anim/AnimBundle.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/controls/Navigator.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/mic/Microphone.hpp"
#include "runtime/mic/PermissionManager.hpp"
#include "runtime/storage/Folders.hpp"
#include "runtime/storage/LocalObject.hpp"
#include "screeens/BaseScreen.hpp"
#include "screeens/tunerScreen/TunerServices.hpp"
#include "screeens/tunerScreen/TunnerScreen.hpp"
#include "view/BitmapUtil.hpp"
#include "view/Sizes.hpp"
#include "view/ViewUtils.hpp"

class HomeStub : public BaseScreen {
public:
    HomeStub() { overrideBack = false; }
};

class TunerFixture : public ::testing::Test {
protected:
    static constexpr int kW = 480, kH = 800;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(TUNER_TEST_OUTPUT_DIR) / "tuner-storage" / info->test_suite_name() / info->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        rt::Folders::setStorageDir(dir);
        dropSingletons();
        rt::Microphone::resetAll();
        rt::PermissionManager::microphone().reset();
        SAConstants::DOWNSAMPLE = false;
        Fonts::init();
        display = std::make_unique<rt::Display>(rt::DisplayOptions{.stageWidth = kW, .stageHeight = kH});
        display->stage().start();
        start();
    }

    void TearDown() override {
        tearDownApp();
        display.reset();
        dropSingletons();
        rt::Microphone::resetAll();
        rt::PermissionManager::microphone().reset();
        SAConstants::DOWNSAMPLE = false;
    }

    // What a start of the app builds, with the store over this test's folder.
    void start() {
        auto& f = MainFacade::instance();
        f.init(display->nativeStagePtr());
        f.nativeStageSize = [this] {
            return std::pair<double, double>(display->nativeStage().stageWidth(), display->nativeStage().stageHeight());
        };
        f.sizes = std::make_shared<Sizes>(display->nativeStagePtr());
        SyncModel::inst().initialize();
        f.settings = std::make_shared<SettingsVO>();
        f.settings->init();
        std::string err;
        f.animBundle = rt::AnimBundle::load(rt::resources::animBundle(), f.getTunerScale(), 1, &err);
        ASSERT_TRUE(f.animBundle) << err;
        theme = std::make_unique<MyTheme>();
        nav = std::make_shared<rt::ScreenNavigator>();
        nav->transition = [](auto, auto, std::function<void(bool)> done) { done(false); };
        nav->setSize(kW, kH);
        display->stage().addChild(nav);
        f.setNavigator(nav);
        home = std::make_shared<HomeStub>();
        tuner = std::make_shared<TunnerScreen>();
        nav->addScreen("IconsScreen", rt::ScreenItem::ofInstance(home));
        nav->addScreen("Tuner", rt::ScreenItem::ofInstance(tuner));
        nav->showScreen("IconsScreen");
        run(20);
    }

    void tearDownApp() {
        if (display) display->stage().removeChildren();
        tuner.reset();
        home.reset();
        nav.reset();
        theme.reset();
        TunerServices::reset();
    }

    // As the next start: every singleton dropped, the store opened over the same folder.
    void restart() {
        tearDownApp();
        dropSingletons();
        rt::Microphone::resetAll();
        start();
    }

    static void dropSingletons() {
        MicController::resetForTests();
        MainFacade::resetForTests();
        SyncModel::resetForTests();
        rt::LocalObject::resetForTests();
        ViewUtils::resetForTests();
        TunerServices::reset();
    }

    static void run(double ms) { rt::Loop::main().runFor(ms); }

    // Opens the tuner and waits until the view is built, subscribed and capturing.
    void openTuner(double ms = 800) {
        nav->showScreen("Tuner");
        run(ms);
    }

    void tapAt(double x, double y) {
        display->injectTouch(1, rt::TouchPhase::Began, x, y);
        run(30);
        display->injectTouch(1, rt::TouchPhase::Ended, x, y);
        run(20);
    }
    // Taps the centre of a display object.
    void tap(const rt::DisplayObject& o) {
        rt::Rectangle b = o.getBounds(nullptr);
        tapAt(b.x + b.width / 2, b.y + b.height / 2);
    }

    void shot(const std::string& name) {
        ASSERT_TRUE(display->saveScreenshot((std::filesystem::path(TUNER_TEST_OUTPUT_DIR) / (name + ".png")).string()));
    }

    // The microphone hears `signal` from the moment capture first starts, then silence.
    static void micHears(std::vector<float> signal) {
        auto s = std::make_shared<std::vector<float>>(std::move(signal));
        rt::Microphone::useGenerator([s](float* out, std::size_t n, std::int64_t first) {
            for (std::size_t i = 0; i < n; ++i) {
                const auto k = std::size_t(first) + i;
                out[i] = k < s->size() ? (*s)[k] : 0.0f;
            }
        });
    }

    SettingsVO& settings() { return *MainFacade::instance().settings; }
    MicController& mic() { return MicController::inst(); }

    std::filesystem::path dir;
    std::unique_ptr<rt::Display> display;
    std::unique_ptr<MyTheme> theme;
    std::shared_ptr<rt::ScreenNavigator> nav;
    std::shared_ptr<HomeStub> home;
    std::shared_ptr<TunnerScreen> tuner;
};

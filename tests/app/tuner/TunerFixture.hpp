// The tuner screen inside a bare navigator, on the virtual clock: an offscreen display,
// the facade with sizes, settings and the animation bundle, a home screen to leave to,
// a scripted microphone permission, a generated or file microphone and virtual speakers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TunerScene.hpp"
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

class TunerFixture : public ::testing::Test {
protected:
    static constexpr int kW = 480, kH = 800;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(TUNER_TEST_OUTPUT_DIR) / "tuner-storage" / info->test_suite_name() / info->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        rt::Folders::setStorageDir(dir);
        TunerScene::dropSingletons();
        resetDevices();
        scene = std::make_unique<TunerScene>(rt::DisplayOptions{.stageWidth = kW, .stageHeight = kH});
        start();
    }

    void TearDown() override {
        scene.reset();
        resetDevices();
    }

    static void resetDevices() {
        rt::Microphone::resetAll();
        rt::PermissionManager::microphone().reset();
        SAConstants::DOWNSAMPLE = false;
    }

    void start() {
        ASSERT_EQ(scene->start(), "");
        display = scene->display.get();
        nav = scene->nav;
        tuner = scene->tuner;
    }

    // As the next start: every singleton dropped, the store opened over the same folder.
    void restart() {
        tuner.reset();
        nav.reset();
        scene->stop();
        TunerScene::dropSingletons();
        rt::Microphone::resetAll();
        start();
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
    std::unique_ptr<TunerScene> scene;
    rt::Display* display = nullptr;
    std::shared_ptr<rt::ScreenNavigator> nav;
    std::shared_ptr<TunnerScreen> tuner;
};

// Boots the whole app from nothing on the virtual clock, headless, for app tests: run N ms
// of app time, tap a stage point or a display object, press the back key, shoot a PNG
// into the build's test output. Each test gets its own storage folder (emptied when the
// harness is made, unless asked to keep it: a restart over the same folder).
//
//     AppHarness app;                  // start-up begins
//     app.bootToHome();                // loading bar, privacy notice accepted, home shown
//     app.tap(*app.homeButton("Settings"));
//     app.run(500);
//     app.shoot("settings");           // build/test-output/settings.png
//     app.back();
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "FlatButton.hpp"
#include "core/MainFacade.hpp"
#include "main/AppOptions.hpp"
#include "main/Main.hpp"
#include "main/PrivacyScreen.hpp"
#include "main/TunerApp.hpp"
#include "runtime/audio/AudioOutput.hpp"
#include "runtime/controls/Navigator.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/display/TouchEvent.hpp"
#include "screeens/IconsScreen.hpp"
#include "screeens/MainScreen.hpp"

class AppHarness {
public:
    struct Options {
        // The storage folder's name under the test home; empty: the test's own name.
        std::string storage;
        bool keepStorage = false;
        std::string platform = "desktop";
        int stageWidth = 720, stageHeight = 1280;
        double dpi = 320;
        rt::RendererChoice renderer = rt::RendererChoice::Auto;  // headless, Auto is GL
        // Called after the app's process state is reset and before start-up begins (to
        // put a scripted service in place, say).
        std::function<void()> beforeStart = nullptr;
    };

    AppHarness() : AppHarness(Options{}) {}
    explicit AppHarness(Options o) {
        namespace fs = std::filesystem;
        std::string name = o.storage;
        if (name.empty()) {
            auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            name = std::string(info->test_suite_name()) + "." + info->name();
        }
        storageDir = fs::path(TUNER_TEST_OUTPUT_DIR) / "app-storage" / name;
        if (!o.keepStorage) fs::remove_all(storageDir);
        fs::create_directories(storageDir);
        AppOptions a;
        a.headless = true;
        a.noMic = true;
        a.storageDir = storageDir.string();
        a.appDir = TUNER_SOURCE_DIR;
        a.platform = o.platform;
        a.stageWidth = o.stageWidth;
        a.stageHeight = o.stageHeight;
        a.dpi = o.dpi;
        a.renderer = o.renderer;
        _app = std::make_unique<TunerApp>(a, o.beforeStart);
        // The app keeps no played sound; tests read back what it played.
        rt::AudioOutput::instance().keepPlayed = true;
        // The system's back action would end the loop; tests count it instead.
        display().nativeStage().onBackDefault = [] {};
    }

    TunerApp& app() { return *_app; }
    rt::Display& display() { return _app->display(); }
    Main& main() { return *_app->main(); }
    MainFacade& facade() { return MainFacade::instance(); }

    // App time, in ms since the app was made.
    double now() const { return rt::Loop::main().nowMsExact(); }
    void run(double ms) { rt::Loop::main().runFor(ms); }
    void runUntil(double appMs) {
        if (appMs > now()) run(appMs - now());
    }

    // A touch down at the stage point and up 60 ms later; runs 100 ms.
    void tap(double x, double y) {
        _app->tap(x, y);
        run(100);
    }
    // Taps the centre of the object (on either stage).
    void tap(const rt::DisplayObject& object) {
        auto b = object.getBounds(nullptr);
        tap(b.x + b.width / 2, b.y + b.height / 2);
    }
    // The back key; runs 50 ms. True when the app took it (the system did not act).
    bool back() {
        int before = display().nativeStage().backDefaultCount();
        _app->key(rt::Keyboard::BACK);
        run(50);
        return display().nativeStage().backDefaultCount() == before;
    }
    // A PNG of what the window shows, in the build's test output.
    std::string shoot(const std::string& name) {
        std::string path = std::string(TUNER_TEST_OUTPUT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(display().saveScreenshot(path)) << path;
        return path;
    }

    // Runs start-up until the privacy notice shows (the do-nothing services: 10.5 s).
    void bootToNotice(double limitMs = 20000) {
        while (!main().privacyScreen() && now() < limitMs) run(50);
        ASSERT_TRUE(main().privacyScreen()) << "no privacy notice by " << limitMs << " ms";
        run(50);
    }
    // Runs start-up, accepts the notice and waits for the home screen to be built.
    void bootToHome(double limitMs = 20000) {
        bootToNotice(limitMs);
        tap(*main().privacyScreen()->continueButton());
        run(500);
        ASSERT_EQ(activeScreenId(), "IconsScreen");
    }

    MainScreen& root() { return *facade().mainScreen; }
    std::string activeScreenId() {
        auto& nav = facade().navigator();
        return nav ? nav->activeScreenID() : std::string();
    }
    std::shared_ptr<rt::DisplayObject> activeScreen() {
        auto& nav = facade().navigator();
        return nav ? nav->activeScreen() : nullptr;
    }
    template <class T>
    std::shared_ptr<T> activeAs() {
        return std::dynamic_pointer_cast<T>(activeScreen());
    }
    // The home screen's button that opens `id`.
    std::shared_ptr<FlatButtonGpu> homeButton(const std::string& id) {
        auto home = std::dynamic_pointer_cast<IconsScreen>(root().screenFor("IconsScreen"));
        if (!home) return nullptr;
        for (auto& b : home->buttons())
            if (b->label() == id) return b;
        return nullptr;
    }
    // From home to a screen by its button; runs until the change is over.
    void open(const std::string& id) {
        auto b = homeButton(id);
        ASSERT_TRUE(b) << id;
        tap(*b);
        run(400);
        ASSERT_EQ(activeScreenId(), id);
    }

    std::filesystem::path storageDir;

private:
    std::unique_ptr<TunerApp> _app;
};

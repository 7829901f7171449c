// What the chord tests share: a private storage folder, the facade with its sizes,
// settings, a recording share sheet and scripted ads, the app's theme and fonts, a
// headless display, and pixel probes for screenshots.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "MyTheme.hpp"
#include "support/ScriptedAds.hpp"
#include "constants/Fonts.hpp"
#include "core/utils/MicController.hpp"
#include "google/IntController.hpp"
#include "google/share/IShareContrl.hpp"
#include "main/SyncModel.hpp"
#include "main/getFacade.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/audio/AudioOutput.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/storage/Folders.hpp"
#include "runtime/storage/LocalObject.hpp"
#include "screeens/chords/ChordsDb.hpp"
#include "view/BitmapUtil.hpp"
#include "view/Sizes.hpp"
#include "view/ViewUtils.hpp"

// A share sheet that keeps every call.
class RecordingShare : public IShareContrl {
public:
    struct Call {
        std::string text;
        std::shared_ptr<rt::Bitmap> image;
        std::string url;
    };
    std::vector<Call> calls;
    void share(const std::string& text, std::shared_ptr<rt::Bitmap> image, const std::string& url) override {
        calls.push_back({text, std::move(image), url});
    }
};

// Two keys. C major: an open position with the low string muted, a barre at the first
// row, and a barre whose finger changes along the row; C minor one position; C# one
// position with the two low strings muted.
inline const char* kChordFixture = R"({
  "keys": ["C", "C#"],
  "chords": {
    "C": [
      {"key": "C", "suffix": "major", "positions": [
        {"frets": [-1, 3, 2, 0, 1, 0], "fingers": [0, 3, 2, 0, 1, 0], "baseFret": 1, "barres": [], "midi": [48, 52, 55, 60, 64]},
        {"frets": [1, 3, 3, 2, 1, 1], "fingers": [1, 3, 4, 2, 1, 1], "baseFret": 8, "barres": [1], "midi": [48, 55, 60, 64, 67, 72]},
        {"frets": [1, 3, 3, 2, 1, 1], "fingers": [2, 3, 4, 1, 1, 1], "baseFret": 3, "barres": [1], "midi": [43, 50, 55, 59, 62, 67]}
      ]},
      {"key": "C", "suffix": "minor", "positions": [
        {"frets": [-1, 3, 1, 0, 1, 3], "fingers": [0, 3, 1, 0, 2, 4], "baseFret": 1, "barres": [], "midi": [48, 51, 55, 60, 67]}
      ]}
    ],
    "Csharp": [
      {"key": "C#", "suffix": "major", "positions": [
        {"frets": [-1, -1, 3, 1, 2, 1], "fingers": [0, 0, 3, 1, 2, 1], "baseFret": 1, "barres": [1], "midi": [56, 61, 65, 68]}
      ]}
    ]
  }
})";

class ChordsFixture : public ::testing::Test {
protected:
    static constexpr int kW = 480, kH = 800;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(TUNER_TEST_OUTPUT_DIR) / "chords-storage" / info->test_suite_name() / info->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        rt::Folders::setStorageDir(dir);
        dropSingletons();
        rt::AudioOutput::instance().reset();
        display = std::make_unique<rt::Display>(rt::DisplayOptions{.stageWidth = kW, .stageHeight = kH});
        display->stage().setColor(0x1B2033);
        display->stage().start();
        startApp();
    }
    void TearDown() override {
        display->stage().removeChildren();
        theme.reset();
        rt::AudioOutput::instance().reset();
        dropSingletons();
        display.reset();
    }

    // The facade as start-up leaves it, over the same storage folder each time.
    virtual void startApp() {
        auto& f = getFacade();
        f.init(display->nativeStagePtr());
        f.sizes = std::make_shared<Sizes>(display->nativeStagePtr());
        f.settings = std::make_shared<SettingsVO>();
        f.settings->chordsDb = makeDb();
        ads = std::make_shared<ScriptedAds>();
        appOpen = std::make_shared<ScriptedAppOpen>();
        share = std::make_shared<RecordingShare>();
        auto ic = std::make_shared<IntController>();
        ic->init(ads);
        f.setServices(ads, appOpen, share, ic);
        Fonts::init();
        theme = std::make_unique<MyTheme>();
    }
    virtual std::shared_ptr<ChordsDb> makeDb() {
        return std::make_shared<ChordsDb>(nlohmann::json::parse(kChordFixture));
    }
    // As the next start of the app: every singleton dropped, the facade built again.
    void restart() {
        display->stage().removeChildren();
        theme.reset();
        dropSingletons();
        startApp();
    }
    static void dropSingletons() {
        MainFacade::resetForTests();
        SyncModel::resetForTests();
        rt::LocalObject::resetForTests();
        MicController::resetForTests();
        ViewUtils::resetForTests();
    }
    ChordsDb& db() { return *getFacade().settings->chordsDb; }

    std::shared_ptr<rt::Bitmap> shot(const std::string& name) {
        auto b = display->screenshot();
        b->savePng((std::filesystem::path(TUNER_TEST_OUTPUT_DIR) / (name + ".png")).string());
        return b;
    }
    void tap(double x, double y) {
        display->stage().handleTouch(1, rt::TouchPhase::Began, x, y);
        display->stage().handleTouch(1, rt::TouchPhase::Ended, x, y);
    }
    void tapCentre(const rt::DisplayObject& o) {
        rt::Rectangle r = o.getBounds(nullptr);
        tap(r.x + r.width / 2, r.y + r.height / 2);
    }

    std::filesystem::path dir;
    std::unique_ptr<rt::Display> display;
    std::unique_ptr<MyTheme> theme;
    std::shared_ptr<ScriptedAds> ads;
    std::shared_ptr<ScriptedAppOpen> appOpen;
    std::shared_ptr<RecordingShare> share;
};

inline int channelOf(std::uint32_t p, int shift) { return int((p >> shift) & 255); }
inline bool near(std::uint32_t p, std::uint32_t rgb, int tol = 40) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(channelOf(p, s) - channelOf(rgb, s)) > tol) return false;
    return true;
}
// The brightest pixel within `r` pixels of (x, y): probes that tolerate anti-aliasing.
inline std::uint32_t brightest(const rt::Bitmap& b, double x, double y, int r = 1) {
    std::uint32_t best = 0;
    int bestSum = -1;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            std::uint32_t p = b.getPixel32(int(x) + dx, int(y) + dy);
            int sum = channelOf(p, 0) + channelOf(p, 8) + channelOf(p, 16);
            if (sum > bestSum) bestSum = sum, best = p;
        }
    return best;
}

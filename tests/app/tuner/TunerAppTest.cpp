// The whole road in the booted app: home, the tuner's button, a plucked string, back home.
#include <gtest/gtest.h>

#include "app/detection/Signals.hpp"
#include "controllers/RateButController.hpp"
#include "core/utils/MicController.hpp"
#include "runtime/mic/Microphone.hpp"
#include "screeens/tunerScreen/NoteSndView.hpp"
#include "screeens/tunerScreen/NoteView.hpp"
#include "screeens/tunerScreen/NotesListView.hpp"
#include "screeens/tunerScreen/TunnerGuitView.hpp"
#include "screeens/tunerScreen/TunnerScreen.hpp"
#include "support/AppHarness.hpp"

TEST(TunerApp, FromHomeATunerHearsAPluckAndTheBackKeyLeadsHomeWithTheMicrophoneOff) {
    AppHarness::Options o;
    o.beforeStart = [] {
        auto pluck = std::make_shared<std::vector<float>>(sig::pluck(44100 * 4, 44100 / 2, 110.0, 0.5, 1.0));
        rt::Microphone::useGenerator([pluck](float* out, std::size_t n, std::int64_t first) {
            for (std::size_t i = 0; i < n; ++i)
                out[i] = std::size_t(first) + i < pluck->size() ? (*pluck)[std::size_t(first) + i] : 0.0f;
        });
    };
    AppHarness app(o);
    app.bootToHome();
    app.open("Tuner");
    auto tuner = app.activeAs<TunnerScreen>();
    ASSERT_TRUE(tuner);
    app.run(2000);
    ASSERT_TRUE(tuner->guitView());
    auto& view = *tuner->guitView();
    EXPECT_TRUE(MicController::inst().enabled());
    EXPECT_EQ(view.notesListView()->lastPos(), 33);  // A2
    EXPECT_NE(view.noteSndView()->noteViews().at(1)->color(), 0xFF0000u);
    app.shoot("app-tuner-a2");

    EXPECT_TRUE(app.back());
    app.run(500);
    EXPECT_EQ(app.activeScreenId(), "IconsScreen");
    EXPECT_FALSE(MicController::inst().enabled());
}

TEST(TunerApp, TheRatingPopupComes150sAfterTheTunerFirstOpens) {
    AppHarness app;
    app.bootToHome();
    app.open("Tuner");
    app.run(RateButController::FIRST_SHOW_MS - 1000);
    EXPECT_FALSE(RateButController::inst().isShowing());
    app.run(1500);
    EXPECT_TRUE(RateButController::inst().isShowing());
}

// The note strip's labels are built a few frames before the strip first moves to A4; until
// then none of them may show (they all sit at the strip's origin, a big white blot at the
// left edge).
TEST(TunerApp, OpeningTheTunerShowsNoStripLabelBeforeItIsPlaced) {
    AppHarness app;
    app.bootToHome();
    app.tap(*app.homeButton("Tuner"));  // runs 100 ms
    for (int t = 100; t <= 400; t += 10) {
        auto shot = app.display().screenshot();
        ASSERT_TRUE(shot);
        const double k = shot->width() / app.display().stage().stageWidth();
        int white = 0;
        for (int y = int(200 * k); y < int(500 * k); ++y)
            for (int x = 0; x < int(120 * k); ++x) {
                const std::uint32_t p = shot->getPixel32(x, y);
                white += ((p >> 16) & 255) > 230 && ((p >> 8) & 255) > 230 && (p & 255) > 230;
            }
        EXPECT_EQ(white, 0) << t << " ms after the tap";
        if (t == 150) app.shoot("tuner-opening-150ms");
        app.run(10);
    }
    auto tuner = app.activeAs<TunnerScreen>();
    ASSERT_TRUE(tuner && tuner->guitView());
    EXPECT_EQ(tuner->guitView()->notesListView()->lastPos(), 57);  // opened on A4
}

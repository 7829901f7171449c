// A screen with nothing moving draws no frame: the display's frame counter stays put over
// ten seconds of app time once each screen has settled, with the microphone hearing a
// quiet room on the tuner.
#include <gtest/gtest.h>

#include "runtime/mic/Microphone.hpp"
#include "support/AppHarness.hpp"

namespace {

struct ScreenAtRest {
    const char* id;     // the home button, or "" for home itself
    double settleMs;    // transitions, fades and the first microphone blocks
};

class FramesAtRest : public ::testing::TestWithParam<ScreenAtRest> {};

TEST_P(FramesAtRest, DrawsNoFrameOverTenSecondsOnceSettled) {
    AppHarness::Options o;
    o.beforeStart = [] {
        rt::Microphone::useGenerator([](float* out, std::size_t n, std::int64_t) { std::fill(out, out + n, 0.0f); });
    };
    AppHarness app(o);
    app.bootToHome();
    const auto beforeOpening = app.display().framesDrawn();
    if (*GetParam().id) app.open(GetParam().id);
    app.run(GetParam().settleMs);
    const auto settled = app.display().framesDrawn();
    if (*GetParam().id) {
        EXPECT_GT(settled, beforeOpening) << "the counter saw the screen come in";
    }
    app.run(10000);
    EXPECT_EQ(app.display().framesDrawn(), settled);
}

INSTANTIATE_TEST_SUITE_P(Screens, FramesAtRest,
                         ::testing::Values(ScreenAtRest{"", 1000}, ScreenAtRest{"Settings", 2000},
                                           ScreenAtRest{"Tuner", 3000}, ScreenAtRest{"Chords", 3000},
                                           ScreenAtRest{"Metronome", 2000}),
                         [](const auto& info) { return std::string(*info.param.id ? info.param.id : "Home"); });

}  // namespace

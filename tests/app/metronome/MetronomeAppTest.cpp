// The metronome in the whole app: from home, headless, and from the command line with
// --record, whose WAV must hold clicks on the exact frame grid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "ClickGrid.hpp"
#include "runtime/audio/AudioOutput.hpp"
#include "runtime/media/WavDecoder.hpp"
#include "screeens/metronome/MetronomeScreen.hpp"
#include "support/AppHarness.hpp"

namespace {

// The stream expected from an untouched screen: 60 BPM, so 44100 frames a beat, and three beats
// with the accent first. The clicks are decoded here from the embedded bytes, so the grid also
// serves for a run in another process, where no screen object can be asked.
ClickGrid grid60() {
    std::vector<std::shared_ptr<rt::Sound>> clicks;
    for (auto bytes : {MetronomeScreen::s1(), MetronomeScreen::s2(), MetronomeScreen::s3()})
        clicks.push_back(rt::Sound::fromWav(bytes));
    return ClickGrid{clicks, 44100, {2, 1, 1}};
}

rt::Point centre(const rt::DisplayObject& o) {
    auto b = o.getBounds(nullptr);
    return {b.x + b.width / 2, b.y + b.height / 2};
}

}  // namespace

TEST(MetronomeApp, FromHomeItClicksOnTheGridAndStopsWhenLeft) {
    AppHarness app;
    app.bootToHome();
    app.open("Metronome");
    auto screen = app.activeAs<MetronomeScreen>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->dial());
    app.tap(*screen->dial()->pauseButton());
    ASSERT_TRUE(screen->channel());
    app.run(20000);
    app.shoot("metronome_app");
    const auto& rec = rt::AudioOutput::instance().played();
    // The samples are interleaved stereo, hence the halving. One of the 20 seconds is left as
    // slack.
    ASSERT_GT(rec.size() / 2, 19u * 44100);
    // Comparing from frame 0 demands that the recording opens with the first frame of the first
    // click.
    EXPECT_EQ(grid60().compare(rec.data(), rec.size() / 2, 0), "");

    EXPECT_TRUE(app.back());
    // Gives the change of screen time to finish before the state is read.
    app.run(500);
    EXPECT_EQ(app.activeScreenId(), "IconsScreen");
    EXPECT_FALSE(screen->channel());
    EXPECT_FALSE(screen->dial()->isPlaying);
}

TEST(MetronomeApp, RecordedRunFromTheCommandLineHasExactOnsets) {
    // Where and when to tap, learnt from the same deterministic start-up.
    rt::Point accept, homeButton, toggle;
    double acceptAt = 0, homeAt = 0, toggleAt = 0;
    {
        // The harness lives in this block, so it is gone before the program itself is started.
        // Each time is noted before its tap, as tapping and opening may move the clock on.
        AppHarness app;
        app.bootToNotice();
        auto& button = *app.main().privacyScreen()->continueButton();
        accept = centre(button);
        acceptAt = app.now();
        app.tap(button);
        app.run(500);
        homeAt = app.now();
        homeButton = centre(*app.homeButton("Metronome"));
        app.open("Metronome");
        toggleAt = app.now();
        toggle = centre(*app.activeAs<MetronomeScreen>()->dial()->pauseButton());
    }
    namespace fs = std::filesystem;
    fs::path dir = fs::path(TUNER_TEST_OUTPUT_DIR) / "metronome-record";
    // An empty directory keeps stored state or a WAV of an earlier run from deciding the result.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path wav = dir / "clicks.wav";
    std::ostringstream cmd;
    // Runs 31 s past the tap on the toggle, so that more than the 30 s checked below are recorded.
    cmd << TUNER_BINARY << " --headless --no-mic --run-ms " << int(toggleAt) + 31000 << " --storage-dir "
        << (dir / "store").string() << " --app-dir " << TUNER_SOURCE_DIR;
    cmd << " --tap " << int(acceptAt) << ":" << accept.x << "," << accept.y;
    cmd << " --tap " << int(homeAt) << ":" << homeButton.x << "," << homeButton.y;
    cmd << " --tap " << int(toggleAt) << ":" << toggle.x << "," << toggle.y;
    cmd << " --record " << wav.string() << " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();

    auto r = rt::readWavFile(wav);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.audio.channels, 2);
    ASSERT_EQ(r.audio.sampleRate, 44100);
    ASSERT_GT(r.audio.frameCount(), 30u * 44100);
    // The first frame of the file must be the first frame of the first click, although the toggle
    // is tapped well after start-up.
    EXPECT_EQ(grid60().compare(r.audio.samples.data(), r.audio.frameCount(), 0), "");
}

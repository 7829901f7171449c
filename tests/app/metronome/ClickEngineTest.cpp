#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ClickGrid.hpp"
#include "runtime/audio/DynamicSound.hpp"
#include "screeens/metronome/ClickEngine.hpp"
#include "screeens/metronome/MetronomeScreen.hpp"

namespace {

std::vector<std::shared_ptr<rt::Sound>> embeddedClicks() {
    std::vector<std::shared_ptr<rt::Sound>> c;
    for (auto bytes : {MetronomeScreen::s1(), MetronomeScreen::s2(), MetronomeScreen::s3()}) c.push_back(rt::Sound::fromWav(bytes));
    return c;
}

// A click whose left channel counts its frames and whose right channel is negative, so a
// test sees which sample of which side went where.
std::shared_ptr<rt::Sound> countingClick(std::size_t frames, float base) {
    std::vector<float> s;
    for (std::size_t i = 0; i < frames; ++i) s.push_back(base + float(i)), s.push_back(-1);
    return rt::Sound::fromFrames(s);
}

}  // namespace

TEST(ClickEngineTest, BeatLengthIsWholeFramesOfTheTempo) {
    struct Case {
        int bpm;
        std::int64_t frames;
    };
    for (Case c : {Case{60, 44100}, {300, 8820}, {20, 132300}, {77, 34363}, {97, 27278}, {233, 11356},
                   {10, 132300}, {400, 8820}})
        EXPECT_EQ(ClickEngine::framesPerBeat(c.bpm), c.frames) << c.bpm;
}

TEST(ClickEngineTest, EmbeddedClicksDecodeAsShortMonoClicks) {
    auto clicks = embeddedClicks();
    ASSERT_EQ(clicks.size(), 3u);
    for (auto& c : clicks) {
        ASSERT_TRUE(c);
        EXPECT_GT(c->frameCount(), 1000u);
        EXPECT_LT(c->frameCount(), ClickEngine::framesPerBeat(300));  // never cut, even at 300
    }
    EXPECT_EQ(clicks[1]->frameCount(), 3528u);  // the accent: 80 ms
}

TEST(ClickEngineTest, EachBeatPlaysItsCellsClickFromItsFirstFrameAndACutsLongClick) {
    ClickEngine e;
    // Click 2 is longer than a beat at 300 BPM: it must stop where the next beat begins.
    e.setClicks({countingClick(100, 1), countingClick(9000, 1000), countingClick(50, 20000)});
    std::vector<int> levels{2, 0, 3, 1};
    e.levelOf = [&](int cell) { return levels[std::size_t(cell)]; };
    e.reset(300, 4);
    std::vector<float> out(8820 * 9 * 2);
    // Filled in uneven pieces, as requests cut the beats anywhere.
    for (std::size_t done = 0, n = 1; done < out.size() / 2; done += n, n = n * 7 % 5003 + 1)
        e.fill(out.data() + done * 2, std::min(n, out.size() / 2 - done));
    ClickGrid grid{e.clicks(), 8820, levels};
    EXPECT_EQ(grid.compare(out.data(), out.size() / 2, 0), "");
    EXPECT_EQ(out[8819 * 2], 1000 + 8819);  // the long click runs to the end of its beat
    EXPECT_EQ(e.bNumber(), 9);
    EXPECT_EQ(e.curBNumber(), 0);

    // A level changed between requests is heard from the next frame; one beat per bar
    // plays the first cell's click every time.
    e.reset(300, 1);
    levels = {2};
    e.fill(out.data(), 50);
    levels = {1};
    e.fill(out.data() + 100, 8820 + 10);
    EXPECT_EQ(out[49 * 2], 1000 + 49);
    EXPECT_EQ(out[50 * 2], 1 + 50);    // the same beat goes on with click 1
    EXPECT_EQ(out[8820 * 2], 1);       // the next beat starts with click 1's first frame
}

TEST(ClickEngineTest, RequestsAreFullAndTheCountGoesPastTwoToTheThirtyOne) {
    ClickEngine e;
    e.setClicks(embeddedClicks());
    std::vector<int> levels{2, 1, 1};
    e.levelOf = [&](int cell) { return levels[std::size_t(cell)]; };
    e.reset(300, 3);
    std::vector<float> target;
    rt::audio::SampleDataEvent req(0, target);
    e.write(req);
    EXPECT_EQ(req.framesWritten(), ClickEngine::NUM_SAMPLES);

    // About 13.5 hours of clicks: the grid holds across 2^31 frames.
    std::vector<float> block(1 << 16);
    std::int64_t limit = std::int64_t(INT_MAX) + 8820 * 4;
    while (e.curSample() + std::int64_t(block.size() / 2) <= limit) e.fill(block.data(), block.size() / 2);
    std::int64_t first = e.curSample();
    e.fill(block.data(), block.size() / 2);
    ClickGrid grid{e.clicks(), 8820, levels};
    EXPECT_GT(first + std::int64_t(block.size() / 2), std::int64_t(INT_MAX));
    EXPECT_EQ(grid.compare(block.data(), block.size() / 2, first), "");
    EXPECT_EQ(e.bNumber(), (e.curSample() - 1) / 8820 + 1);
}

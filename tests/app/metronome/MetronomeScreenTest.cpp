#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "ClickGrid.hpp"
#include "MetronomeFixture.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/tween/Tween.hpp"

using rt::TouchPhase;

namespace {

class MetronomeScreenTest : public MetronomeFixture {
protected:
    ClickGrid grid(int bpm, std::vector<int> levels) {
        return ClickGrid{screen->sounds(), ClickEngine::framesPerBeat(bpm), std::move(levels)};
    }
    // What was played since the last clear must be a stream of `g` from its first frame.
    void expectStream(const ClickGrid& g) {
        ASSERT_FALSE(played().empty());
        EXPECT_EQ(g.compare(played().data(), played().size() / 2, 0), "");
    }
    void clearPlayed() { rt::AudioOutput::instance().clearPlayed(); }
    // A point on the dial's ring at `deg` degrees, clockwise from 3 o'clock.
    rt::Point onRing(double deg) {
        double r = dial().dialWidth() * 0.4, a = deg * M_PI / 180;
        rt::Point c = dialCentre();
        return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
};

class LongRunTest : public MetronomeScreenTest, public ::testing::WithParamInterface<int> {};

}  // namespace

// Ten minutes at each tempo, read back from the virtual speakers: every click starts
// exactly k beat lengths after the first, with its cell's click, and at every display
// frame the lit cell is the beat that the played frames have reached.
TEST_P(LongRunTest, TenMinutesOnTheFrameGridWithTheLitCellOnTheSoundingBeat) {
    const int bpm = GetParam();
    screen->beatsList()->setSelectedIndex(3);
    ASSERT_EQ(screen->beatViews().size(), 4u);
    screen->beatViews()[2]->setBeatCount(3);
    screen->beatViews()[3]->setBeatCount(0);  // silent, but still lit
    const ClickGrid g = grid(bpm, {2, 1, 3, 0});

    std::int64_t frames = 0, litChecks = 0;
    std::string displayFault;
    auto probe = display->stage().add<rt::Sprite>();  // after the screen: sees the frame it drew
    probe->addEventListener(rt::EnterFrameEvent::ENTER_FRAME, [&](rt::Event&) {
        auto& ch = screen->channel();
        if (!ch || !displayFault.empty()) return;
        ++frames;
        std::int64_t sounding = ch->framesPlayed() / g.beatLength;
        if (screen->lastBeat() != sounding) {
            std::ostringstream s;
            s << "at " << ch->framesPlayed() << " frames the display shows beat " << screen->lastBeat()
              << ", the sound is in beat " << sounding;
            displayFault = s.str();
        }
        auto& cell = screen->beatViews()[std::size_t(sounding % 4)];
        if (ch->framesPlayed() % g.beatLength < 441) {  // just after a beat began
            ++litChecks;
            if (!rt::Tweener::main().isTweening(cell->blinkLayer().get())) displayFault = "the sounding cell is not lit";
        }
    });

    playAt(bpm);
    std::int64_t checked = 0;
    for (int second = 0; second < 600; second += 10) {
        run(10000);
        ASSERT_EQ(g.compare(played().data(), played().size() / 2, checked), "") << "after " << second << " s";
        checked += std::int64_t(played().size() / 2);
        clearPlayed();
    }
    EXPECT_NEAR(double(checked), 600.0 * 44100, 1000);
    EXPECT_EQ(displayFault, "");
    EXPECT_GT(frames, 600 * 59);
    EXPECT_GT(litChecks, 0);
    // Shown to the end (the last played frames may come after the last display frame).
    EXPECT_NEAR(double(screen->lastBeat()), double((checked - 1) / g.beatLength), 1);
}

INSTANTIATE_TEST_SUITE_P(Tempos, LongRunTest, ::testing::Values(20, 97, 120, 233, 300));

TEST_F(MetronomeScreenTest, StartsAt60With3BeatsAccentedFirstAndSwingsOncePerBeat) {
    EXPECT_EQ(screen->bpm(), 60);
    ASSERT_EQ(screen->beatViews().size(), 3u);
    EXPECT_EQ(screen->beatViews()[0]->beatCount(), 2);
    EXPECT_EQ(screen->beatViews()[1]->beatCount(), 1);
    EXPECT_EQ(screen->tempoLabel()->text(), "60");
    EXPECT_EQ(screen->beatsList()->selectedIndex(), 2);
    EXPECT_TRUE(dial().pauseButton()->isSelected());  // the play symbol

    playAt(60);
    auto& thumb = *screen->timeLine()->thumb();
    double free = screen->timeLine()->barWidth() - thumb.width();
    run(500);  // half way through the first beat: the middle, going right
    EXPECT_NEAR(thumb.x(), free / 2, free * 0.05);
    run(470);  // near the end of the first beat: the right end
    EXPECT_GT(thumb.x(), free * 0.95);
    run(530);  // half way back
    EXPECT_NEAR(thumb.x(), free / 2, free * 0.05);
    expectStream(grid(60, {2, 1, 1}));
}

TEST_F(MetronomeScreenTest, ADragPausesTheClicksAndTheNewTempoStartsOnTheFirstBeatWhenLifted) {
    playAt(60);
    run(1500);
    touch(TouchPhase::Began, onRing(0));
    EXPECT_FALSE(screen->channel());
    std::size_t atDrag = played().size();
    for (int deg = 3; deg <= 120; deg += 3) {
        touch(TouchPhase::Moved, onRing(deg));
        run(20);
    }
    for (std::size_t i = atDrag; i < played().size(); ++i)  // silent while the finger is down
        ASSERT_EQ(played()[i], 0) << "frame " << i / 2;
    double chord = 2 * dial().dialWidth() * 0.4 * std::sin(1.5 * M_PI / 180);
    EXPECT_NEAR(dial().currentBeats, 60 + 40 * chord / 10, 1e-6);
    const int bpm = int(dial().currentBeats);
    EXPECT_EQ(screen->tempoLabel()->text(), std::to_string(bpm));

    clearPlayed();
    touch(TouchPhase::Ended, onRing(120));
    EXPECT_EQ(screen->bpm(), bpm);
    run(4000);
    expectStream(grid(bpm, {2, 1, 1}));
}

TEST_F(MetronomeScreenTest, ChoosingTheBeatsWhileRunningRestartsTheBarWithFreshLevels) {
    screen->beatViews()[1]->setBeatCount(3);
    playAt(120);
    run(1300);
    clearPlayed();
    screen->beatsList()->setSelectedIndex(4);
    ASSERT_EQ(screen->beatViews().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(screen->beatViews()[i]->beatCount(), i == 0 ? 2 : 1);
    run(4000);
    expectStream(grid(120, {2, 1, 1, 1, 1}));
    // A tap on a cell while running is heard from its next beat on.
    clearPlayed();
    screen->beatsList()->setSelectedIndex(0);  // one beat: every beat is the first cell's
    run(1100);
    tap(screen->beatViews()[0]->localToGlobal({5, 5}));  // level 3
    std::int64_t at = std::int64_t(played().size() / 2);
    run(2000);
    const auto& rec = played();
    ClickGrid before = grid(120, {2}), after = grid(120, {3});
    std::int64_t F = before.beatLength, nextBeat = (at / F + 1) * F;
    EXPECT_EQ(before.compare(rec.data(), std::size_t(at / F * F), 0), "");
    EXPECT_EQ(after.compare(rec.data() + nextBeat * 2, rec.size() / 2 - std::size_t(nextBeat), nextBeat), "");
}

TEST_F(MetronomeScreenTest, StopSilencesAtOnceAndLeavingOrTheBackgroundStopsAndResetsTheDial) {
    playAt(60);
    double startedMs = rt::Loop::main().nowMsExact();
    run(1010);  // 10 ms into the second click
    tapToggle();
    const std::size_t n = played().size() / 2;
    EXPECT_LE(double(n), (rt::Loop::main().nowMsExact() - startedMs) * 44.1 + 1);
    EXPECT_GT(double(n), 1000 * 44.1);
    EXPECT_EQ(grid(60, {2, 1, 1}).compare(played().data(), n, 0), "");
    run(2000);
    for (std::size_t i = n * 2; i < played().size(); ++i) ASSERT_EQ(played()[i], 0) << "frame " << i / 2;
    EXPECT_FALSE(screen->channel());
    EXPECT_FALSE(dial().isPlaying);
    EXPECT_TRUE(dial().pauseButton()->isSelected());

    // Leaving while it plays; coming back shows the play symbol and plays nothing.
    tapToggle();
    run(500);
    ASSERT_TRUE(screen->channel());
    EXPECT_FALSE(dial().pauseButton()->isSelected());  // the pause symbol while playing
    nav->showScreen("IconsScreen");
    run(100);
    EXPECT_FALSE(screen->channel());
    EXPECT_FALSE(dial().isPlaying);
    nav->showScreen("Metronome");
    run(2000);
    EXPECT_FALSE(screen->channel());
    EXPECT_TRUE(dial().pauseButton()->isSelected());

    // Going to the background stops and resets, whether shown or not.
    tapToggle();
    run(300);
    ASSERT_TRUE(screen->channel());
    display->nativeStage().setActive(false);
    EXPECT_FALSE(screen->channel());
    EXPECT_FALSE(dial().isPlaying);
    display->nativeStage().setActive(true);
    run(1000);
    EXPECT_FALSE(screen->channel());
}

TEST_F(MetronomeScreenTest, ATapOnTheToggleDuringADragLeavesOneStream) {
    touch(TouchPhase::Began, onRing(0), 1);  // a drag while stopped
    tap(dialCentre(), 2);                     // a second finger starts the clicks
    ASSERT_TRUE(dial().isPlaying);
    run(700);
    clearPlayed();
    touch(TouchPhase::Ended, onRing(0), 1);   // the drag's end starts again
    EXPECT_EQ(rt::AudioOutput::instance().mixer().activeChannels(), 1u);
    run(3000);
    expectStream(grid(60, {2, 1, 1}));
}

TEST_F(MetronomeScreenTest, WithoutAFreeChannelNothingPlaysAndTheDisplayStands) {
    auto filler = rt::Sound::fromFrames(std::vector<float>(44100 * 2, 0));
    std::vector<std::shared_ptr<rt::SoundChannel>> held;
    while (auto ch = filler->play(0, 100)) held.push_back(ch);
    playAt(60);
    run(2000);
    EXPECT_FALSE(screen->channel());
    EXPECT_EQ(screen->lastBeat(), -1);
    for (auto& ch : held) ch->stop();
    tapToggle();
    tapToggle();
    run(1000);
    EXPECT_TRUE(screen->channel());
    EXPECT_EQ(screen->lastBeat(), 0);
}

namespace {

// The amber of the arc and the blink, also seen through a bar of a cell.
bool amber(std::uint32_t p) {
    int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    return r > 120 && g > 100 && b < 80 && r > b + 60;
}

}  // namespace

// The running metronome as the user sees it: the lit cell, the amber arc for the tempo,
// which closes the ring at 300 and covers a fifteenth of it at 20.
TEST_F(MetronomeScreenTest, OnScreenTheSoundingCellIsLitAndTheArcShowsTheTempo) {
    screen->beatsList()->setSelectedIndex(3);
    playAt(60);
    run(2075 - 30);  // 75 ms into the third beat: its cell is fully lit
    auto bmp = display->screenshot();
    shot("running");
    auto amberIn = [&](const rt::Bitmap& b, const rt::DisplayObject& o) {
        rt::Rectangle r = o.getBounds(&display->stage());
        int n = 0;
        for (int y = int(r.y) + 1; y < int(r.bottom()) - 1; ++y)
            for (int x = int(r.x) + 1; x < int(r.right()) - 1; ++x) n += amber(b.getPixel32(x, y));
        return n / (r.width * r.height);
    };
    EXPECT_GT(amberIn(*bmp, *screen->beatViews()[2]), 0.4);
    EXPECT_LT(amberIn(*bmp, *screen->beatViews()[0]), 0.01);

    auto ringAt = [&](const rt::Bitmap& b, double degFromTop) {
        double d = dial().dialWidth(), t = 3;
        double r = d / 2 - t / 2, a = degFromTop * M_PI / 180;
        rt::Point c = dialCentre();
        int x = int(std::lround(c.x + r * std::sin(a))), y = int(std::lround(c.y - r * std::cos(a)));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (amber(b.getPixel32(x + dx, y + dy))) return true;
        return false;
    };
    EXPECT_TRUE(ringAt(*bmp, 36));  // 60 BPM: a fifth of the ring
    EXPECT_TRUE(ringAt(*bmp, 68));
    EXPECT_FALSE(ringAt(*bmp, 80));
    EXPECT_FALSE(ringAt(*bmp, 270));

    // Dragged past the ends of the range.
    for (auto [from, to, step] : {std::tuple{0, 1800, 4}, std::tuple{0, -2160, -4}}) {
        touch(TouchPhase::Began, onRing(from));
        for (int deg = from + step; deg != to; deg += step) touch(TouchPhase::Moved, onRing(deg));
        touch(TouchPhase::Ended, onRing(to));
        run(100);
        auto b = display->screenshot();
        if (step > 0) {
            EXPECT_EQ(dial().currentBeats, 300);
            shot("300bpm");
            for (double deg : {10.0, 120.0, 240.0, 350.0}) EXPECT_TRUE(ringAt(*b, deg)) << deg;
        } else {
            EXPECT_EQ(dial().currentBeats, 20);
            EXPECT_TRUE(ringAt(*b, 12));
            EXPECT_FALSE(ringAt(*b, 36));
            EXPECT_FALSE(ringAt(*b, 300));
        }
    }
}

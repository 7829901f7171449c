/*
 * Feeds touches straight into a bare Stage and checks what the dial and the beat cells make of
 * them. The dial tests record the dial's events by name, in order, and read tempo, knob and play
 * state right after the last touch, without running the loop. The blink test does run the main
 * loop, as the light fades over time. The timeline is handed positions directly and its thumb is
 * read back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/core/Loop.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/tween/Tween.hpp"
#include "screeens/metronome/BPMController.hpp"
#include "screeens/metronome/BeatView.hpp"
#include "screeens/metronome/MetronomeTimeline.hpp"

using rt::Point;
using rt::TouchPhase;

namespace {

constexpr double kCx = 200, kCy = 300;

// A point at `deg` degrees clockwise from 3 o'clock, `r` from the dial's centre.
Point at(double r, double deg) {
    double a = deg * M_PI / 180;
    return {r * std::cos(a), r * std::sin(a)};
}

// Moves of chord `chord` along a circle of radius 100 from `fromDeg`, `n` of them, the
// way `dir` says (+1 clockwise).
std::vector<Point> arc(double fromDeg, int n, int dir, double chord = 10) {
    // A chord c on radius r spans 2·asin(c / 2r), so the 200 is twice the radius used below. Chord
    // 10 gives steps of about 5.73 degrees.
    double step = 2 * std::asin(chord / 200) * 180 / M_PI * dir;
    std::vector<Point> pts;
    // One point more than moves: n = 10 gives 11 points and a path of 10 x 10 = 100 units.
    for (int i = 0; i <= n; ++i) pts.push_back(at(100, fromDeg + i * step));
    return pts;
}

class DialTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage = std::make_shared<rt::Stage>(480, 800);
        dial = stage->add<BPMController>();
        dial->setPosition(kCx, kCy);
        // The name is captured by value, because the braced list it refers to is gone after the
        // loop.
        for (const auto& name : {BPMController::ON_PLAY, BPMController::ON_CHANGE, BPMController::ON_CHANGE_START,
                                 BPMController::ON_CHANGE_FINISH})
            dial->addEventListener(name, [this, name](rt::Event&) { events.push_back(name); });
    }
    void touch(TouchPhase ph, Point local, int id = 1) { stage->handleTouch(id, ph, kCx + local.x, kCy + local.y); }
    // A touch through the points (dial coordinates), lifted at the last.
    void drag(const std::vector<Point>& pts) {
        // The path needs at least one point. The lift repeats the last one, so it adds no distance
        // of its own.
        touch(TouchPhase::Began, pts.front());
        for (std::size_t i = 1; i < pts.size(); ++i) touch(TouchPhase::Moved, pts[i]);
        touch(TouchPhase::Ended, pts.back());
    }
    int count(const std::string& name) const { return int(std::count(events.begin(), events.end(), name)); }

    std::shared_ptr<rt::Stage> stage;
    std::shared_ptr<BPMController> dial;
    std::vector<std::string> events;
};

}  // namespace

// Ten units of finger travel are worth one BPM, clockwise up and counter-clockwise down: 100 units
// take 60 to 70 or 50. A move straight out counts as counter-clockwise with its whole length, so
// 20 units give 58. The result stops at 20 and 300.
TEST_F(DialTest, DragsTurnTheTempoTheWayTheFingerGoes) {
    struct Case {
        const char* what;
        double start;
        std::vector<Point> path;
        double tempo;
    };
    std::vector<Case> cases{
        {"clockwise, 100 units", 60, arc(0, 10, +1), 70},
        {"counter-clockwise, 100 units", 60, arc(0, 10, -1), 50},
        {"clockwise across 12 o'clock", 60, arc(-100, 10, +1), 70},
        {"counter-clockwise across 12 o'clock", 60, arc(-80, 10, -1), 50},
        {"straight out from the centre", 60, {at(60, 45), at(80, 45)}, 58},
        {"past the top of the range", 295, arc(0, 10, +1), 300},
        {"past the bottom of the range", 25, arc(0, 10, -1), 20},
        // A move into the dead zone is ignored; the next is measured from the last one kept.
        {"through the dead zone", 60, {at(100, 0), at(10, 0), Point{100, 10}}, 61},
    };
    for (auto& c : cases) {
        // One dial serves all the cases, so the tempo and the event list start afresh each time.
        dial->currentBeats = c.start;
        events.clear();
        drag(c.path);
        EXPECT_NEAR(dial->currentBeats, c.tempo, 1e-9) << c.what;
        EXPECT_EQ(count(BPMController::ON_CHANGE_START), 1) << c.what;
        EXPECT_EQ(count(BPMController::ON_CHANGE_FINISH), 1) << c.what;
        EXPECT_EQ(events.back(), BPMController::ON_CHANGE_FINISH) << c.what;
        EXPECT_FALSE(dial->isFollowing());
    }
}

TEST_F(DialTest, TheKnobTurnsWithTheFingerAndTheCentreBelongsToTheToggle) {
    drag(arc(0, 10, +1));
    Point end = arc(0, 10, +1).back();
    double turned = std::atan2(end.y, end.x);
    EXPECT_NEAR(dial->curAngle(), turned, 1e-9);
    // The knob's position is relative to the dial's centre, so its length and angle can be read
    // directly: 0.3 x 250 = 75 units out.
    Point knob{dial->knob()->x(), dial->knob()->y()};
    EXPECT_NEAR(std::hypot(knob.x, knob.y), 0.3 * dial->dialWidth(), 1e-9);
    EXPECT_NEAR(std::atan2(knob.y, knob.x), turned, 1e-9);

    // A touch that begins in the dead zone is the toggle's: no drag, whatever follows.
    events.clear();
    double tempo = dial->currentBeats;
    // Starts one unit inside the dead zone, then moves along the ring, where a real drag would
    // change the tempo. Whether the toggle still fires for a finger lifted out there is left open;
    // both outcomes pass.
    drag({at(dial->deadZone() - 1, 30), at(100, 0), at(100, 40)});
    EXPECT_TRUE(events.empty() || events == std::vector<std::string>{BPMController::ON_PLAY});
    EXPECT_EQ(dial->currentBeats, tempo);
}

TEST_F(DialTest, TheToggleFlipsThePlayStateAndResetStopsWithoutAnEvent) {
    EXPECT_EQ(dial->dialWidth(), 250);  // at 160 DPI without a facade
    // No frame runs in this test, so the button is validated by hand before the first touch.
    dial->pauseButton()->validate();
    for (bool playing : {true, false, true}) {
        touch(TouchPhase::Began, {0, 0});
        touch(TouchPhase::Ended, {0, 0});
        EXPECT_EQ(dial->isPlaying, playing);
        EXPECT_EQ(dial->pauseButton()->isSelected(), !playing);  // the pause symbol while playing
    }
    EXPECT_EQ(count(BPMController::ON_PLAY), 3);
    EXPECT_EQ(count(BPMController::ON_CHANGE_START), 0);
    // The third tap left the dial playing, so reset has something to stop. The count of ON_PLAY
    // staying at 3 shows that it does so silently.
    dial->reset();
    EXPECT_FALSE(dial->isPlaying);
    EXPECT_TRUE(dial->pauseButton()->isSelected());
    EXPECT_EQ(count(BPMController::ON_PLAY), 3);
}

TEST(BeatViewTest, TapsRaiseTheLevelAroundAndTheBarsShowItFromTheBottom) {
    auto stage = std::make_shared<rt::Stage>(200, 200);
    auto cell = stage->add<BeatView>();
    cell->resize(40, 64);
    // Draws the bars from top to bottom, '#' for lit, so level 2 reads ".##".
    auto lit = [&] {
        std::string s;
        for (int i = 0; i < 3; ++i) s += cell->bar(i)->color() == BeatView::BG_BLUE ? '#' : '.';
        return s;
    };
    EXPECT_EQ(cell->beatCount(), 1);
    EXPECT_EQ(lit(), "..#");
    std::vector<std::string> seen;
    // Four taps go once round the cycle 1, 2, 3, 0, 1. Each entry is the level followed by its
    // bars.
    for (int i = 0; i < 4; ++i) {
        stage->handleTouch(1, TouchPhase::Began, 20, 30);
        stage->handleTouch(1, TouchPhase::Ended, 20, 30);
        seen.push_back(std::to_string(cell->beatCount()) + lit());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2.##", "3###", "0...", "1..#"}));
    EXPECT_DOUBLE_EQ(cell->bar(0)->y(), BeatView::GAP);
    EXPECT_DOUBLE_EQ(cell->bar(2)->y() + cell->bar(2)->height(), 64 - BeatView::GAP);
}

TEST(BeatViewTest, TwoBlinksWithin200MsRunSideBySideAndEndUnlit) {
    // GAP is static and shared by all cells, which is why the test above compares with GAP and not
    // with a number.
    BeatView::GAP = 1;
    auto cell = std::make_shared<BeatView>();
    auto& layer = *cell->blinkLayer();
    cell->trigger();
    rt::Loop::main().runFor(80);
    EXPECT_DOUBLE_EQ(layer.alpha(), 1);
    cell->trigger();  // the first blink's fade still waits
    // Now 140 ms after the first trigger and 60 ms after the second: the light must still be full,
    // with no dip from the first blink.
    rt::Loop::main().runFor(60);
    EXPECT_DOUBLE_EQ(layer.alpha(), 1);
    rt::Loop::main().runFor(400);
    EXPECT_DOUBLE_EQ(layer.alpha(), 0);
    EXPECT_FALSE(rt::Tweener::main().isTweening(&layer));
}

TEST(MetronomeTimelineTest, TheThumbEasesAcrossTheFreeLengthOfTheBar) {
    // The thumb is 20 wide, leaving 400 of the 420 free. The easing is quadratic: 2p² up to the
    // middle, 1 - 2(1 - p)² after it, so 0.25 gives 1/8. Positions outside 0 to 1 are not clamped
    // but turn back: 1.1 gives 1 - 2 x 0.01 = 0.98.
    MetronomeTimeline t;
    t.resize(420, 20);
    for (auto [pos, share] : {std::pair{0.0, 0.0}, {0.25, 1.0 / 8}, {0.5, 0.5}, {0.75, 7.0 / 8}, {1.0, 1.0},
                              {1.1, 0.98}, {-0.1, 0.02}})
        EXPECT_NEAR((t.update(pos), t.thumb()->x()), 400 * share, 1e-9) << pos;
}

// The chord diagram: its marks probed on a screenshot, its tap, and the strum read back
// from the virtual speakers on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "ChordsTestSupport.hpp"
#include "core/model/NoteSndMidi.hpp"
#include "runtime/audio/Sound.hpp"
#include "runtime/controls/Control.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/TextField.hpp"
#include "screeens/chords/Chord.hpp"

using namespace rt;

namespace {

std::shared_ptr<CHordVO> record(std::vector<int> frets, std::vector<int> fingers, int baseFret, int barre,
                                std::vector<int> midi, bool renderKey = true) {
    auto c = std::make_shared<CHordVO>();
    c->key = "C";
    c->suffix = "major";
    c->frets = std::move(frets);
    c->fingers = std::move(fingers);
    c->baseFret = baseFret;
    c->barre = barre;
    c->midi = std::move(midi);
    c->renderKey = renderKey;
    c->validateAndKey();
    return c;
}

const auto kOpenC = [] { return record({-1, 3, 2, 0, 1, 0}, {0, 3, 2, 0, 1, 0}, 1, -1, {48, 52, 55, 60, 64}); };
const auto kBarre = [] { return record({1, 3, 3, 2, 1, 1}, {1, 3, 4, 2, 1, 1}, 8, 1, {48, 55, 60, 64, 67, 72}); };
// The lowest string carries finger 2 on the barre row, the others finger 1.
const auto kBarreFingerChange = [] {
    return record({1, 3, 3, 2, 1, 1}, {2, 3, 4, 1, 1, 1}, 3, 1, {43, 50, 55, 59, 62, 67}, false);
};
const auto kTwoMuted = [] { return record({-1, -1, 3, 1, 2, 1}, {0, 0, 3, 1, 2, 1}, 1, 1, {56, 61, 65, 68}); };

class ChordTest : public ChordsFixture {
protected:
    std::shared_ptr<Chord> place(std::shared_ptr<CHordVO> c, double x, double y, double w = 180) {
        auto d = std::make_shared<Chord>(std::move(c), w);
        d->initializeCont();
        d->setPosition(x, y);
        display->stage().addChild(d);
        return d;
    }
    // A point of the diagram's grid (before the picture's shift) on the stage.
    static Point onStage(const Chord& d, double x, double y) { return {d.x() + d.shift() + x, d.y() + y}; }
    static double rowMiddle(const Chord& d, int row) { return d.fretLineY(row) + d.rowHeight() / 2; }
};

class StrumTest : public ChordTest {
protected:
    void SetUp() override {
        ChordTest::SetUp();
        AudioOutput::instance().reset();
    }
    static const std::vector<float>& played() { return AudioOutput::instance().played(); }

    // The onsets of the notes in ms from the start of what was played: each note is found
    // where what was played departs from the notes found before it.
    static std::vector<double> onsets(const std::vector<int>& midi) {
        std::vector<float> rest = played();
        std::vector<double> out;
        for (int id : midi) {
            NoteSndMidi note(id);
            Loop::main().runFor(1);
            const auto& f = note.snd->frames();
            std::size_t at = 0;
            while (at < rest.size() && std::abs(rest[at]) < 1e-4f) ++at;
            if (at >= rest.size()) break;
            at -= at % 2;
            // Back to the note's own start: its first frames may be quieter than the threshold.
            std::size_t lead = 0;
            while (lead < f.size() && std::abs(f[lead]) * float(Chord::NOTE_VOLUME) < 1e-4f) ++lead;
            lead -= lead % 2;
            std::size_t start = at >= lead ? at - lead : 0;
            for (std::size_t i = 0; i < f.size() && start + i < rest.size(); ++i) rest[start + i] -= float(Chord::NOTE_VOLUME) * f[i];
            out.push_back(double(start / 2) * 1000.0 / AudioOutput::kRate);
        }
        return out;
    }
};

}  // namespace

TEST_F(ChordTest, MarksBarreAndTitleOnTheScreen) {
    auto a = place(kOpenC(), 20, 40);
    auto b = place(kBarreFingerChange(), 260, 40);
    auto c = place(kBarre(), 20, 420);
    auto bmp = shot("chord-diagrams");

    const double s = a->stringSpacing(), t = std::floor(0.6 * s);
    // Muted lowest string: a pale pink cross above the grid.
    {
        double r = s / 4.5;
        Point p = onStage(*a, a->stringX(1), a->topMargin() - t + r - 2);
        EXPECT_TRUE(near(brightest(*bmp, p.x, p.y), 0xFFD1CC, 50)) << std::hex << brightest(*bmp, p.x, p.y);
    }
    // Open fourth string: a white ring with the background inside.
    {
        double r = s / 4;
        Point centre = onStage(*a, a->stringX(4), a->topMargin() - t + r - 2);
        EXPECT_TRUE(near(brightest(*bmp, centre.x + r, centre.y), 0xFFFFFF, 60));
        EXPECT_TRUE(near(bmp->getPixel32(int(centre.x), int(centre.y)), 0x1B2033, 20));
    }
    // Fretted second string on row 3: a white dot (beside its finger number).
    {
        double R = std::max(a->rowHeight() / 4, 8.0);
        Point p = onStage(*a, a->stringX(2) - 0.7 * R, rowMiddle(*a, 3));
        EXPECT_TRUE(near(bmp->getPixel32(int(p.x), int(p.y)), 0xFFFFFF, 30));
        // No dot on the row of the open strings.
        Point q = onStage(*a, a->stringX(4) + s / 3, rowMiddle(*a, 1));
        EXPECT_TRUE(near(bmp->getPixel32(int(q.x), int(q.y)), 0x1B2033, 20));
    }
    // The barre of row 1: across all six strings when one finger holds it; where the
    // finger changes it starts again, so between strings 1 and 2 there is none.
    {
        const double below = b->fretLineY(1) + 0.8 * b->rowHeight();  // under the dots, inside the barre
        Point mid12 = onStage(*b, (b->stringX(1) + b->stringX(2)) / 2, below);
        Point mid56 = onStage(*b, (b->stringX(5) + b->stringX(6)) / 2, below);
        EXPECT_TRUE(near(bmp->getPixel32(int(mid12.x), int(mid12.y)), 0x1B2033, 20));
        EXPECT_GT(channelOf(bmp->getPixel32(int(mid56.x), int(mid56.y)), 0), 150);
        Point full12 = onStage(*c, (c->stringX(1) + c->stringX(2)) / 2, below);
        EXPECT_GT(channelOf(bmp->getPixel32(int(full12.x), int(full12.y)), 0), 150);
    }
    EXPECT_EQ(a->title()->text(), "C major / 1fr");
    EXPECT_EQ(b->title()->text(), "3fr");
    // Both titles are drawn, the keyless one narrower.
    EXPECT_GT(a->title()->textWidth(), 2 * b->title()->textWidth());
    int ink = 0;
    for (int x = int(b->x() + 10); x < int(b->x() + 10 + b->gridWidth()); ++x)
        for (int y = int(b->y()); y < int(b->y() + s); ++y) ink += near(bmp->getPixel32(x, y), 0xFFFFFF, 80);
    EXPECT_GT(ink, 10);
    // The magnifier of a tile centres on this point: the middle of the grid picture.
    Point centre = a->getChordsImageCenter();
    EXPECT_NEAR(centre.x, a->picture()->width() / 2, 1e-9);
}

TEST_F(ChordTest, TapOpensButADragOrAClaimedTouchDoesNot) {
    auto d = place(kOpenC(), 40, 40);
    int clicks = 0;
    std::shared_ptr<CHordVO> got;
    display->stage().addEventListener(Chord::CHORD_CLICKED, [&](Event& e) {
        ++clicks;
        got = *eventData<std::shared_ptr<CHordVO>>(e);
    });
    auto& st = display->stage();
    struct Move {
        double dx, dy;
        bool opens;
    };
    for (Move m : {Move{0, 0, true}, Move{7.9, 7.9, true}, Move{8, 0, false}, Move{0, -8, false}}) {
        int before = clicks;
        st.handleTouch(1, TouchPhase::Began, 100, 150);
        st.handleTouch(1, TouchPhase::Moved, 100 + m.dx, 150 + m.dy);
        st.handleTouch(1, TouchPhase::Ended, 100 + m.dx, 150 + m.dy);
        EXPECT_EQ(clicks - before, m.opens ? 1 : 0) << m.dx << "," << m.dy;
    }
    EXPECT_EQ(got, d->chord());

    // A scroller that took the touch keeps it, even when the finger comes back.
    int before = clicks;
    st.handleTouch(2, TouchPhase::Began, 100, 150);
    int owner = 0;
    claimTouch(2, &owner);
    st.handleTouch(2, TouchPhase::Ended, 100, 150);
    releaseTouchClaim(2, &owner);
    EXPECT_EQ(clicks, before);
}

// The recordings peak at 0.7: summed as they are, a fast strum of any of these chords
// goes far past full scale and clips on the device.
TEST_F(StrumTest, EveryStrumStaysWithinFullScaleAndClearlyAudible) {
    for (double speed : {0.15, 0.4, 0.8})
        for (const auto& chord : {kOpenC(), kBarre(), kBarreFingerChange(), kTwoMuted()}) {
            AudioOutput::instance().reset();
            auto d = place(chord, 0, 0);
            d->prepareForPlay();
            Loop::main().runFor(5);
            d->playChord(speed);
            Loop::main().runFor(1500);
            float loudest = 0;
            for (float v : played()) loudest = std::max(loudest, std::abs(v));
            EXPECT_LT(loudest, 0.95f) << "speed " << speed << " midi " << d->chord()->midi.front();
            EXPECT_GT(loudest, 0.3f) << "speed " << speed << " midi " << d->chord()->midi.front();
            d->removeFromParent();
        }
}

TEST_F(StrumTest, NotesStartOneStepApartAtEachSpeed) {
    for (double speed : {0.15, 0.4, 0.8}) {
        AudioOutput::instance().reset();
        auto d = place(kBarre(), 0, 0);
        d->prepareForPlay();
        Loop::main().runFor(5);  // the recordings load
        d->playChord(speed);
        Loop::main().runFor(1500);
        auto at = onsets(d->chord()->midi);
        ASSERT_EQ(at.size(), 6u) << speed;
        for (std::size_t i = 0; i < at.size(); ++i)
            EXPECT_NEAR(at[i] - at[0], double(i) * speed * 200, 12) << "speed " << speed << " note " << i;
        d->removeFromParent();
    }
}

TEST_F(StrumTest, EachBarLightsWithItsOwnNoteAlsoBelowMutedStrings) {
    auto d = place(kTwoMuted(), 0, 0);
    d->prepareForPlay();
    Loop::main().runFor(5);
    const auto& bars = d->highlightBars();
    d->playChord(0.8);  // 160 ms steps
    std::vector<double> peak(6, 0);
    for (int step = 0; step < 4; ++step) {
        // Right after the step that starts the note on string 3 + step.
        Loop::main().runFor(step == 0 ? 1 : 160);
        EXPECT_GT(bars[std::size_t(2 + step)]->alpha(), 0.9) << step;
        if (step < 3) {
            EXPECT_EQ(bars[std::size_t(3 + step)]->alpha(), 0) << step;
        }
        for (std::size_t k = 0; k < 6; ++k) peak[k] = std::max(peak[k], bars[k]->alpha());
    }
    EXPECT_EQ(peak[0], 0);
    EXPECT_EQ(peak[1], 0);
    Loop::main().runFor(600);
    for (auto& b : bars) EXPECT_LT(b->alpha(), 0.01);  // faded within 0.5 s
}

TEST_F(StrumTest, CompletesWhenItsFirstNoteEndsAndOnlyTheLatestStrumReports) {
    auto d = place(kBarre(), 0, 0);
    d->prepareForPlay();
    Loop::main().runFor(5);
    int first = 0, second = 0;
    d->playChord(0.8, [&] { ++first; });
    Loop::main().runFor(500);
    double startedAt = Loop::main().nowMsExact();
    double doneAt = -1;
    d->playChord(0.8, [&] {
        ++second;
        doneAt = Loop::main().nowMsExact();
    });
    Loop::main().runFor(6000);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The first note's recording played out; the later ones were still sounding then.
    NoteSndMidi firstNote(d->chord()->midi.front());
    Loop::main().runFor(1);
    EXPECT_NEAR(doneAt - startedAt, firstNote.snd->length(), 40);
    EXPECT_EQ(d->activeStrums(), 0u);
}

TEST_F(StrumTest, StopSilencesEveryNoteAndCancelsTheRest) {
    auto d = place(kBarre(), 0, 0);
    d->prepareForPlay();
    Loop::main().runFor(5);
    int completions = 0;
    d->playChord(0.8, [&] { ++completions; });
    Loop::main().runFor(400);  // three notes under way
    EXPECT_EQ(AudioOutput::instance().mixer().activeChannels(), 3u);
    d->stopAll();
    Loop::main().runFor(20);  // the block under way
    AudioOutput::instance().clearPlayed();
    Loop::main().runFor(4000);
    float loudest = 0;
    for (float v : played()) loudest = std::max(loudest, std::abs(v));
    EXPECT_EQ(loudest, 0);
    EXPECT_EQ(AudioOutput::instance().mixer().activeChannels(), 0u);
    EXPECT_EQ(completions, 0);
}

TEST_F(StrumTest, DroppingADiagramMidStrumStopsItsNotesAndRunsNothingLater) {
    int completions = 0;
    {
        auto d = place(kBarre(), 0, 0);
        d->prepareForPlay();
        Loop::main().runFor(5);
        d->playChord(0.8, [&] { ++completions; });
        Loop::main().runFor(200);
        d->removeFromParent();
    }
    Loop::main().runFor(20);
    AudioOutput::instance().clearPlayed();
    Loop::main().runFor(5000);
    for (float v : played()) ASSERT_EQ(v, 0);
    EXPECT_EQ(AudioOutput::instance().mixer().activeChannels(), 0u);
    EXPECT_EQ(completions, 0);
}

TEST_F(StrumTest, CompletesWhenNoNoteGetsAChannel) {
    // Every channel taken by long silent sounds.
    auto silence = Sound::fromFrames(std::vector<float>(2 * 44100 * 20, 0.f));
    std::vector<std::shared_ptr<SoundChannel>> taken;
    while (auto ch = silence->play()) taken.push_back(ch);
    ASSERT_EQ(taken.size(), Mixer::kMaxChannels);

    auto d = place(kBarre(), 0, 0);
    d->prepareForPlay();
    Loop::main().runFor(5);
    int completions = 0;
    d->playChord(0.15, [&] { ++completions; });
    EXPECT_EQ(completions, 0);  // never from inside playChord
    Loop::main().runFor(200);
    EXPECT_EQ(completions, 1);
    Loop::main().runFor(1000);
    EXPECT_EQ(completions, 1);
}

// Nearest note and cents under the reference pitch.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/utils/NoteDetector.hpp"
#include "core/utils/NoteDict.hpp"

namespace {

// Pins how a frequency is matched to a note: which note is chosen, how the distance is expressed,
// which inputs give no result, and that a moved reference does not leak into the shared note
// table. The reference is a factor on the table's pitches, so 432.0 / 440 puts A4 at 432 Hz.
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NoteDetector, NearestNoteAndProximity) {
    struct Case {
        double freq, ref;
        const char* name;
        double noteFreq, proximity;
    };
    // Proximity is whole cents divided by 50, positive above the note and negative below: 31.77
    // cents become 31 / 50 = 0.62. Beyond 50 cents it is -1, even for 453 and 5000, which lie
    // above their notes. The choice between A4 and A#4 turns at their midpoint in Hz, about
    // 453.08.
    const Case cases[] = {
        {440, 1, "A4", 440, 0},
        {440, 432.0 / 440, "A4", 432, 0.62},  // 31.77 cents, truncated
        {82.41, 1, "E2", 82.407, 0},
        {453, 1, "A4", 440, -1},              // 50.4 cents
        {453.1, 1, "A#4", 466.164, -0.98},    // nearer to A#4 in Hz
        {16, 1, "C0", 16.351, -0.74},
        {5000, 1, "B7", 3951.066, -1},
        {30.87, 1, "B0", 30.868, 0},
    };
    for (const auto& c : cases) {
        const auto r = NoteDetector::findNote(c.freq, c.ref);
        ASSERT_TRUE(r.has_value()) << c.freq;
        EXPECT_EQ(NoteDict::instance().getNoteNamePath(r->note()), c.name) << c.freq;
        EXPECT_NEAR(r->note().freq(), c.noteFreq, 0.001) << c.freq;
        EXPECT_DOUBLE_EQ(r->proximity(), c.proximity) << c.freq;
        EXPECT_EQ(r->freq(), c.freq);
    }
}

TEST(NoteDetector, NoNoteForFrequenciesThatAreNoPitch) {
    for (double f : {200000.0, 0.0, -0.0, -82.41, kInf, -kInf, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(NoteDetector::findNote(f).has_value()) << f;
    // A reference of 0 would put every note at 0 Hz, so even a valid 440 gets no result.
    EXPECT_FALSE(NoteDetector::findNote(440, 0).has_value());
}

TEST(NoteDetector, ResultsHoldTheirOwnNoteRecords) {
    // Under another reference the result's note carries the moved pitch, while the table
    // and every later result keep theirs.
    const auto moved = NoteDetector::findNote(445, 445.0 / 440);
    const auto plain = NoteDetector::findNote(441);
    const Note& table = NoteDict::instance().getNote(Note::A, 4);
    ASSERT_TRUE(moved && plain);
    EXPECT_DOUBLE_EQ(moved->note().freq(), 445);
    EXPECT_EQ(plain->note().freq(), 440);
    EXPECT_TRUE(plain->note().equal(table));
    EXPECT_EQ(table.freq(), 440);
}

}  // namespace

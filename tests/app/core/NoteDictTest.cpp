/*
 * Tests the table of 96 notes, the lookups by name, pitch class and octave, the spelling of names
 * in each notation, and the search for the nearest note to a frequency. A note's index is 12 *
 * octave + id, with C as id 0, and the lookups return references into one shared table, which is
 * why several checks compare addresses. The expected frequencies are literal texts, because tuning
 * ids are built from the same printed values.
 */
#include <gtest/gtest.h>

#include "core/utils/NoteUtil.hpp"
#include "core/utils/getNoteDict.hpp"

namespace {

// Reads the shared table by index, for example 57 for A4, since 12 * 4 + 9 = 57.
const Note& at(unsigned i) {
    return getNoteDict().noteDict().at(i);
}

TEST(NoteDict, TableFrequenciesIncludingShippedExceptions) {
    const auto& notes = getNoteDict().noteDict();
    ASSERT_EQ(notes.size(), 96u);
    EXPECT_EQ(&getNoteDict(), &NoteDict::instance());
    struct Case {
        unsigned index;
        const char* text;
    };
    // The seven entries off the rounding rule, plus the ones that print short.
    const Case cases[] = {{0, "16.351"},    {4, "20.601"},    {6, "23.124"},   {7, "24.499"},   {8, "25.956"},
                          {88, "2637.021"}, {91, "3135.964"}, {9, "27.5"},     {21, "55"},      {22, "58.27"},
                          {57, "440"},      {62, "587.33"},   {76, "1318.51"}, {94, "3729.31"}, {95, "3951.066"},
                          {28, "82.407"},   {1, "17.324"}};
    for (const auto& c : cases) EXPECT_EQ(notes[c.index].freqText(), c.text) << "index " << c.index;

    // Every other entry follows the rule and prints with exactly three decimals.
    int shortPrints = 0;
    for (const auto& n : notes) {
        EXPECT_EQ(n.i(), 12 * n.octave + n.id);
        auto text = n.freqText();
        auto dot = text.find('.');
        if (dot == std::string::npos || text.size() - dot - 1 < 3) ++shortPrints;
    }
    // The twelve are the eight A notes, 27.5 to 3520, together with 58.27, 587.33, 1318.51 and
    // 3729.31.
    EXPECT_EQ(shortPrints, 12);
    // dn is the distance to the note below, as index 57 shows with 440 - 415.305 = 24.695. The
    // first note has none below, so it takes the distance to the one above: 17.324 - 16.351 =
    // 0.973.
    EXPECT_DOUBLE_EQ(notes[0].dn, notes[1].freq() - notes[0].freq());
    EXPECT_NEAR(notes[0].dn, 0.973, 1e-9);
    EXPECT_NEAR(notes[57].dn, 440 - 415.305, 1e-9);
}

TEST(NoteDict, ParsesNamesAndFallsBackForUnknownOnes) {
    struct Case {
        const char* name;
        unsigned index;
    };
    // A#3 gives 12 * 3 + 10 = 46. An unknown letter counts as pitch class 0 but its octave is
    // still read, so X4 gives 48; names with one character or four give index 0.
    const Case cases[] = {
        {"E2", 28}, {"A#3", 46}, {"B1", 23},
        {"C0", 0},  {"B7", 95},  {"Bb3", 36},  // flats are not parsed: pitch class C, octave read
        {"X4", 48}, {"Ex", 4},                 // non-digit octave gives octave 0
        {"", 0},    {"E", 0},    {"A#10", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(getNoteDict().getNoteByName(c.name).i(), c.index) << c.name;
    EXPECT_EQ(getNoteDict().getNoteByName("E2").freqText(), "82.407");
    EXPECT_EQ(getNoteDict().getNoteByName("A#3").freqText(), "233.082");
    // The table notes are shared, not copied.
    EXPECT_EQ(&getNoteDict().getNoteByName("A4"), &at(57));
}

TEST(NoteDict, LookupsPastTheTableClampToItsEnds) {
    auto& d = getNoteDict();
    EXPECT_EQ(&d.getNote(0, 8), &at(95));
    // 12 * 4000000000 does not fit in 32 bits, and the lookup must still end at the last note.
    EXPECT_EQ(&d.getNote(11, 4000000000u), &at(95));
    EXPECT_EQ(&d.getNote(4000000000u, 0), &at(95));
    EXPECT_EQ(&d.getNoteByName("C9"), &at(95));
    EXPECT_EQ(&d.getNote(12, 3), &at(48));  // index arithmetic inside the table stays as it is
    EXPECT_EQ(NoteDict::getNoteIndex(9, 4), 57u);
}

TEST(NoteDict, DisplayNamesInEveryNotation) {
    auto& d = getNoteDict();
    const Note& as3 = at(46);
    struct Case {
        bool bb;
        bool octave;
        unsigned notation;
        const char* expected;
    };
    const Case cases[] = {
        {false, true, 0, "A3#"}, {true, true, 0, "Bb3"},   {true, true, 1, "B3"},  // German B is B-flat
        {false, true, 1, "A3#"}, {false, true, 2, "La3#"}, {true, true, 2, "Sib3"},
        {false, false, 0, "A#"}, {true, false, 2, "Sib"},  {false, true, 7, "A3#"},  // unknown notation: English
    };
    for (const auto& c : cases)
        EXPECT_EQ(d.getNoteName(as3, c.bb, c.octave, c.notation), c.expected) << c.bb << c.octave << c.notation;
    EXPECT_EQ(d.getNoteName(at(47), true, true, 1), "H3");
    EXPECT_EQ(d.getNoteName(at(30), true, true, 2), "Solb2");
    // The path form puts the sharp before the octave, the order getNoteByName parses, unlike the
    // display form A4#.
    EXPECT_EQ(d.getNoteNamePath(at(58)), "A#4");
}

TEST(NoteDict, LetterNumSplitsAccidental) {
    auto& d = getNoteDict();
    const Note& gs4 = d.getNoteByName("G#4");
    auto a = d.getNoteLetterNum(gs4, false, true, 2, true);
    EXPECT_EQ(a.letters, "Sol");
    EXPECT_EQ(a.octave, 4u);
    EXPECT_EQ(a.accidental, "\u266F");
    // With flats G#4 is spelled from the letter above, so the letter becomes A. The last argument
    // chooses between a plain b or the musical sign for the accidental.
    auto b = d.getNoteLetterNum(gs4, true, true, 0, false);
    EXPECT_EQ(b.letters, "A");
    EXPECT_EQ(b.accidental, "b");
    auto e = d.getNoteLetterNum(d.getNoteByName("E4"));
    EXPECT_EQ(e.letters, "E");
    EXPECT_EQ(e.octave, 4u);
    EXPECT_EQ(e.accidental, " ");
    EXPECT_EQ(d.getNoteLetterNum(at(46), true, true, 2).letters, "Si");
    EXPECT_EQ(d.getNoteLetterNum(at(46), true, true, 2).accidental, "\u266D");
}

TEST(Note, EqualComparesPitchClassAndOctaveOnly) {
    const Note& a4 = at(57);
    Note scaled(a4.freq() * 442.0 / 440.0, a4.octave, a4.id);
    EXPECT_TRUE(scaled.equal(a4));
    EXPECT_FALSE(Note(440, 3, 9).equal(a4));
    EXPECT_EQ(a4.toString(), "A4 440Hz");
}

TEST(NoteUtil, ClosestNoteAndOctaves) {
    EXPECT_EQ(NoteUtil::findClosestNote(1).i(), 0u);
    EXPECT_EQ(NoteUtil::findClosestNote(100000).i(), 95u);
    EXPECT_EQ(NoteUtil::findClosestNote(441).i(), 57u);
    // Exactly half way between A4 and A#4 goes to the higher note.
    EXPECT_EQ(NoteUtil::findClosestNote((440 + at(58).freq()) / 2).i(), 58u);

    // The list starts at the note itself and goes down by 12: 57, 45, 33. It ends before index 21,
    // and the two checks below place the limit: index 24 gives nothing, index 25 gives itself.
    auto octaves = NoteUtil::getAllOctaves(440);
    ASSERT_EQ(octaves.size(), 3u);
    EXPECT_EQ(octaves[0]->i(), 57u);
    EXPECT_EQ(octaves[1]->i(), 45u);
    EXPECT_EQ(octaves[2]->i(), 33u);
    EXPECT_TRUE(NoteUtil::getAllOctaves(at(24).freq()).empty());
    EXPECT_EQ(NoteUtil::getAllOctaves(at(25).freq()).size(), 1u);
}

}  // namespace

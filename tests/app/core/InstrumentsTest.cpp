/*
 * Pins the tuning tables of the fretted and bowed instruments: row counts, names, ids, labels, and
 * the errors for malformed rows. Constructing an instrument fills its tunningSettings with
 * playable rows and, in some tables, heading rows that have no notes. The notes of a row point
 * into the shared NoteDict table, so the tests compare note indices or addresses instead of
 * frequencies. Rows are addressed by position, so inserting or moving one shifts the numbers used
 * here.
 */
#include <gtest/gtest.h>

#include "core/utils/NoteDict.hpp"
#include "model/InstrumentBanjo4.hpp"
#include "model/InstrumentBassGuitar4.hpp"
#include "model/InstrumentGuitar6.hpp"
#include "model/InstrumentUkulele.hpp"
#include "model/violin/InstrumentCello.hpp"
#include "model/violin/InstrumentDoubleBass.hpp"
#include "model/violin/InstrumentViola.hpp"
#include "model/violin/InstrumentViolin.hpp"

namespace {

// Turns a row into semitone indices, where moving a tuning by n semitones adds n to each entry.
// The cast to int keeps the arithmetic signed for the lowered rows.
std::vector<int> indices(const TuningVO& t) {
    std::vector<int> out;
    for (const Note* n : t.notes) out.push_back(static_cast<int>(n->i()));
    return out;
}

TEST(Instruments, GuitarTableShape) {
    InstrumentGuitar6 g;
    EXPECT_EQ(g.type, "InstrumentGuitar6");
    EXPECT_EQ(g.name, "6th string Guitar");
    EXPECT_EQ(g.assetsRef, "guitScreen");
    const auto& rows = g.tunningSettings;
    // Stops the test on a wrong count, because the fixed positions up to rows[45] are read below.
    ASSERT_EQ(rows.size(), 46u);
    int headings = 0;
    for (const auto& r : rows) {
        headings += r->isTitleOnly;
        EXPECT_EQ(r->notes.size(), r->isTitleOnly ? 0u : 6u) << r->name;
        EXPECT_EQ(r->noteToButIndex, (std::vector<int>{2, 1, 0, 3, 4, 5}));
    }
    EXPECT_EQ(headings, 6);
    EXPECT_TRUE(rows[0]->isTitleOnly);
    EXPECT_EQ(rows[1]->name, "Standard");
    EXPECT_TRUE(rows[45]->isTitleOnly);
    EXPECT_EQ(rows[45]->name, "");
    EXPECT_EQ(rows[33]->name, "D# Tuniing");
}

TEST(Instruments, RaisedAndLoweredRowsAreStandardMovedBySemitones) {
    InstrumentGuitar6 g;
    const auto standard = indices(*g.tunningSettings[1]);
    // Row and its shift from standard tuning; the lowered C is four semitones down.
    const std::pair<int, int> shifted[] = {{20, 1},  {21, 2},  {22, 3},  {23, 4},  {24, 5},   {25, 6},   {26, 7},
                                           {27, 8},  {28, 9},  {29, 10}, {30, 11}, {31, 12},  {33, -1},  {34, -2},
                                           {35, -3}, {36, -4}, {37, -7}, {38, -8}, {39, -10}, {40, -11}, {41, -12}};
    for (auto [row, shift] : shifted) {
        auto got = indices(*g.tunningSettings[row]);
        for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(got[k], standard[k] + shift) << "row " << row;
    }
    // Row 36 is standard moved by -4: E2 has index 28 and becomes 24, which is C2; A2 goes from 33
    // to 29, which is F2. In the sharp style the sign follows the octave, as in A2#.
    EXPECT_EQ(g.tunningSettings[36]->getListName(false, 0), "C2  F2  A2#  D3#  G3  C4  ");
}

TEST(Instruments, TuningIdsAreBuiltFromTableFrequencies) {
    InstrumentGuitar6 g;
    InstrumentBassGuitar4 bass;
    InstrumentBanjo4 banjo;
    EXPECT_EQ(g.tunningSettings[1]->id(), "82.407 110 146.832 195.998 246.942 329.628 ");
    // An id is made from the note frequencies alone, so rows with equal notes have equal ids,
    // within one instrument as here and across bass and banjo below. An id therefore identifies a
    // row only as far as its notes do.
    EXPECT_EQ(g.tunningSettings[4]->id(), g.tunningSettings[17]->id());
    EXPECT_EQ(g.tunningSettings[0]->id(), "");
    EXPECT_EQ(g.tunningSettings[0]->id(), "");
    EXPECT_EQ(bass.tunningSettings[0]->id(), banjo.tunningSettings[7]->id());
    EXPECT_EQ(bass.tunningSettings[8]->id(), banjo.tunningSettings[8]->id());
    EXPECT_NE(bass.tunningSettings[0]->id(), bass.tunningSettings[1]->id());
}

TEST(Instruments, ListLabelsInEachNotation) {
    InstrumentGuitar6 g;
    auto& standard = *g.tunningSettings[1];
    EXPECT_EQ(standard.getListName(true, 2), "Mi2  La2  Re3  Sol3  Si3  Mi4  ");
    // Building a label also leaves it in _text, so that field holds the text for the flags and
    // notation last asked for.
    EXPECT_EQ(standard._text, "Mi2  La2  Re3  Sol3  Si3  Mi4  ");
    EXPECT_EQ(g.tunningSettings[7]->getListName(false, 0), "E2  A2  C3#  E3  A3  E4  ");
    // Row 20 is standard raised by one, so A2 becomes A#2; with flats in German notation that
    // B-flat prints as B2. Flats stand before the octave, as in Eb3.
    EXPECT_EQ(g.tunningSettings[20]->getListName(true, 1), "F2  B2  Eb3  Ab3  C4  F4  ");
    EXPECT_EQ(g.tunningSettings[0]->getListName(true, 0), "");
}

TEST(Instruments, FourStringInstruments) {
    struct Case {
        std::shared_ptr<BaseInstrument> inst;
        const char* type;
        const char* name;
        const char* assets;
        std::size_t rows;
    };
    // The type strings are the values the settings store as the instrument id, and they can differ
    // from the class name: InstrumentBassGuitar4 reports InstrumentBass4. The checks after the
    // loop pick entries by position, so the order of this list matters.
    const Case cases[] = {
        {std::make_shared<InstrumentBassGuitar4>(), "InstrumentBass4", "4 string Bass", "guitScreenBass", 9},
        {std::make_shared<InstrumentBanjo4>(), "InstrumentBanjo4", "Banjo", "guitScreenBanjo", 9},
        {std::make_shared<InstrumentUkulele>(), "InstrumentUkulele4", "Ukulele", "guitScreen", 4},
        {std::make_shared<InstrumentViolin>(), "InstrumentViolin", "Violin", "guitScreen", 10},
        {std::make_shared<InstrumentViola>(), "InstrumentViola", "Viola", "guitScreen", 1},
        {std::make_shared<InstrumentCello>(), "InstrumentCello", "Cello", "guitScreen", 1},
        {std::make_shared<InstrumentDoubleBass>(), "InstrumentDoubleBass", "Double Bass", "guitScreen", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.inst->type, c.type);
        EXPECT_EQ(c.inst->name, c.name);
        EXPECT_EQ(c.inst->assetsRef, c.assets);
        EXPECT_FALSE(c.inst->isTitleOnly);
        ASSERT_EQ(c.inst->tunningSettings.size(), c.rows) << c.type;
        for (const auto& r : c.inst->tunningSettings) EXPECT_EQ(r->noteToButIndex, (std::vector<int>{1, 0, 2, 3}));
    }
    EXPECT_EQ(cases[0].inst->tunningSettings[0]->name, "Standard ");
    EXPECT_EQ(cases[1].inst->tunningSettings[0]->name, "Plectrum ");
    EXPECT_TRUE(cases[3].inst->tunningSettings[1]->isTitleOnly);
}

TEST(Instruments, CreateTuningVoRejectsMalformedRows) {
    auto expectError = [](const char* notes, unsigned strings, const char* message) {
        try {
            BaseInstrument::createTuningVo("x", notes, strings);
            ADD_FAILURE() << notes;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), message) << notes;
        }
    };
    expectError("E2,A2,D3,G3,B3", 6, "createTuningVo: wrong notes number");
    expectError("E2,A2,D3,G3,B3,E4", 4, "createTuningVo: wrong notes number");
    // Six names pass the count check, so the length check on each name decides: "E" has one
    // character and "E4#4" has four, and both are refused.
    expectError("E2,A2,D3,G3,B3,E", 6, "createTuningVo: wrong noteStr.length  number");
    expectError("E2,A2,D3,G3,B3,E4#4", 6, "createTuningVo: wrong noteStr.length  number");
    auto heading = BaseInstrument::createTuningVo("Heading", "", 6, true);
    EXPECT_TRUE(heading->notes.empty());
    // The rows hold the table's own notes.
    auto row = BaseInstrument::createTuningVo("r", "E1,A1,D2,G2", 4);
    EXPECT_EQ(row->notes[0], &NoteDict::instance().getNoteByName("E1"));
}

}  // namespace

/*
 * Builds the four-string bass from one fixed table without headings.
 */
#include "model/InstrumentBassGuitar4.hpp"

// The base is built before this object, so the table has to come from a static method.
InstrumentBassGuitar4::InstrumentBassGuitar4()
    : BaseInstrument(TYPE, initTuningSettings(), "4 string Bass", "guitScreenBass") {}

// Notes are spelled with sharps only. "C standard" is the standard row four semitones down, so D2
// becomes A#1 and G2 becomes D#2.
BaseInstrument::Tunings InstrumentBassGuitar4::initTuningSettings() {
    return makeTunings(
        {
            {"Standard ", "E1,A1,D2,G2"},
            {"Drop D", "D1,A1,D2,G2"},
            {"Drop C", "C1,G1,C2,F2"},
            {"Half-step down", "D#1,G#1,C#2,F#2"},
            {"Full-step down", "D1,G1,C2,F2"},
            {"Low B", "B0,E1,A1,D2"},
            {"Piccolo", "E2,A2,D3,G3"},
            {"C standard", "C1,F1,A#1,D#2"},
            {"All-fifths", "C1,G1,D2,A2"},
        },
        STRINGS);
}

/*
 * Builds the ukulele from one fixed table.
 */
#include "model/InstrumentUkulele.hpp"

InstrumentUkulele::InstrumentUkulele() : BaseInstrument(TYPE, initTuningSettings(), "Ukulele", "guitScreen") {}

// Notes need not rise from string to string: the standard row starts on G4, above the C4 that
// follows.
BaseInstrument::Tunings InstrumentUkulele::initTuningSettings() {
    return makeTunings(
        {
            {"Standard Tuning ", "G4,C4,E4,A4"},
            {"D Tuning", "A4,D4,F#4,B4"},
            {"Chicago Tuning", "D3,G3,B3,E4"},
            {"A#/Bb Tuning", "F4,A#3,D4,G4"},
        },
        STRINGS);
}

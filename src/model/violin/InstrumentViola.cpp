/*
 * Builds the viola with a single tuning, one octave above the cello's.
 */
#include "model/violin/InstrumentViola.hpp"

InstrumentViola::InstrumentViola() : BaseInstrument(TYPE, initTuningSettings(), "Viola", "guitScreen") {}

BaseInstrument::Tunings InstrumentViola::initTuningSettings() {
    return makeTunings(
        {
            {"Standard", "C3,G3,D4,A4"},
        },
        STRINGS);
}

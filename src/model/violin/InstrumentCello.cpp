/*
 * Builds the cello with a single tuning, its strings seven semitones apart.
 */
#include "model/violin/InstrumentCello.hpp"

InstrumentCello::InstrumentCello() : BaseInstrument(TYPE, initTuningSettings(), "Cello", "guitScreen") {}

BaseInstrument::Tunings InstrumentCello::initTuningSettings() {
    return makeTunings(
        {
            {"Standard", "C2,G2,D3,A3"},
        },
        STRINGS);
}

/*
 * Builds the double bass with a single tuning, the same notes as the bass guitar's standard row.
 */
#include "model/violin/InstrumentDoubleBass.hpp"

InstrumentDoubleBass::InstrumentDoubleBass()
    : BaseInstrument(TYPE, initTuningSettings(), "Double Bass", "guitScreen") {}

BaseInstrument::Tunings InstrumentDoubleBass::initTuningSettings() {
    return makeTunings(
        {
            {"Standard", "E1,A1,D2,G2"},
        },
        STRINGS);
}

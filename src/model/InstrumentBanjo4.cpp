/*
 * Builds the four-string banjo from one fixed table in which no row is a heading, so the first
 * row, "Plectrum ", is the default tuning.
 */
#include "model/InstrumentBanjo4.hpp"

InstrumentBanjo4::InstrumentBanjo4() : BaseInstrument(TYPE, initTuningSettings(), "Banjo", "guitScreenBanjo") {}

BaseInstrument::Tunings InstrumentBanjo4::initTuningSettings() {
    return makeTunings(
        {
            {"Plectrum ", "C3,G3,B3,D4"},
            {"Chicago", "D3,G3,B3,E4"},
            {"Open G", "D3,G3,D4,G4"},
            {"Open D", "A2,D3,A3,D4"},
            {"Tenor Jazz", "C3,G3,D4,A4"},
            {"Tenor Irish", "G2,D3,A3,E4"},
            {"Cello Banjo", "C2,G2,D3,A3"},
            {"Bass (all fourth)", "E1,A1,D2,G2"},
            {"Bass(all fifth)", "C1,G1,D2,A2"},
        },
        STRINGS);
}

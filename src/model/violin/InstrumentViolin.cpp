/*
 * Supplies the violin's fixed data to BaseInstrument: the constructor passes the id, name, screen
 * name and the table of tunings built by initTuningSettings.
 */
#include "model/violin/InstrumentViolin.hpp"

InstrumentViolin::InstrumentViolin() : BaseInstrument(TYPE, initTuningSettings(), "Violin", "guitScreen") {}

BaseInstrument::Tunings InstrumentViolin::initTuningSettings() {
    // The notes of a tuning are separated by commas and run from low to high.
    return makeTunings(
        {
            {"Standard", "G3,D4,A4,E5"},
            {"Alternate Tunings", ""},
            {"Fiddle", "A3,D4,A4,E5"},
            {"Open G", "G3,D4,G4,B4"},
            {"Sawmill", "G3,D4,G4,D5"},
            {"Cross A", "A3,E4,A4,E5"},
            {"Open D", "D3,D4,A4,D5"},
            {"Open A", "A3,E4,A4,C#5"},
            {"Gee-Dad", "G3,D4,A4,D5"},
            {"Cajun", "F3,C4,G4,D5"},
        },
        STRINGS);
}

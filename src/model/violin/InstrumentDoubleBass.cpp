#include "model/violin/InstrumentDoubleBass.hpp"

InstrumentDoubleBass::InstrumentDoubleBass() : BaseInstrument(TYPE, initTuningSettings()) {
    name = "Double Bass";
    assetsRef = "guitScreen";
}

BaseInstrument::Tunings InstrumentDoubleBass::initTuningSettings() {
    return makeTunings(
        {
            {"Standard", "E1,A1,D2,G2"},
        },
        STRINGS);
}

#pragma once

#include "model/BaseInstrument.hpp"

class InstrumentBassGuitar4 : public BaseInstrument {
public:
    // The instrument id (the `type` field of every InstrumentBassGuitar4).
    static constexpr const char* TYPE = "InstrumentBass4";
    static constexpr unsigned STRINGS = 4;

    InstrumentBassGuitar4();
    static Tunings initTuningSettings();
};

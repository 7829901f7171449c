#pragma once

#include "model/BaseInstrument.hpp"

class InstrumentDoubleBass : public BaseInstrument {
public:
    // The instrument id (the `type` field of every InstrumentDoubleBass).
    static constexpr const char* TYPE = "InstrumentDoubleBass";
    static constexpr unsigned STRINGS = 4;

    InstrumentDoubleBass();
    static Tunings initTuningSettings();
};

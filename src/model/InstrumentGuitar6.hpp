#pragma once

#include "model/BaseInstrument.hpp"

class InstrumentGuitar6 : public BaseInstrument {
public:
    // The instrument id (the `type` field of every InstrumentGuitar6).
    static constexpr const char* TYPE = "InstrumentGuitar6";
    static constexpr unsigned STRINGS = 6;

    InstrumentGuitar6();
    static Tunings initTuningSettings();
};

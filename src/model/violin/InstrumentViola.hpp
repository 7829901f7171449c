#pragma once

#include "model/BaseInstrument.hpp"

class InstrumentViola : public BaseInstrument {
public:
    // The instrument id (the `type` field of every InstrumentViola).
    static constexpr const char* TYPE = "InstrumentViola";
    static constexpr unsigned STRINGS = 4;

    InstrumentViola();
    static Tunings initTuningSettings();
};

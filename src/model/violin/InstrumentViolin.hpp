#pragma once

#include "model/BaseInstrument.hpp"

class InstrumentViolin : public BaseInstrument {
public:
    // The instrument id (the `type` field of every InstrumentViolin).
    static constexpr const char* TYPE = "InstrumentViolin";
    static constexpr unsigned STRINGS = 4;

    InstrumentViolin();
    static Tunings initTuningSettings();
};

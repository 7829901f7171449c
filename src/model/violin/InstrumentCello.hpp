#pragma once

#include "model/BaseInstrument.hpp"

class InstrumentCello : public BaseInstrument {
public:
    // The instrument id (the `type` field of every InstrumentCello).
    static constexpr const char* TYPE = "InstrumentCello";
    static constexpr unsigned STRINGS = 4;

    InstrumentCello();
    static Tunings initTuningSettings();
};

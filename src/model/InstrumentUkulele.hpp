#pragma once

#include "model/BaseInstrument.hpp"

class InstrumentUkulele : public BaseInstrument {
public:
    // The instrument id (the `type` field of every InstrumentUkulele).
    static constexpr const char* TYPE = "InstrumentUkulele4";
    static constexpr unsigned STRINGS = 4;

    InstrumentUkulele();
    static Tunings initTuningSettings();
};

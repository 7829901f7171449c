#pragma once

#include "model/BaseInstrument.hpp"

class InstrumentBanjo4 : public BaseInstrument {
public:
    // The instrument id (the `type` field of every InstrumentBanjo4).
    static constexpr const char* TYPE = "InstrumentBanjo4";
    static constexpr unsigned STRINGS = 4;

    InstrumentBanjo4();
    static Tunings initTuningSettings();
};

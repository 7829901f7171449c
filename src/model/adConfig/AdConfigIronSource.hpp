#pragma once

#include "model/adConfig/AdConfigBase.hpp"

// The record for builds that use the second mediation; this build never makes it.
class AdConfigIronSource : public AdConfigBase {
public:
    AdConfigIronSource();
};

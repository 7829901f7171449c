#pragma once

#include "model/adConfig/AdConfigBase.hpp"

// The ad units of this build for the platform it runs on; none on the desktop.
class AdConfigAdmob : public AdConfigBase {
public:
    AdConfigAdmob();
};

// Ad unit ids and the store page the ad, share and rating code read.
#pragma once

#include <optional>
#include <string>
#include <vector>

class AdConfigBase {
public:
    virtual ~AdConfigBase() = default;

    std::optional<std::vector<std::string>> fullID;
    std::optional<std::string> appOpenID;
    std::optional<std::vector<std::string>> bannerID;
    std::optional<std::string> rewardID;
    std::string bannerIDRect;
    std::string appURL;
    std::string admob_ios_appId;
    std::string appKeyIrnsrc;

    inline static bool USE_TEST_ADS = false;

    // The "personalized" value that the consent flow stored, as a Boolean. While it stored
    // none: true where the consent platform says consent is not required (start-up then
    // never asks), false elsewhere, so that no failure of the flow counts as consent.
    bool isPersonalized() const;
};

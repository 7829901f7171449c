/*
 * Fills in the ad units and store page for the running platform at construction. On iOS appOpenID
 * stays unset and bannerIDRect empty, and elsewhere nothing is set, so readers must test the
 * optionals first.
 */
#include "model/adConfig/AdConfigAdmob.hpp"

#include "core/utils/Utils.hpp"
#include "model/adConfig/AdSettings.hpp"

AdConfigAdmob::AdConfigAdmob() {
    using namespace AdSettings;
    if (Utils::isAndroidCheck()) {
        fullID = std::vector<std::string>{ANDROID_INTERSTITIAL_1, ANDROID_INTERSTITIAL_2};
        appOpenID = ANDROID_APP_OPEN;
        bannerID = std::vector<std::string>{ANDROID_BANNER};
        bannerIDRect = ANDROID_BANNER_RECT;
        appURL = ANDROID_STORE_PAGE;
    } else if (Utils::isiOSCheck()) {
        fullID = std::vector<std::string>{IOS_INTERSTITIAL};
        bannerID = std::vector<std::string>{IOS_BANNER};
        appURL = IOS_STORE_PAGE;
    }
}

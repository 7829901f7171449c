/*
 * Fills in the ad record for the second mediation. On Android fullID and bannerID test as present;
 * on iOS only the store page is set.
 */
#include "model/adConfig/AdConfigIronSource.hpp"

#include "core/utils/Utils.hpp"
#include "model/adConfig/AdSettings.hpp"

AdConfigIronSource::AdConfigIronSource() {
    using namespace AdSettings;
    if (Utils::isAndroidCheck()) {
        appKeyIrnsrc = MEDIATION_APP_KEY;
        appOpenID = ANDROID_APP_OPEN;
        fullID = std::vector<std::string>{""};
        bannerID = std::vector<std::string>{""};
        appURL = ANDROID_STORE_PAGE;
    } else if (Utils::isiOSCheck()) {
        appURL = IOS_STORE_PAGE;
    }
}

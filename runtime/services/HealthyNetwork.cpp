#include "runtime/services/HealthyNetwork.hpp"

#include "runtime/services/AdSdk.hpp"
#include "runtime/services/Analytics.hpp"
#include "runtime/services/BringToForeground.hpp"
#include "runtime/services/ConsentPlatform.hpp"
#include "runtime/services/SecondAdNetwork.hpp"
#include "runtime/services/ShareSheet.hpp"
#include "runtime/services/TrackingAuthorization.hpp"

namespace rt::services {

void useHealthyNetwork(std::weak_ptr<DisplayObjectContainer> overlay, double dpi) {
    StandIn::setOverlay(std::move(overlay));

    auto& ads = AdSdk::instance();
    ads.script().setDefault("initialise", {Outcome::Fill, 400});
    ads.script().setDefault("advertisingId", {Outcome::Fill, 50});
    ads.script().setDefault("bannerView", {Outcome::Fill, 0});
    ads.script().setDefault("banner.load", {Outcome::Fill, 600});
    ads.script().setDefault("interstitial.load", {Outcome::Fill, 800});
    ads.script().setDefault("interstitial.show", {Outcome::Fill, 0});
    ads.script().setDefault("appOpen.load", {Outcome::Fill, 800});
    ads.script().setDefault("appOpen.show", {Outcome::Fill, 0});
    // A smart banner as wide as a phone in portrait, 50 dp high.
    ads.bannerWidthPx = 360 * dpi / 160;
    // At 320 dpi this gives 50 * 320 / 160 = 100 pixels; the cast drops any fraction.
    ads.bannerHeightPx = int(50 * dpi / 160);

    auto& second = SecondAdNetwork::instance();
    // Banner pictures of the second network are sized from this value when they are first drawn.
    second.dpi = dpi;
    second.script().setDefault("interstitial.load", {Outcome::Fill, 800});
    second.script().setDefault("interstitial.show", {Outcome::Fill, 0});
    second.script().setDefault("banner.load", {Outcome::Fill, 600});

    auto& consent = ConsentPlatform::instance();
    consent.script().setDefault("update", {Outcome::Fill, 300});
    consent.script().setDefault("loadForm", {Outcome::Fill, 300});
    // Restores the status and choice of an earlier run, so an update does not turn an obtained
    // consent back into a required one.
    consent.persistIn("services.ConsentPlatform");

    Analytics::instance().script().setDefault("initialise", {Outcome::Fill, 0});
    ShareSheet::instance();
    TrackingAuthorization::instance();
    BringToForeground::instance();
}

void resetStandIns() {
    // The overlay sits in a static slot outside the instances, so resetting them would not clear
    // it.
    StandIn::setOverlay({});
    AdSdk::resetInstance();
    SecondAdNetwork::resetInstance();
    ConsentPlatform::resetInstance();
    Analytics::resetInstance();
    TrackingAuthorization::resetInstance();
    ShareSheet::resetInstance();
    BringToForeground::resetInstance();
}

}  // namespace rt::services

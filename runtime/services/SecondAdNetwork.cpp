/*
 * Simulates an ad network with one interstitial and one banner, whose load and show results are
 * taken from the answer script and reported as events after a delay. An interstitial goes from
 * loaded to shown to closed, and each show uses up the loaded ad. The banner keeps two separate
 * flags, loaded and shown, and drawBanner makes its picture match them. The remaining calls, such
 * as consent and privacy switches, are only written to the call log.
 */
#include "runtime/services/SecondAdNetwork.hpp"

#include "runtime/services/TestPicture.hpp"

namespace rt::services {

namespace {
// Puts a comma before an item once the text is non-empty: "a" and "b" give "a,b", and an empty
// list gives an empty string.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
    return s;
}
}  // namespace

void SecondAdNetwork::setConsent(bool consent) { log().add("setConsent", {arg("consent", consent)}); }

void SecondAdNetwork::setMetaData(const std::string& key, const std::string& value) {
    log().add("setMetaData", {key, value});
}

void SecondAdNetwork::init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    log().add("init", {arg("appKey", appKey), arg("units", joined(adUnits))});
}

void SecondAdNetwork::registerAttribution() { log().add("registerAttribution"); }
void SecondAdNetwork::setAdaptersDebug(bool on) { log().add("setAdaptersDebug", {arg("on", on)}); }
void SecondAdNetwork::validateIntegration() { log().add("validateIntegration"); }

void SecondAdNetwork::dispose() {
    log().add("dispose");
    removePicture(intPicture_);
    removePicture(bannerPicture_);
    intPicture_.reset();
    bannerPicture_.reset();
    ready_ = intOnScreen_ = bannerLoaded_ = bannerShown_ = false;
}

void SecondAdNetwork::loadInterstitial() {
    log().add("loadInterstitial");
    ready_ = false;
    // Each load takes a new number, and its callback compares it with the latest. If load 2 starts
    // while load 1 is pending, the answer to load 1 is dropped and sends no event.
    const auto seq = ++loadSeq_;
    const Answer a = script().next("interstitial.load");
    answerLater(a, [this, seq, a] {
        if (seq != loadSeq_) return;
        if (a.outcome == Outcome::Fill) {
            ready_ = true;
            dispatchEvent(INT_READY);
        } else {
            dispatchEvent(INT_LOAD_FAILED);
        }
    });
}

bool SecondAdNetwork::isInterstitialReady() {
    log().add("isInterstitialReady");
    return ready_;
}

void SecondAdNetwork::showInterstitial() {
    log().add("showInterstitial", {arg("ready", ready_)});
    Answer a = script().next("interstitial.show");
    // Showing without a ready ad turns a scripted fill into a failure to show, so the caller gets
    // INT_SHOW_FAILED and no picture appears.
    if (!ready_ && a.outcome != Outcome::Never) a.outcome = Outcome::FailToShow;
    // Cleared at the call, not when the ad opens, so a second show during the delay cannot use the
    // same ad.
    ready_ = false;
    // Never: the ad opens but its show is never confirmed.
    const Answer at = a.outcome == Outcome::Never ? Answer{Outcome::Fill, a.delayMs} : a;
    // answerLater discards an answer of never, so that case is scheduled as a fill with the same
    // delay. The callback still tests the original answer to leave out the confirmation.
    answerLater(at, [this, a] {
        if (a.outcome == Outcome::FailToShow || a.outcome == Outcome::Failure) {
            dispatchEvent(INT_SHOW_FAILED);
            return;
        }
        intOnScreen_ = true;
        putInterstitial();
        dispatchEvent(INT_OPENED);
        if (a.outcome != Outcome::Never) dispatchEvent(INT_SHOW_SUCCEEDED);
        // Without a scripted dismissal the fallback is never, and the ad stays until its close
        // button is tapped.
        answerLater(script().next("interstitial.dismiss", {Outcome::Never, 0}), [this] { closeInterstitial(); });
    });
}

void SecondAdNetwork::closeInterstitial() {
    // The close button and a scripted dismissal both end here; the flag lets only the first one
    // send INT_CLOSED.
    if (!intOnScreen_) return;
    log().add("interstitialClosedByUser");
    intOnScreen_ = false;
    removePicture(intPicture_);
    intPicture_.reset();
    dispatchEvent(INT_CLOSED);
}

void SecondAdNetwork::putInterstitial() {
    auto overlay = StandIn::overlay();
    // With no overlay the ad has no picture, but the events and the on-screen flag work the same,
    // so closeInterstitial can still end it.
    if (!overlay) return;
    auto [w, h] = overlaySize(*overlay);
    intPicture_ = makeTestPicture(w, h, 0xB26A1F, "TEST AD - interstitial (second network)",
                                  "Stand-in ad, no real ad network.", {{"close", "Close", [this] {
                                                                           closeInterstitial();
                                                                       }}});
    intPicture_->setName("testAd.interstitial");
    overlay->addChild(intPicture_);
}

void SecondAdNetwork::loadBanner(const std::string& size, int position, const std::string& placement) {
    log().add("loadBanner", {size, arg("position", position), placement});
    bannerSize_ = size;
    bannerPosition_ = position;
    // A new load makes the banner count as not loaded until a fill arrives; a failed load leaves
    // it that way.
    bannerLoaded_ = false;
    const Answer a = script().next("banner.load");
    answerLater(a, [this, a] {
        if (a.outcome == Outcome::Fill) {
            bannerLoaded_ = true;
            dispatchEvent(BANNER_LOADED);
        } else {
            dispatchEvent(BANNER_LOAD_FAILED);
        }
    });
}

void SecondAdNetwork::displayBanner() {
    log().add("displayBanner");
    bannerShown_ = true;
    drawBanner();
}

void SecondAdNetwork::hideBanner() {
    log().add("hideBanner");
    bannerShown_ = false;
    drawBanner();
}

void SecondAdNetwork::destroyBanner() {
    log().add("destroyBanner");
    bannerShown_ = bannerLoaded_ = false;
    removePicture(bannerPicture_);
    bannerPicture_.reset();
}

void SecondAdNetwork::drawBanner() {
    auto overlay = StandIn::overlay();
    if (!overlay || !bannerLoaded_ || !bannerShown_) {
        // Hidden, not removed, so a later displayBanner can reuse the picture. destroyBanner and
        // dispose are what discard it.
        if (bannerPicture_) bannerPicture_->setVisible(false);
        return;
    }
    if (!bannerPicture_) {
        auto [w, h] = overlaySize(*overlay);
        // Converts dp to pixels: at 320 dpi a BANNER is 640 x 100 and a LARGE one 640 x 200.
        const double bw = 320 * dpi / 160, bh = (bannerSize_ == LARGE ? 100 : 50) * dpi / 160;
        bannerPicture_ = makeTestPicture(bw, bh, 0x8E5B12, "TEST AD - banner", "stand-in, second network");
        bannerPicture_->setX((w - bw) / 2);
        // Position 1 is the top edge and any other value the bottom: on an overlay 1280 high, a
        // banner of 100 starts at 1180.
        bannerPicture_->setY(bannerPosition_ == 1 ? 0 : h - bh);
        bannerPicture_->setName("testAd.banner");
        // Index 0 places the banner beneath the overlay's other children, so a full-screen test ad
        // covers it.
        overlay->addChildAt(bannerPicture_, 0);
    }
    bannerPicture_->setVisible(true);
}

bool SecondAdNetwork::isRewardedAvailable() {
    log().add("isRewardedAvailable");
    return false;
}

void SecondAdNetwork::showRewarded() { log().add("showRewarded"); }

void SecondAdNetwork::setAdvertiserTracking(bool enabled) {
    log().add("setAdvertiserTracking", {arg("enabled", enabled)});
}

void SecondAdNetwork::setDataProcessingOptions(const std::vector<std::string>& options, int country, int state) {
    log().add("setDataProcessingOptions", {joined(options), arg("country", country), arg("state", state)});
}

}  // namespace rt::services

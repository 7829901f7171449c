/*
 * Plays the ad SDK from a script. Loads, shows and initialise log the call, take the next scripted
 * answer and hand it to answerLater, whose callback changes the state and dispatches the event.
 * The ad objects keep a reference to the AdSdk, so it must outlive them. Their delayed callbacks
 * hold a weak pointer to alive_, which expires with the ad, and test it before touching the
 * object. Without an overlay the states and events run on as usual, with no picture.
 */
#include "runtime/services/AdSdk.hpp"

#include "runtime/services/TestPicture.hpp"

namespace rt::services {

std::vector<std::string> AdRequest::describe() const {
    return {arg("npa", nonPersonalized), arg("rating", maxAdContentRating), arg("childDirected", childDirected),
            arg("families", designedForFamilies)};
}

// ---- full-screen ads

FullScreenAd::FullScreenAd(AdSdk& sdk, std::string kind) : sdk_(sdk), kind_(std::move(kind)) {}

FullScreenAd::~FullScreenAd() { removePicture(picture_); }

void FullScreenAd::setAdUnitId(const std::string& id) {
    unit_ = id;
    sdk_.log().add(kind_ + ".setAdUnitId", {id});
}

void FullScreenAd::load(const AdRequest& request, int orientation) {
    auto args = request.describe();
    // The log entry reads unit first, then the four request options, then the orientation if one
    // was given.
    args.insert(args.begin(), arg("unit", unit_));
    if (orientation >= 0) args.push_back(arg("orientation", orientation));
    sdk_.log().add(kind_ + ".load", args);
    // Tested after logging, so a load on a destroyed ad still shows in the log but takes no answer
    // from the script.
    if (destroyed_) return;
    loaded_ = false;
    // Numbers the loads so that the latest wins. If load 2 starts before load 1 is answered, the
    // first callback finds 1 != 2 and drops out without an event.
    const auto seq = ++loadSeq_;
    Answer a = sdk_.script().next(kind_ + ".load");
    // As a real network does, a request without an ad unit fails.
    if (unit_.empty() && a.outcome != Outcome::Never) a.outcome = Outcome::Failure;
    std::weak_ptr<bool> alive = alive_;
    sdk_.answerLater(a, [this, alive, seq, a] {
        // The alive test must come first: once the ad is gone, reading destroyed_ or loadSeq_
        // would go through a dangling this.
        if (!alive.lock() || destroyed_ || seq != loadSeq_) return;
        if (a.outcome == Outcome::Fill) {
            loaded_ = true;
            dispatchEvent(LOADED);
        } else {
            // NoFill has its own text; other outcomes, including the Failure forced by an empty
            // unit, report an internal error.
            DataEvent e(FAILED, std::string(a.outcome == Outcome::NoFill ? "no fill" : "internal error"));
            dispatchEvent(e);
        }
    });
}

bool FullScreenAd::isLoaded() const { return loaded_ && !destroyed_; }

void FullScreenAd::show() {
    sdk_.log().add(kind_ + ".show", {arg("unit", unit_), arg("loaded", isLoaded())});
    if (destroyed_) return;
    const bool wasLoaded = loaded_;
    // One load pays for one show, and it is spent at the call, not at the answer. A second show()
    // right after the first therefore finds nothing loaded and is turned into FailToShow.
    loaded_ = false;
    Answer a = sdk_.script().next(kind_ + ".show");
    if (!wasLoaded && a.outcome != Outcome::Never) a.outcome = Outcome::FailToShow;
    std::weak_ptr<bool> alive = alive_;
    sdk_.answerLater(a, [this, alive, a] {
        if (!alive.lock() || destroyed_) return;
        if (a.outcome == Outcome::FailToShow || a.outcome == Outcome::Failure) {
            dispatchEvent(FAILED_TO_SHOW);
            return;
        }
        // State and picture are in place before SHOWN goes out, so a listener can already call
        // dismiss().
        onScreen_ = true;
        put();
        dispatchEvent(SHOWN);
        // The default is Never, so an unscripted ad stays up until its close button or a direct
        // dismiss().
        const Answer d = sdk_.script().next(kind_ + ".dismiss", {Outcome::Never, 0});
        sdk_.answerLater(d, [this, alive] {
            // No destroyed_ test is needed, since destroy() clears onScreen_ and dismiss() then
            // returns at once.
            if (alive.lock()) dismiss();
        });
    });
}

void FullScreenAd::put() {
    auto overlay = StandIn::overlay();
    // The ad still counts as on screen without a picture, and dismiss() works the same.
    if (!overlay) return;
    auto [w, h] = overlaySize(*overlay);
    const bool appOpen = kind_ == "appOpen";
    std::weak_ptr<bool> alive = alive_;
    picture_ = makeTestPicture(w, h, appOpen ? 0x6A3D9A : 0x1F6FB2,
                               appOpen ? "TEST AD - app open" : "TEST AD - interstitial",
                               "Stand-in ad of this test build: no ad network is contacted.",
                               {{"close", "Close", [this, alive] {
                                     if (alive.lock()) dismiss();
                                 }}});
    picture_->setName("testAd." + kind_);
    overlay->addChild(picture_);
}

void FullScreenAd::dismiss() {
    // The close button, the script and the app can all end up here for one showing; the first call
    // logs and sends DISMISSED, and later ones do nothing.
    if (!onScreen_) return;
    sdk_.log().add(kind_ + ".dismissed", {arg("unit", unit_)});
    // Cleared before the event, so a DISMISSED listener sees the ad as closed and may load or show
    // again.
    onScreen_ = false;
    removePicture(picture_);
    picture_.reset();
    dispatchEvent(DISMISSED);
}

void FullScreenAd::destroy() {
    sdk_.log().add(kind_ + ".destroy", {arg("unit", unit_)});
    // Final, as nothing sets it back. An ad destroyed while on screen leaves without a DISMISSED
    // event.
    destroyed_ = true;
    loaded_ = onScreen_ = false;
    removePicture(picture_);
    picture_.reset();
}

// ---- banner

BannerView::BannerView(AdSdk& sdk) : sdk_(sdk) {}
BannerView::~BannerView() { removePicture(picture_); }

void BannerView::setAdUnitId(const std::string& id) {
    unit_ = id;
    sdk_.log().add("banner.setAdUnitId", {id});
}

// The size goes to the log alone; the drawn size comes from the SDK's bannerWidthPx and
// bannerHeightPx.
void BannerView::setAdSize(const std::string& size) { sdk_.log().add("banner.setAdSize", {size}); }

void BannerView::setPlacement(const std::string& horizontal, const std::string& vertical) {
    // Read when draw() first makes the picture, so it should be set before the banner appears. The
    // horizontal part is just logged, and the picture is centred.
    vertical_ = vertical;
    sdk_.log().add("banner.setPlacement", {horizontal, vertical});
}

void BannerView::load(const AdRequest& request) {
    auto args = request.describe();
    args.insert(args.begin(), arg("unit", unit_));
    sdk_.log().add("banner.load", args);
    if (destroyed_) return;
    // loaded_ is left as it was, so an earlier banner stays up during a reload and also after a
    // failed one.
    loading_ = true;
    Answer a = sdk_.script().next("banner.load");
    if (unit_.empty() && a.outcome != Outcome::Never) a.outcome = Outcome::Failure;
    std::weak_ptr<bool> alive = alive_;
    sdk_.answerLater(a, [this, alive, a] {
        if (!alive.lock() || destroyed_) return;
        loading_ = false;
        if (a.outcome == Outcome::Fill) {
            loaded_ = true;
            // Both sides hang on the height: 320 x 50 is reported as it is, while 320 x 0 becomes
            // 0 x 0.
            pxW_ = sdk_.bannerHeightPx > 0 ? sdk_.bannerWidthPx : 0;
            pxH_ = sdk_.bannerHeightPx > 0 ? sdk_.bannerHeightPx : 0;
            // Drawn before LOADED, so a listener finds a banner that was already asked for in
            // place.
            draw();
            dispatchEvent(LOADED);
        } else {
            dispatchEvent(FAILED);
        }
    });
}

void BannerView::show() {
    sdk_.log().add("banner.show");
    // Before a fill this just records the wish; the load's callback draws the banner once it has
    // one.
    visible_ = true;
    draw();
}

void BannerView::hide() {
    sdk_.log().add("banner.hide");
    visible_ = false;
    draw();
}

void BannerView::destroy() {
    sdk_.log().add("banner.destroy", {arg("unit", unit_)});
    destroyed_ = true;
    visible_ = loaded_ = loading_ = false;
    removePicture(picture_);
    picture_.reset();
}

// Brings the picture in line with the flags, and runs after show, hide and a fill. The picture is
// made the first time it is wanted; after that hiding and showing just switch its visibility, so
// its size and place stay those of the first drawing.
void BannerView::draw() {
    auto overlay = StandIn::overlay();
    const bool wanted = visible_ && loaded_ && !destroyed_ && overlay;
    if (!wanted) {
        if (picture_) picture_->setVisible(false);
        return;
    }
    if (!picture_) {
        auto [w, h] = overlaySize(*overlay);
        const double bh = pxH_ > 0 ? pxH_ : sdk_.bannerHeightPx;
        const double bw = pxW_ > 0 ? pxW_ : w;
        picture_ = makeTestPicture(bw, bh, 0x2E7D32, "TEST AD - banner", "stand-in ad of this test build");
        // On an 800 x 600 overlay a 320 x 50 banner gets x = (800 - 320) / 2 = 240 and, at the
        // bottom, y = 600 - 50 = 550.
        picture_->setX((w - bw) / 2);
        picture_->setY(vertical_ == "top" ? 0 : h - bh);
        picture_->setName("testAd.banner");
        // Under everything else the service shows (full-screen ads, the consent form).
        overlay->addChildAt(picture_, 0);
    }
    picture_->setVisible(true);
}

// ---- partners and the SDK

bool PartnerAdapter::isSupported() {
    sdk_.log().add(name_ + ".isSupported");
    return supported;
}

// Leaves a log entry and nothing more: no answer is scheduled and no event follows.
void PartnerAdapter::initialise() { sdk_.log().add(name_ + ".initialise"); }

AdSdk::AdSdk() = default;

void AdSdk::configure(const std::string& network, const std::string& appId) {
    log().add("configure", {network, appId});
}

RequestConfiguration AdSdk::requestConfiguration() {
    log().add("getRequestConfiguration");
    // Returned as a copy, so changes take effect only through setRequestConfiguration.
    return config_;
}

void AdSdk::setRequestConfiguration(const RequestConfiguration& c) {
    log().add("setRequestConfiguration", {arg("childDirected", c.childDirectedTag),
                                          arg("underAge", c.underAgeOfConsentTag), arg("rating", c.maxAdContentRating)});
    config_ = c;
}

void AdSdk::initialise() {
    log().add("initialise");
    const Answer a = script().next("initialise");
    // Any answer other than Fill that arrives is reported as ERROR.
    answerLater(a, [this, a] { dispatchEvent(a.outcome == Outcome::Fill ? READY : ERROR); });
}

void AdSdk::requestAdvertisingId() {
    log().add("requestAdvertisingId");
    // The callback does not look at the outcome, so a scripted failure sends the same event as a
    // fill.
    answerLater(script().next("advertisingId"), [this] {
        DataEvent e(ADVERTISING_ID, std::string("00000000-0000-0000-0000-000000000000"));
        dispatchEvent(e);
    });
}

bool AdSdk::interstitialsSupported() {
    log().add("interstitialsSupported");
    return interstitialsOn;
}

bool AdSdk::rewardedSupported() {
    log().add("rewardedSupported");
    return rewardedOn;
}

bool AdSdk::appOpenSupported() {
    log().add("appOpenSupported");
    return appOpenOn;
}

std::shared_ptr<FullScreenAd> AdSdk::createInterstitial() {
    log().add("createInterstitial");
    auto ad = std::make_shared<FullScreenAd>(*this, "interstitial");
    // The list holds weak pointers and the caller owns the ad. Entries of ads already gone stay in
    // it, so lock() can give null.
    fullScreenAds.push_back(ad);
    return ad;
}

std::shared_ptr<FullScreenAd> AdSdk::createAppOpenAd() {
    log().add("createAppOpenAd");
    auto ad = std::make_shared<FullScreenAd>(*this, "appOpen");
    fullScreenAds.push_back(ad);
    return ad;
}

void AdSdk::createBannerView(std::function<void(std::shared_ptr<BannerView>)> onCreated) {
    log().add("createBannerView");
    answerLater(script().next("bannerView"), [this, onCreated = std::move(onCreated)] {
        // The view is made when the answer arrives, and lastBanner keeps its old value until then.
        // That pointer is weak too, so a view that onCreated does not keep is destroyed as this
        // callback ends.
        auto b = std::make_shared<BannerView>(*this);
        lastBanner = b;
        if (onCreated) onCreated(b);
    });
}

}  // namespace rt::services

#include <gtest/gtest.h>

#include "runtime/core/Loop.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/services/AdSdk.hpp"
#include "runtime/services/ConsentPlatform.hpp"
#include "runtime/services/HealthyNetwork.hpp"
#include "runtime/services/SecondAdNetwork.hpp"
#include "runtime/services/ShareSheet.hpp"
#include "runtime/storage/LocalObject.hpp"

using namespace rt::services;

namespace {

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override { resetStandIns(); }
    void TearDown() override { resetStandIns(); }
    void run(double ms) { rt::Loop::main().runFor(ms); }
    // Events from different dispatchers land in the same list in order of arrival. Types that are
    // not listed leave no trace, so a test must name those it wants to see absent.
    void heard(rt::EventDispatcher& d, std::initializer_list<const char*> types) {
        for (const char* t : types) d.addEventListener(t, [this](rt::Event& e) { events.push_back(e.type()); });
    }
    std::vector<std::string> events;
};

TEST_F(StandInTest, ScriptedAnswersComeInOrderAfterTheirDelaysThenTheDefault) {
    auto& sdk = AdSdk::instance();
    auto ad = sdk.createInterstitial();
    heard(*ad, {FullScreenAd::LOADED, FullScreenAd::FAILED});
    // Each load takes the next queued answer, and its delay counts from that call. With the queue
    // used up, the third load falls to the default below.
    sdk.script().push("interstitial.load", {{Outcome::NoFill, 100}, {Outcome::Fill, 50}});
    sdk.script().setDefault("interstitial.load", {Outcome::Never, 0});

    ad->setAdUnitId("unit-1");
    ad->load({.nonPersonalized = true, .maxAdContentRating = "MA"});
    // One millisecond short of the scripted delay, which shows that the answer is neither
    // immediate nor early.
    run(99);
    EXPECT_TRUE(events.empty());
    run(1);
    EXPECT_EQ(events, std::vector<std::string>{FullScreenAd::FAILED});
    ad->load({});
    run(50);
    EXPECT_EQ(events.back(), FullScreenAd::LOADED);
    EXPECT_TRUE(ad->isLoaded());
    ad->load({});  // the default: never answered
    run(600000);
    EXPECT_EQ(events.size(), 2u);
    // The ad loaded at 150 ms is gone although the third load was not answered: a new load gives
    // up the earlier one.
    EXPECT_FALSE(ad->isLoaded());

    auto loads = sdk.log().calls("interstitial.load");
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_TRUE(loads[0].has("unit=unit-1"));
    EXPECT_TRUE(loads[0].has("npa=1"));
    EXPECT_TRUE(loads[1].has("npa=0"));
    // The log notes when the call was made, not when it was answered: the second load was called
    // at 100 ms and filled at 150.
    EXPECT_DOUBLE_EQ(loads[1].timeMs, 100);
}

TEST_F(StandInTest, FullScreenAdShowsItsTestPictureUntilClosedAndFailsToShowWhenNotLoaded) {
    auto stage = std::make_shared<rt::Stage>(400, 800);
    // The picture is drawn on this stage, and the touches below are sent to it, so it has to be
    // set before the ad is shown.
    rt::services::StandIn::setOverlay(stage);
    auto& sdk = AdSdk::instance();
    auto ad = sdk.createInterstitial();
    heard(*ad, {FullScreenAd::SHOWN, FullScreenAd::FAILED_TO_SHOW, FullScreenAd::DISMISSED});

    ad->setAdUnitId("unit");
    ad->show();  // nothing loaded
    run(1);
    EXPECT_EQ(events, std::vector<std::string>{FullScreenAd::FAILED_TO_SHOW});

    ad->load({});
    run(1);
    ad->show();
    run(1);
    EXPECT_EQ(events.back(), FullScreenAd::SHOWN);
    EXPECT_EQ(stage->numChildren(), 1);
    // The user taps "Close".
    stage->handleTouch(0, rt::TouchPhase::Began, 100, 760);
    // Dismissal follows from the end of the touch itself; the loop is not run before the next
    // checks.
    stage->handleTouch(0, rt::TouchPhase::Ended, 100, 760);
    EXPECT_EQ(events.back(), FullScreenAd::DISMISSED);
    EXPECT_EQ(stage->numChildren(), 0);
    // A loaded ad is good for one showing, so another show would need a new load.
    EXPECT_FALSE(ad->isLoaded());
}

TEST_F(StandInTest, BannerDrawsAtTheBottomWithTheReportedSize) {
    auto stage = std::make_shared<rt::Stage>(400, 800);
    rt::services::StandIn::setOverlay(stage);
    auto& sdk = AdSdk::instance();
    sdk.bannerWidthPx = 400;
    sdk.bannerHeightPx = 60;
    std::shared_ptr<BannerView> banner;
    sdk.createBannerView([&](std::shared_ptr<BannerView> b) { banner = std::move(b); });
    EXPECT_FALSE(banner);  // arrives asynchronously
    run(1);
    ASSERT_TRUE(banner);
    int failed = 0;
    // The first load has no ad unit and must fail once. Counting failures here, apart from the
    // shared list, keeps that result separate.
    banner->addEventListener(BannerView::FAILED, [&](rt::Event&) { ++failed; });
    banner->load({});  // without an ad unit
    run(1);
    EXPECT_EQ(failed, 1);
    banner->setAdUnitId("unit");
    banner->setPlacement("center", "bottom");
    banner->load({});
    EXPECT_TRUE(banner->isLoading());
    banner->show();
    // show() is remembered while the load is pending; the banner appears after the next run
    // without a second call.
    EXPECT_EQ(stage->numChildren(), 0);  // nothing to show until it loaded
    run(1);
    EXPECT_EQ(banner->adHeightPx(), 60);
    ASSERT_EQ(stage->numChildren(), 1);
    // The top edge is the stage height less the banner height: 800 - 60 = 740.
    EXPECT_EQ(stage->getChildAt(0)->y(), 740);
    banner->hide();
    // Hiding keeps the banner on the stage as an invisible child, while destroy() takes it off.
    EXPECT_FALSE(stage->getChildAt(0)->visible());
    banner->destroy();
    EXPECT_EQ(stage->numChildren(), 0);
}

TEST_F(StandInTest, ConsentFormIsAnsweredByTapAndKeepsTheChoiceApartFromTheStatus) {
    auto stage = std::make_shared<rt::Stage>(400, 800);
    rt::services::StandIn::setOverlay(stage);
    auto& cp = ConsentPlatform::instance();
    heard(cp, {ConsentPlatform::UPDATE_SUCCEEDED, ConsentPlatform::FORM_LOADED, ConsentPlatform::FORM_DISMISSED});
    cp.requestInfoUpdate(false);
    run(1);
    EXPECT_EQ(cp.consentStatus(), ConsentPlatform::REQUIRED);
    cp.loadForm();
    run(1);
    cp.showForm();
    // No answer is scripted, so even ten minutes of loop time must leave the form open.
    run(600000);  // waits for the user
    ASSERT_TRUE(cp.isFormOnScreen());
    auto form = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(stage->getChildAt(0));
    auto refuse = form->getChildByName("refuse");
    ASSERT_TRUE(refuse);
    // Bounds are asked for in stage coordinates because handleTouch works in those. The 5 pixel
    // offset puts the tap inside the button instead of on its edge.
    auto b = refuse->getBounds(stage.get());
    stage->handleTouch(0, rt::TouchPhase::Began, b.x + 5, b.y + 5);
    stage->handleTouch(0, rt::TouchPhase::Ended, b.x + 5, b.y + 5);
    EXPECT_EQ(events, (std::vector<std::string>{ConsentPlatform::UPDATE_SUCCEEDED, ConsentPlatform::FORM_LOADED,
                                                ConsentPlatform::FORM_DISMISSED}));
    // OBTAINED means the user has answered, not agreed: after a refusal the status is the same and
    // the choice beside it is false.
    EXPECT_EQ(cp.consentStatus(), ConsentPlatform::OBTAINED);
    EXPECT_EQ(cp.personalisedAdsConsent(), false);
    EXPECT_EQ(stage->numChildren(), 0);
}

TEST_F(StandInTest, HealthyNetworkConsentPlatformRemembersAcrossRuns) {
    rt::LocalObject::resetForTests();
    // Clears what an earlier run stored, so the consent read at the end can only come from the
    // form answered in this test.
    if (auto o = rt::LocalObject::getLocal("services.ConsentPlatform")) o->clear();
    rt::LocalObject::resetForTests();
    useHealthyNetwork({});
    auto& cp = ConsentPlatform::instance();
    cp.script().push("showForm", {Outcome::Agree, 2000});
    cp.requestInfoUpdate(false);
    run(300);
    cp.loadForm();
    run(300);
    cp.showForm();
    run(2000);
    EXPECT_EQ(cp.personalisedAdsConsent(), true);

    // Resetting both the services and the storage layer plays the part of a restart. No update is
    // requested afterwards, so the status and choice below must come from what was saved.
    resetStandIns();
    rt::LocalObject::resetForTests();
    useHealthyNetwork({});
    EXPECT_EQ(ConsentPlatform::instance().consentStatus(), ConsentPlatform::OBTAINED);
    EXPECT_EQ(ConsentPlatform::instance().personalisedAdsConsent(), true);
}

TEST_F(StandInTest, SecondNetworkShowWithoutConfirmationOpensButNeverSucceeds) {
    auto& n = SecondAdNetwork::instance();
    heard(n, {SecondAdNetwork::INT_READY, SecondAdNetwork::INT_OPENED, SecondAdNetwork::INT_SHOW_SUCCEEDED,
              SecondAdNetwork::INT_SHOW_FAILED, SecondAdNetwork::INT_CLOSED});
    n.loadInterstitial();
    run(1);
    // Never withholds the confirmation of the show, not the opening: INT_OPENED still arrives, and
    // INT_SHOW_SUCCEEDED does not.
    n.script().push("interstitial.show", {Outcome::Never, 10});
    n.showInterstitial();
    run(10);
    EXPECT_EQ(events, (std::vector<std::string>{SecondAdNetwork::INT_READY, SecondAdNetwork::INT_OPENED}));
    n.closeInterstitial();
    EXPECT_EQ(events.back(), SecondAdNetwork::INT_CLOSED);
    // The one loaded ad was used up by the first show, even though that show was never confirmed.
    n.showInterstitial();  // nothing ready
    run(1);
    EXPECT_EQ(events.back(), SecondAdNetwork::INT_SHOW_FAILED);
}

TEST_F(StandInTest, ShareSheetKeepsWhatWasSharedAndReportsTheOutcome) {
    auto& s = ShareSheet::instance();
    heard(s, {ShareSheet::COMPLETED, ShareSheet::CANCELLED, ShareSheet::CLOSED});
    s.script().push("share", {Outcome::Fill, 500});
    s.share("hello", nullptr, "https://x", {{1, 2, 3, 0}, "Share with ...", true});
    // The share is recorded during the call, before its outcome is due 500 ms later.
    ASSERT_EQ(s.shares.size(), 1u);
    EXPECT_EQ(s.shares[0].options.title, "Share with ...");
    run(500);
    EXPECT_EQ(events, (std::vector<std::string>{ShareSheet::COMPLETED, ShareSheet::CLOSED}));
}

}  // namespace

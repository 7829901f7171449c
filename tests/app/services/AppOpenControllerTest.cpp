/*
 * Checks when the app-open ad is requested and when it is shown as the app leaves and returns to
 * the foreground. The tests switch a native stage between active and inactive, run the loop to let
 * delays pass, and count load and show calls in the ad SDK's log. The controller has to be
 * initialized and loaded, then armed and listening, before a return can show an ad.
 */
#include <gtest/gtest.h>

#include "PhoneFixture.hpp"
#include "google/AppOpenController.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/services/AdSdk.hpp"

using rt::services::AdSdk;
using rt::services::Outcome;

namespace {

class AppOpenTest : public PhoneFixture {
protected:
    void SetUp() override {
        PhoneFixture::SetUp();
        native = std::make_shared<rt::NativeStage>(1080, 1920);
        getFacade().init(native);
        ctl = std::make_shared<AppOpenController>();
    }
    void TearDown() override {
        ctl.reset();
        PhoneFixture::TearDown();
    }
    // Counts requests made, whatever their outcome, so failed and unanswered loads are included.
    int loads() { return AdSdk::instance().log().count("appOpen.load"); }
    int shows() { return AdSdk::instance().log().count("appOpen.show"); }
    // As after the tuner screen's microphone grant, with an ad loaded.
    void armedWithAd() {
        // initialize() has to come first, because a load before it leaves nothing in flight. The
        // loop then runs for 1 ms so that the ad can arrive.
        ctl->initialize();
        ctl->load();
        run(1);
        ASSERT_TRUE(ctl->isLoaded());
        ctl->setHandleActivation(true);
        ctl->listenActivation(true);
    }
    void away(double ms) {
        native->setActive(false);
        run(ms);
        native->setActive(true);
    }
    std::shared_ptr<rt::NativeStage> native;
    std::shared_ptr<AppOpenController> ctl;
};

TEST_F(AppOpenTest, ReturnAfterMoreThan10sShowsTheAd100msLater) {
    struct Case {
        const char* name;
        double awayMs;
        double deactivateAgainAfterMs;  // < 0: stays
        bool shown;
    } cases[] = {{"exactly 10 s away", 10000, -1, false},
                 {"longer away", 10001, -1, true},
                 {"leaves again within the 100 ms", 20000, 50, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a stage and controller of its own. gtest also calls SetUp and TearDown
        // around the whole body, so both must tolerate being run again.
        SetUp();
        armedWithAd();
        away(c.awayMs);
        if (c.deactivateAgainAfterMs >= 0) {
            run(c.deactivateAgainAfterMs);
            native->setActive(false);
        } else {
            // Stops 1 ms short of the delay to prove the ad is not early; the run below then
            // carries it past the delay.
            run(AppOpenController::SHOW_DELAY_MS - 1);
            EXPECT_EQ(shows(), 0);
        }
        run(1000);
        EXPECT_EQ(shows(), c.shown ? 1 : 0);
        TearDown();
    }
}

TEST_F(AppOpenTest, ActivationWithoutADeactivationCountsAsLongAway) {
    armedWithAd();
    EXPECT_TRUE(ctl->isActive());
    native->setActive(true);
    run(AppOpenController::SHOW_DELAY_MS);
    EXPECT_EQ(shows(), 1);
    EXPECT_FALSE(ctl->armed());  // the show disarms; the dismissal arms again
    // The list holds weak pointers, so lock() gives an ad only while something else still owns it.
    AdSdk::instance().fullScreenAds.back().lock()->dismiss();
    EXPECT_TRUE(ctl->armed());
}

TEST_F(AppOpenTest, ReturnWhileDisarmedShowsNothingAndRestartsNoChecks) {
    armedWithAd();
    ctl->setHandleActivation(false);  // an interstitial is on screen
    native->setActive(false);
    EXPECT_FALSE(ctl->isActive());
    // Two minutes is twice the load spacing, so a check still running would have had time to send
    // another request.
    run(120000);
    const int before = loads();
    native->setActive(true);
    run(120000);
    EXPECT_EQ(shows(), 0);
    EXPECT_EQ(loads(), before);
}

TEST_F(AppOpenTest, LoadChecksRequestAtMostOncePer60s) {
    ctl->initialize();
    AdSdk::instance().script().setDefault("appOpen.load", {Outcome::Failure, 10});
    ctl->load();  // start-up's request
    ctl->load();  // start-up's load ignores the spacing
    EXPECT_EQ(loads(), 2);
    ctl->startLoading();  // checks at 0, 20, 40, 60 s: all within 60 s of the attempt
    run(AppOpenController::LOAD_SPACING_MS);
    EXPECT_EQ(loads(), 2);
    run(AppOpenController::CHECK_MS);  // 80 s
    EXPECT_EQ(loads(), 3);
    AdSdk::instance().script().setDefault("appOpen.load", {Outcome::Fill, 10});
    // The third request went out at 80 s. The check at 140 s is exactly 60 s later and still too
    // soon, so the fourth goes out at 160 s, well inside this run.
    run(3 * AppOpenController::LOAD_SPACING_MS);
    EXPECT_EQ(loads(), 4);  // loaded: no more checks
    EXPECT_TRUE(ctl->isLoaded());
}

TEST_F(AppOpenTest, RequestsFollowConsentOrientationAndNeverStayInFlight) {
    // Not created yet: a load stamps its time but leaves nothing in flight.
    ctl->load();
    EXPECT_FALSE(ctl->loading());
    ctl->initialize();
    // This request is never answered, so only the controller's own deadline can end it, which it
    // reports as one APP_OPEN_FAILED.
    AdSdk::instance().script().push("appOpen.load", {Outcome::Never, 0});
    ctl->load();
    EXPECT_TRUE(AdSdk::instance().log().last("appOpen.load")->has("npa=1"));
    EXPECT_TRUE(AdSdk::instance().log().last("appOpen.load")->has("orientation=1"));
    int failed = 0;
    ctl->addEventListener("APP_OPEN_FAILED", [&](rt::Event&) { ++failed; });
    run(AppOpenController::LOAD_DEADLINE_MS);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(ctl->loading());

    SyncModel::inst().setField("personalized", true);
    // Consent and stage size are read anew for each request: npa goes from 1 to 0 with consent,
    // and orientation from 1 to 2 once the stage is wider than tall.
    stageW = 1920, stageH = 1080;
    ctl->startLoading();
    run(AppOpenController::LOAD_SPACING_MS);
    EXPECT_EQ(loads(), 2);
    EXPECT_TRUE(AdSdk::instance().log().last("appOpen.load")->has("npa=0"));
    EXPECT_TRUE(AdSdk::instance().log().last("appOpen.load")->has("orientation=2"));
    EXPECT_TRUE(ctl->isLoaded());
}

TEST_F(AppOpenTest, AShowThatFindsNoAdLeavesItDisarmed) {
    armedWithAd();
    // The ad goes away while the controller is still armed. The show that follows disarms it, and
    // with no ad on screen there is no dismissal to arm it again.
    AdSdk::instance().fullScreenAds.back().lock()->destroy();
    native->setActive(true);
    run(AppOpenController::SHOW_DELAY_MS);
    EXPECT_FALSE(ctl->armed());
}

}  // namespace

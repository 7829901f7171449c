/*
 * Drives the AdMob mediator against a scripted ad SDK on a virtual clock, so that delays and
 * deadlines can be checked to the millisecond. A test queues the SDK's answers by call name, calls
 * the mediator, advances time with run() and then reads the SDK's call log or the events the
 * mediator sent. The mediator is a singleton that takes up its settings when it is created, so
 * tests that change ad units or SDK support reset it before using it again. An interstitial goes
 * through init, cache, load, show and close in that order, and a new request is accepted only when
 * none is in flight or loaded.
 */
#include <gtest/gtest.h>

#include "PhoneFixture.hpp"
#include "google/GADSenseEvents.hpp"
#include "google/GadsenseMessages.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/services/AdSdk.hpp"
#include "runtime/services/BringToForeground.hpp"

using rt::services::AdSdk;
using rt::services::Outcome;

namespace {

// Both accessors look up the current singleton on each call, so they remain valid after a
// resetForTests() in the middle of a test.
class AdMobTest : public PhoneFixture {
protected:
    AdSdk& sdk() { return AdSdk::instance(); }
    GADSenseAdMob& ads() { return *GADSenseAdMob::getInstance(); }
    // The mediator initialised with its platform ready and an interstitial loaded.
    void readyWithInterstitial() {
        ads().init([] {});
        run(1);
        // A failed ASSERT here returns from this helper only; the calling test carries on. The
        // run(1) on either side lets the SDK's answers, which arrive through the loop, reach the
        // mediator.
        ASSERT_TRUE(ads().cacheInterstitial(0));
        run(1);
        ASSERT_TRUE(ads().intIsLoaded());
    }
};

// The height has three steps by stage height in dp: 32 up to 400, 50 from 401 to 720, and 90 above
// that. The result is in pixels, so the last case gives 50 * 401 / 160 = 125.3, reported as 125.
TEST_F(AdMobTest, SmartBannerHeightFollowsTheStageHeightInDp) {
    struct Case {
        double dpi, stageDp;
        int px;
    } cases[] = {{160, 400, 32}, {160, 401, 50}, {160, 720, 50}, {160, 721, 90}, {401, 500, 125}};
    for (const auto& c : cases) {
        rt::Screen::setDpi(c.dpi);
        // Turns the case's dp into stage pixels at its density: 500 dp at 401 DPI is 1253.125 px.
        stageH = c.stageDp * c.dpi / 160;
        EXPECT_EQ(GADSenseAdMob::getSmartSize(), c.px) << c.stageDp << " dp at " << c.dpi;
    }
    // The record reserves it from construction on, before any banner exists.
    rt::Screen::setDpi(160);
    // 600 px at 160 DPI are 600 dp, which falls in the middle step and so reserves 50.
    stageH = 600;
    EXPECT_EQ(ads().getBannerSize()->height, 50);
    EXPECT_TRUE(ads().getBannerSize()->isBottom);
}

// Layout depends on this record, so listeners hear of a change only when the size really differs.
TEST_F(AdMobTest, BannerSizeRecordFollowsTheLoadedAdOnlyWhenItChanges) {
    listen(ads(), {GADSenseEvents::BANNER_SIZE_CHANGED});
    sdk().bannerWidthPx = 1080;
    sdk().bannerHeightPx = 150;
    ads().loadBaner();
    run(1);
    EXPECT_EQ(ads().getBannerSize()->width, 1080);
    // The record reserves 5 more than the ad's own 150.
    EXPECT_EQ(ads().getBannerSize()->height, 155);
    EXPECT_EQ(count(GADSenseEvents::BANNER_SIZE_CHANGED), 1);
    ads().loadBaner();  // same size again
    run(1);
    // A height of 0 must not overwrite the record, or the space kept for the banner would
    // collapse; 155 stays in place.
    sdk().bannerHeightPx = 0;  // an ad that reports no size
    ads().loadBaner();
    run(1);
    EXPECT_EQ(count(GADSenseEvents::BANNER_SIZE_CHANGED), 1);
    EXPECT_EQ(ads().getBannerSize()->height, 155);
    EXPECT_EQ(sdk().log().count("banner.show"), 3);  // wanted, so shown each time
    // Each new load destroys the banner before it, so three loads leave two destroyed and one
    // alive.
    EXPECT_EQ(sdk().log().count("banner.destroy"), 2);
}

TEST_F(AdMobTest, BannerUnitsRotateOnFailureAndStartOverAfterALoad) {
    getFacade().settings->adConfig->bannerID = std::vector<std::string>{"b1", "b2"};
    // The new instance picks up the two-unit list set just above.
    GADSenseAdMob::resetForTests();
    sdk().script().push("banner.load", {{Outcome::Failure, 0}, {Outcome::Failure, 0}, {Outcome::Fill, 0}});
    for (int i = 0; i < 4; ++i) {
        ads().loadBaner();
        run(1);
    }
    std::vector<std::string> units;
    for (const auto& c : sdk().log().calls("banner.setAdUnitId")) units.push_back(c.args.at(0));
    EXPECT_EQ(units, (std::vector<std::string>{"b1", "b2", "b1", "b1"}));
}

TEST_F(AdMobTest, RequestsArePersonalisedOnlyOnAStoredYes) {
    ads().init([] {});
    run(1);
    ads().loadBaner();
    ASSERT_TRUE(ads().cacheInterstitial(0));
    run(1);
    EXPECT_TRUE(sdk().log().last("banner.load")->has("npa=1"));
    EXPECT_TRUE(sdk().log().last("interstitial.load")->has("npa=1"));
    EXPECT_TRUE(sdk().log().last("interstitial.load")->has("rating=MA"));

    // The stored choice is read for each request, so a change needs no new init. The interstitial
    // already loaded was requested with npa=1 and must be shown and closed before another request
    // is accepted.
    SyncModel::inst().setField("personalized", true);
    ads().loadBaner();
    ads().showInt();
    run(5000);
    ASSERT_TRUE(ads().cacheInterstitial(0));
    run(1);
    EXPECT_TRUE(sdk().log().last("banner.load")->has("npa=0"));
    EXPECT_TRUE(sdk().log().last("interstitial.load")->has("npa=0"));
}

// Refusal is reported by the return value, and a refused call sends nothing to the SDK: the log
// ends with a single interstitial.load after four calls.
TEST_F(AdMobTest, InterstitialRequestsAreRefusedWhileOneIsInFlightOrLoaded) {
    EXPECT_FALSE(ads().cacheInterstitial(0));  // no interstitial before init
    getFacade().settings->adConfig->fullID = std::vector<std::string>{"only"};
    GADSenseAdMob::resetForTests();
    ads().init([] {});
    sdk().script().push("interstitial.load", {Outcome::Fill, 500});
    // Index 1 is out of range for a list of one unit and falls back to the first instead of
    // failing.
    EXPECT_TRUE(ads().cacheInterstitial(1));  // past the list: the first unit
    EXPECT_TRUE(ads().intIsLoading());
    EXPECT_FALSE(ads().cacheInterstitial(0));
    // The ad has now arrived, so the next refusal is due to a loaded ad and no longer to a pending
    // one.
    run(500);
    EXPECT_FALSE(ads().cacheInterstitial(0));
    EXPECT_EQ(sdk().log().count("interstitial.load"), 1);
    EXPECT_EQ(sdk().log().last("interstitial.setAdUnitId")->args.at(0), "only");
}

// INT_CLOSED follows a failed request as well, so code that waits only for the close is released
// even though nothing was shown. The order matters, and heard keeps it.
TEST_F(AdMobTest, FailedRequestSendsFailedThenClosed) {
    listen(ads(), {GadsenseMessages::INTERSTITIAL_FAILED, GADSenseEvents::INT_CLOSED});
    ads().init([] {});
    sdk().script().push("interstitial.load", {Outcome::NoFill, 10});
    ads().cacheInterstitial(0);
    run(10);
    EXPECT_EQ(heard, (std::vector<std::string>{GadsenseMessages::INTERSTITIAL_FAILED, GADSenseEvents::INT_CLOSED}));
    EXPECT_TRUE(ads().intFailed());
    EXPECT_FALSE(ads().intIsLoading());
}

TEST_F(AdMobTest, ShowsAreSpacedByMoreThan15Seconds) {
    readyWithInterstitial();
    listen(ads(), {GADSenseEvents::INT_SHOWED});
    // The user closes at 500 and the close is reported 100 ms later, so the run(1000) below leaves
    // the mediator free to load again.
    sdk().script().push("interstitial.dismiss", {Outcome::Fill, 500});
    const double shownAt = nowMs();
    EXPECT_TRUE(ads().showInt());  // right after start: last show time 0
    EXPECT_EQ(heard, std::vector<std::string>{GADSenseEvents::INT_SHOWED});
    run(1000);
    ASSERT_TRUE(ads().cacheInterstitial(0));
    // Stops exactly 15000 ms after the first show. The limit is exclusive: refused at 15000,
    // allowed at 15001. The ad is loaded by then, so only the spacing can refuse it.
    run(shownAt + 15000 - nowMs());
    EXPECT_FALSE(ads().showInt());  // exactly 15000 ms after the show
    run(1);
    EXPECT_TRUE(ads().showInt());
}

// Every way a show can end: INT_CLOSED once, 100 ms after the end, the display list
// running again and app-open ads re-armed only then.
TEST_F(AdMobTest, EveryShowEndsInExactlyOneClose) {
    // closedAt counts from the showInt() call: a dismissal at 5000 closes at 5100, a failure at 20
    // closes at 120. An unconfirmed show is ended by the SHOW_CONFIRM_MS deadline, and a
    // confirmation that arrives after it changes nothing.
    struct Case {
        const char* name;
        rt::services::Answer show, dismiss;
        double closedAt;
    } cases[] = {
        {"dismissed by the user", {Outcome::Fill, 0}, {Outcome::Fill, 5000}, 5100},
        {"failure to show", {Outcome::FailToShow, 20}, {Outcome::Never, 0}, 120},
        {"show never confirmed", {Outcome::Never, 0}, {Outcome::Never, 0}, GADSenseAdMob::SHOW_CONFIRM_MS + 100},
        {"confirmed late, then dismissed", {Outcome::Fill, 4000}, {Outcome::Fill, 1000},
         GADSenseAdMob::SHOW_CONFIRM_MS + 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new fixture by hand. GoogleTest also runs SetUp and TearDown around the
        // whole test, so both have to tolerate being run twice in a row.
        SetUp();
        // Stands in for the app's display list, which must stop while the full-screen ad covers it
        // and start again at the close.
        auto gpu = std::make_shared<rt::Stage>(1080, 1920);
        gpu->start();
        getFacade().sStage = gpu;
        readyWithInterstitial();
        listen(ads(), {GADSenseEvents::INT_CLOSED});
        sdk().script().push("interstitial.show", c.show);
        sdk().script().push("interstitial.dismiss", c.dismiss);
        const double shownAt = nowMs();
        ASSERT_TRUE(ads().showInt());
        EXPECT_FALSE(gpu->isStarted());
        EXPECT_EQ(arming->armed, std::vector<bool>{false});
        // Stopping 1 ms short and then stepping 1 ms proves the exact moment, and that nothing is
        // re-armed early.
        run(c.closedAt - 1);
        EXPECT_EQ(count(GADSenseEvents::INT_CLOSED), 0);
        EXPECT_EQ(arming->armed, std::vector<bool>{false});
        run(1);
        EXPECT_EQ(count(GADSenseEvents::INT_CLOSED), 1);
        EXPECT_DOUBLE_EQ(heardAt.back() - shownAt, c.closedAt);
        EXPECT_TRUE(gpu->isStarted());
        EXPECT_EQ(arming->armed, (std::vector<bool>{false, true}));
        EXPECT_EQ(rt::services::BringToForeground::instance().log().count("bringToFront"), 1);
        // Gives late confirmations and dismissals time to arrive; none may send a second
        // INT_CLOSED.
        run(20000);
        EXPECT_EQ(count(GADSenseEvents::INT_CLOSED), 1);
        EXPECT_FALSE(ads().intShowing());
        TearDown();
        // The event records are emptied here so that the next case counts from zero.
        heard.clear();
        heardAt.clear();
    }
}

// The second call comes while the SDK is still initialising. Only the newest callback is told, and
// neither the SDK nor the interstitial is set up twice.
TEST_F(AdMobTest, SecondInitOnlyReplacesTheCallback) {
    int first = 0, second = 0;
    sdk().script().push("initialise", {Outcome::Fill, 100});
    ads().init([&] { ++first; });
    ads().init([&] { ++second; });
    run(100);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(sdk().log().count("initialise"), 1);
    EXPECT_EQ(sdk().log().count("createInterstitial"), 1);
}

// initialized() turns true although the ready callback never comes, so a caller must not wait for
// that callback alone. Every later request is refused without a banner view being created.
TEST_F(AdMobTest, UnsupportedSdkStaysInitialisedWithoutAds) {
    sdk().setSupported(false);
    GADSenseAdMob::resetForTests();
    int ready = 0;
    ads().init([&] { ++ready; });
    ads().loadBaner();
    run(10000);
    EXPECT_TRUE(ads().initialized());
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(ads().cacheInterstitial(0));
    EXPECT_FALSE(ads().showInt());
    EXPECT_EQ(sdk().log().count("createBannerView"), 0);
}

}  // namespace

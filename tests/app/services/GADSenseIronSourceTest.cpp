/*
 * Checks the mediator for the second ad network with scripted answers and a virtual clock: banner
 * size and fallback, spacing of interstitials, the single close after each show, and the privacy
 * flags sent at init. Tests call the mediator, move time with run() and compare the network's call
 * log with the events heard. The banner size is chosen when the singleton is built, so a test that
 * changes the screen resets it first. The network's log outlives such a reset, which is why counts
 * in later parts of a test include earlier calls.
 */
#include <gtest/gtest.h>

#include "PhoneFixture.hpp"
#include "google/GADSenseEvents.hpp"
#include "google/GADSenseIronSource.hpp"
#include "google/GadsenseMessages.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/services/SecondAdNetwork.hpp"
#include "runtime/services/TrackingAuthorization.hpp"
#include "view/Sizes.hpp"

using rt::services::Outcome;
using rt::services::SecondAdNetwork;
using rt::services::TrackingAuthorization;

namespace {

class IronSourceTest : public PhoneFixture {
protected:
    // The mediator goes before the base fixture takes down what it was built on.
    void TearDown() override {
        GADSenseIronSource::resetForTests();
        PhoneFixture::TearDown();
    }
    SecondAdNetwork& net() { return SecondAdNetwork::instance(); }
    GADSenseIronSource& ads() { return *GADSenseIronSource::getInstance(); }
    // No run() is needed between init and the request, because this mediator is ready as soon as
    // init returns.
    void readyWithInterstitial() {
        ads().init([] {});
        ASSERT_TRUE(ads().cacheInterstitial());
        run(1);
        ASSERT_TRUE(ads().intLoaded());
    }
};

// Either side can qualify the screen for the large banner: a width of 728 dp or a height of 720 dp
// is enough, and 727 x 719 stays at 50.
TEST_F(IronSourceTest, BannerSizeFollowsTheScreenAndTheBorderGrowsAtOnce) {
    struct Case {
        double wDp, hDp;
        int bannerDp;
    } cases[] = {{727, 719, 50}, {728, 719, 100}, {727, 720, 100}};
    for (const auto& c : cases) {
        GADSenseIronSource::resetForTests();
        // Set between the reset and the next ads() call, which builds the instance that reads
        // these values.
        stageW = c.wDp, stageH = c.hDp;  // 160 DPI: pixels are dp
        EXPECT_EQ(ads().getBannerSize()->banSize->dpH(), c.bannerDp) << c.wDp << " x " << c.hDp;
        EXPECT_EQ(ads().getBannerSize()->height, c.bannerDp);
        EXPECT_EQ(ads().getBannerSize()->banSize->dpW(), 320);
    }
    auto gpu = std::make_shared<rt::Stage>(1080, 1920);
    getFacade().sizes = std::make_shared<Sizes>(gpu);
    getFacade().sizes->bannerBorder = 8;
    GADSenseIronSource::resetForTests();
    // Called only to build the instance: construction alone raises the border from 8 to 10, before
    // any banner is loaded.
    ads();
    EXPECT_DOUBLE_EQ(getFacade().sizes->bannerBorder, 10);
}

TEST_F(IronSourceTest, LargeBannerFallsBackOnceAfter10sAndPauseCancelsTheRetry) {
    listen(ads(), {GADSenseEvents::BANNER_SIZE_CHANGED});
    ads().init([] {});
    // A default answer instead of queued ones, so every banner load in this test fails, including
    // the retries and those after the reset.
    net().script().setDefault("banner.load", {Outcome::Failure, 0});
    ads().loadBaner();
    run(1);
    EXPECT_EQ(net().log().last("loadBanner")->args.at(0), SecondAdNetwork::LARGE);
    ASSERT_EQ(count(GADSenseEvents::BANNER_SIZE_CHANGED), 1);
    // The record already shrinks to 50 when the large banner fails, ahead of the retry that asks
    // for the small one.
    EXPECT_EQ(ads().getBannerSize()->banSize->dpH(), 50);
    // With the run(1) above this reaches 9999 ms after the load, and the next millisecond brings
    // the retry at 10000.
    run(10000 - 2);
    EXPECT_EQ(net().log().count("loadBanner"), 1);
    run(1);
    EXPECT_EQ(net().log().count("loadBanner"), 2);
    EXPECT_EQ(net().log().last("loadBanner")->args.at(0), SecondAdNetwork::BANNER);
    run(60000);  // a failing small banner is not retried
    EXPECT_EQ(net().log().count("loadBanner"), 2);

    GADSenseIronSource::resetForTests();
    ads().init([] {});
    ads().loadBaner();
    run(1);
    // The large banner has failed and its retry is pending. Without the cancellation the count
    // would reach 4; it stays at 3, the two earlier loads plus this one.
    ads().pause();
    run(60000);
    EXPECT_EQ(net().log().count("loadBanner"), 3);
}

// Two limits count from the last show, both exclusive: a new request is refused at 5000 ms and
// accepted at 5001, and a new show is refused at 10000 and accepted at 10001.
TEST_F(IronSourceTest, ShowsAndRequestsAreSpacedAfterAShow) {
    readyWithInterstitial();
    net().script().push("interstitial.dismiss", {Outcome::Fill, 100});
    const double shownAt = nowMs();
    ASSERT_TRUE(ads().showInt());
    run(shownAt + 5000 - nowMs());
    EXPECT_FALSE(ads().cacheInterstitial());
    run(1);
    EXPECT_TRUE(ads().cacheInterstitial());
    run(shownAt + 10000 - nowMs());
    EXPECT_FALSE(ads().showInt());
    run(1);
    EXPECT_TRUE(ads().showInt());
}

// The end of a show is checked as a window, not as an exact time: closedAfter is the latest moment
// allowed, and the close may come up to SHOW_CHECK_MS + 1 ms earlier, exclusive.
TEST_F(IronSourceTest, EveryShowEndsInExactlyOneClose) {
    struct Case {
        const char* name;
        rt::services::Answer show, dismiss;
        double closedAfter;  // at or before this, and only once
    } cases[] = {
        {"closed by the user", {Outcome::Fill, 0}, {Outcome::Fill, 6000}, 6100},
        {"show failed", {Outcome::FailToShow, 20}, {Outcome::Never, 0}, 20},
        {"never confirmed, closed later by the user", {Outcome::Never, 0}, {Outcome::Fill, 8000},
         GADSenseIronSource::SHOW_CONFIRM_MS + GADSenseIronSource::SHOW_CHECK_MS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        readyWithInterstitial();
        listen(ads(), {GADSenseEvents::INT_CLOSED});
        net().script().push("interstitial.show", c.show);
        net().script().push("interstitial.dismiss", c.dismiss);
        const double shownAt = nowMs();
        ASSERT_TRUE(ads().showInt());
        EXPECT_EQ(arming->armed.back(), false);
        // Long enough for the user's close at 8000 in the last case, which comes after the
        // deadline has already ended the show and must not be reported again.
        run(20000);
        // Fatal on purpose, because the lines below read heardAt[0].
        ASSERT_EQ(count(GADSenseEvents::INT_CLOSED), 1);
        EXPECT_LE(heardAt[0] - shownAt, c.closedAfter);
        EXPECT_GT(heardAt[0] - shownAt, c.closedAfter - GADSenseIronSource::SHOW_CHECK_MS - 1);
        EXPECT_EQ(arming->armed.back(), true);
        TearDown();
        heard.clear();
        heardAt.clear();
    }
}

TEST_F(IronSourceTest, InitDeclaresTrackingOnlyWhenAuthorisedAndNoDebugInRelease) {
    // Nothing is stored and tracking is not authorised, so both flags go out as 0 and the
    // do_not_sell entry is sent.
    ads().init([] {});
    EXPECT_TRUE(net().log().last("setAdvertiserTracking")->has("enabled=0"));
    EXPECT_TRUE(net().log().last("setConsent")->has("consent=0"));
    EXPECT_EQ(net().log().last("setMetaData")->args, (std::vector<std::string>{"do_not_sell", "true"}));
#ifdef NDEBUG
    EXPECT_EQ(net().log().count("setAdaptersDebug"), 0);
    EXPECT_EQ(net().log().count("validateIntegration"), 0);
#else
    EXPECT_EQ(net().log().count("validateIntegration"), 1);
#endif

    GADSenseIronSource::resetForTests();
    // Authorisation and the stored yes are set before init, which is when the flags are passed on.
    TrackingAuthorization::instance().setStatus(TrackingAuthorization::AUTHORIZED);
    SyncModel::inst().setField("personalized", true);
    int ready = 0;
    ads().init([&] { ++ready; });
    EXPECT_EQ(ready, 1);  // at once
    EXPECT_TRUE(net().log().last("setAdvertiserTracking")->has("enabled=1"));
    EXPECT_TRUE(net().log().last("setConsent")->has("consent=1"));
    // Still the one entry from the first init: with consent given, do_not_sell is not sent again.
    EXPECT_EQ(net().log().count("setMetaData"), 1);
}

}  // namespace

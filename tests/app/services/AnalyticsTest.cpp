/*
 * Checks when screen views reach analytics: only after set-up, and only while the "personalized"
 * field of the sync model grants consent. FirebaseCore is driven directly or through the ad
 * platform's init, and the results are read from the events and call log of the Analytics
 * singleton. The last test checks at compile time which build types have the test user property.
 */
#include <gtest/gtest.h>

#include "PhoneFixture.hpp"
#include "runtime/services/AdSdk.hpp"
#include "runtime/services/Analytics.hpp"

using rt::services::Analytics;
using rt::services::Outcome;

namespace {

class AnalyticsTest : public PhoneFixture {
protected:
    std::vector<std::string> screenNames() {
        std::vector<std::string> out;
        // at() throws when the parameter is absent, so a screen view without a name fails the test
        // instead of being skipped.
        for (const auto& e : Analytics::instance().events)
            if (e.name == "screen_view") out.push_back(e.params.at("screen_name"));
        return out;
    }
    void screens() {
        for (const char* name : {"screeens::IconsScreen", "screeens.tunerScreen::TunnerScreen"})
            FirebaseCore::inst().setCurrentScreen(name);
    }
};

TEST_F(AnalyticsTest, ScreenViewsCarryTheQualifiedClassNameOnceSetUpWithConsent) {
    screens();  // before set-up: nothing
    SyncModel::inst().setField("personalized", true);
    FirebaseCore::inst().setup();
    EXPECT_TRUE(FirebaseCore::inst().success());
    screens();
    EXPECT_EQ(screenNames(), (std::vector<std::string>{"Screen Name: screeens::IconsScreen",
                                                       "Screen Name: screeens.tunerScreen::TunnerScreen"}));
}

// Set-up without consent makes no collection call at all. Granting consent later is enough to
// start logging without a second setup(), and withdrawing it stops the next screen, so only "a" is
// recorded.
TEST_F(AnalyticsTest, NothingIsCollectedWithoutConsentAndCollectionFollowsItsChanges) {
    FirebaseCore::inst().setup();
    EXPECT_FALSE(FirebaseCore::inst().success());
    EXPECT_EQ(Analytics::instance().log().count("setCollectionEnabled"), 0);
    screens();
    EXPECT_EQ(Analytics::instance().log().count("logEvent"), 0);

    SyncModel::inst().setField("personalized", true);  // the user agreed in "Privacy Control"
    FirebaseCore::inst().setCurrentScreen("a");
    SyncModel::inst().setField("personalized", false);  // and later refused
    FirebaseCore::inst().setCurrentScreen("b");
    EXPECT_EQ(screenNames(), std::vector<std::string>{"Screen Name: a"});
    EXPECT_FALSE(Analytics::instance().collectionEnabled());
    EXPECT_EQ(Analytics::instance().log().count("logEvent"), 1);
}

TEST_F(AnalyticsTest, FailingToEnableCollectionLeavesItOff) {
    SyncModel::inst().setField("personalized", true);
    // Only the enabling step is scripted to fail. The single initialiseApp call shows that set-up
    // got that far, so success() is false because of the later step.
    Analytics::instance().script().push("enableCollection", {Outcome::Failure, 0});
    FirebaseCore::inst().setup();
    EXPECT_FALSE(FirebaseCore::inst().success());
    EXPECT_EQ(Analytics::instance().log().count("initialiseApp"), 1);
}

TEST_F(AnalyticsTest, TheAdPlatformSetsAnalyticsUpOnAndroidOnly) {
    SyncModel::inst().setField("personalized", true);
    GADSenseAdMob::getInstance()->init([] {});
    run(1);
    EXPECT_TRUE(FirebaseCore::inst().success());

    // The second half repeats the start-up on another platform. The singletons are reset first, so
    // that the success and the logged calls of the first half cannot count here.
    FirebaseCore::resetForTests();
    GADSenseAdMob::resetForTests();
    rt::services::resetStandIns();
    Utils::setPlatform("IOS 17.0", "iPhone OS");
    GADSenseAdMob::getInstance()->init([] {});
    run(1);
    EXPECT_FALSE(FirebaseCore::inst().success());
    EXPECT_EQ(Analytics::instance().log().count("initialiseApp"), 0);
}

}  // namespace

namespace {
// The check has to be a template: for a dependent type a missing member makes the requires
// expression false, while outside a template it would be a compile error.
template <class T>
constexpr bool hasTestUserProperty = requires(T& t) { t.setUserProperty(); };

TEST(AnalyticsBuild, TheTestUserPropertyIsNotInReleaseBuilds) {
#ifdef NDEBUG
    EXPECT_FALSE(hasTestUserProperty<FirebaseCore>);
#else
    EXPECT_TRUE(hasTestUserProperty<FirebaseCore>);
#endif
}
}  // namespace

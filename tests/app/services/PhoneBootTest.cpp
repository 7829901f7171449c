// The whole app started as an Android phone over the stand-ins: the consent form on the
// first start, a refusal, and from then on only non-personalised ad requests; the test
// banner under the home screen and the interstitial between screens.
#include <gtest/gtest.h>

#include "google/FirebaseCore.hpp"
#include "google/IAppOpenController.hpp"
#include "google/IGADSense.hpp"
#include "google/share/ShareController.hpp"
#include "main/SyncModel.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/services/AdSdk.hpp"
#include "runtime/services/Analytics.hpp"
#include "runtime/services/ConsentPlatform.hpp"
#include "runtime/services/ShareSheet.hpp"
#include "screeens/SettingsScreen.hpp"
#include "screeens/chords/ShareButton.hpp"
#include "support/AppHarness.hpp"

using rt::services::AdSdk;
using rt::services::ConsentPlatform;

namespace {

std::shared_ptr<rt::DisplayObjectContainer> picture(AppHarness& app, const std::string& name) {
    return std::dynamic_pointer_cast<rt::DisplayObjectContainer>(app.display().nativeStage().getChildByName(name));
}

// A failed ASSERT ends this helper without a tap but does not stop the calling test, which then
// fails at its own next check.
void tapButton(AppHarness& app, const std::string& pictureName, const std::string& button) {
    auto p = picture(app, pictureName);
    ASSERT_TRUE(p) << pictureName;
    auto b = p->getChildByName(button);
    ASSERT_TRUE(b) << button;
    app.tap(*b);
}

// Runs `ms` of app time, closing each test interstitial as a user would.
void runClosingAds(AppHarness& app, double ms) {
    // Time moves in slices of 250 ms, so an interstitial stays open for at most about one slice
    // before it is closed, and the total may overshoot ms by part of a slice.
    const double until = app.now() + ms;
    while (app.now() < until) {
        app.run(250);
        if (picture(app, "testAd.interstitial")) tapButton(app, "testAd.interstitial", "close");
    }
}

// First start as a phone up to the home screen: the user refuses consent on the form and
// accepts the privacy notice.
void bootRefusing(AppHarness& app) {
    while (!ConsentPlatform::instance().isFormOnScreen() && app.now() < 10000) app.run(50);
    // The wait above gives up at 10000 ms, so reaching this line does not yet mean that the form
    // is there.
    ASSERT_TRUE(ConsentPlatform::instance().isFormOnScreen());
    tapButton(app, "testConsentForm", "refuse");
    app.bootToNotice();
    app.tap(*app.main().privacyScreen()->continueButton());
    // Leaving the notice is a screen change and may bring up an interstitial, which has to be
    // closed before the home screen can be used.
    runClosingAds(app, 2000);
    ASSERT_EQ(app.activeScreenId(), "IconsScreen");
}

// Follows one refusal through the whole app: the stored answer, the banner, the interstitials, the
// app-open requests and analytics.
TEST(PhoneBoot, ConsentRefusedThenEveryAdRequestIsNonPersonalised) {
    AppHarness app(AppHarness::Options{.storage = "phone-boot", .platform = "android"});
    while (!ConsentPlatform::instance().isFormOnScreen() && app.now() < 10000) app.run(50);
    ASSERT_TRUE(ConsentPlatform::instance().isFormOnScreen());
    app.run(100);
    app.shoot("phone-consent-form");
    tapButton(app, "testConsentForm", "refuse");
    EXPECT_FALSE(picture(app, "testConsentForm"));
    // The refusal is stored as soon as the button is tapped, without the loop having to run
    // further.
    EXPECT_FALSE(SyncModel::inst().getField("personalized").asBool());

    app.bootToNotice();
    app.tap(*app.main().privacyScreen()->continueButton());
    app.run(500);
    // The first screen change offers the interstitial cached during start-up.
    ASSERT_TRUE(picture(app, "testAd.interstitial"));
    // The ad covers the app between two screens, so the home screen is checked only after this
    // close.
    tapButton(app, "testAd.interstitial", "close");
    app.run(2000);
    EXPECT_EQ(app.activeScreenId(), "IconsScreen");
    auto banner = picture(app, "testAd.banner");
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->visible());
    // A phone reserves room for the banner; the desktop start at the end of the file expects 0
    // from the same call.
    EXPECT_GT(app.facade().gAdsense()->getBannerSize()->height, 0);
    app.shoot("phone-home-banner");

    // The home screen's share button opens the system sheet with the fixed text and link.
    auto home = std::dynamic_pointer_cast<IconsScreen>(app.root().screenFor("IconsScreen"));
    ASSERT_TRUE(home && home->shareButton());
    app.tap(*home->shareButton());
    // Fatal, because shares[0] is read next.
    ASSERT_EQ(rt::services::ShareSheet::instance().shares.size(), 1u);
    EXPECT_EQ(rt::services::ShareSheet::instance().shares[0].text, ShareController::TEXT);
    EXPECT_EQ(rt::services::ShareSheet::instance().shares[0].url, app.facade().settings->adConfig->appURL);
    tapButton(app, "testShareSheet", "cancel");
    EXPECT_FALSE(picture(app, "testShareSheet"));

    // Tuner and back: more interstitials and app-open requests, all non-personalised.
    app.open("Tuner");
    app.back();
    // Two minutes leave time for further requests beyond those of the start-up.
    app.run(120000);
    int requests = 0;
    for (const auto& c : AdSdk::instance().log().calls()) {
        // Only the load calls carry the npa flag; other logged calls, such as shows, are skipped.
        if (c.call != "banner.load" && c.call != "interstitial.load" && c.call != "appOpen.load") continue;
        ++requests;
        EXPECT_TRUE(c.has("npa=1")) << c.call << " at " << c.timeMs;
    }
    // These minimums keep the loop above from passing on an empty log.
    EXPECT_GE(AdSdk::instance().log().count("interstitial.load"), 2);
    EXPECT_GE(AdSdk::instance().log().count("appOpen.load"), 1);
    EXPECT_GE(requests, 4);
    // Without consent analytics collects nothing.
    EXPECT_FALSE(FirebaseCore::inst().success());
    // The refusal covers analytics as well, so not even the screen changes made so far are
    // recorded.
    EXPECT_TRUE(rt::services::Analytics::instance().events.empty());
}

// Goes from a refusal to a yes within one run, showing that the new answer takes effect without a
// restart.
TEST(PhoneBoot, PrivacyControlAsksAgainAndAYesMakesTheNextRequestsPersonalised) {
    AppHarness app(AppHarness::Options{.storage = "phone-privacy-control", .platform = "android"});
    bootRefusing(app);
    app.open("Settings");
    // Clears an interstitial that the change to Settings may have opened, since it would lie over
    // the link tapped below.
    runClosingAds(app, 1000);
    auto settings = app.activeAs<SettingsScreen>();
    ASSERT_TRUE(settings);
    app.tap(*settings->privacyControlLink());
    app.run(1000);
    ASSERT_TRUE(ConsentPlatform::instance().isFormOnScreen());  // forced, although obtained
    tapButton(app, "testConsentForm", "consent");
    EXPECT_TRUE(SyncModel::inst().getField("personalized").asBool());
    // Marks the border between the two answers. Requests logged earlier rightly carry npa=1 and
    // are skipped in the loop.
    const double answeredAt = app.now();
    app.back();
    // Long enough for at least one new interstitial request after the yes, which the count of
    // after then demands.
    runClosingAds(app, 200000);
    int after = 0;
    for (const auto& c : AdSdk::instance().log().calls("interstitial.load")) {
        if (c.timeMs < answeredAt) continue;
        ++after;
        EXPECT_TRUE(c.has("npa=0")) << c.timeMs;
    }
    EXPECT_GE(after, 1);
    // Analytics follows the yes: the return home is the first screen view it reports.
    const auto& events = rt::services::Analytics::instance().events;
    // Fatal, because events[0] is read below. Its time also proves that nothing was recorded
    // before the yes: the first event is not older than the answer.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].name, "screen_view");
    EXPECT_EQ(events[0].params.at("screen_name"), "Screen Name: screeens::IconsScreen");
    EXPECT_GE(events[0].timeMs, answeredAt);
}

// Separates the two conditions for the app-open ad: an absence of more than 10 s, and a short
// delay after the return.
TEST(PhoneBoot, AReturnAfterMoreThan10sShowsTheAppOpenAd) {
    AppHarness app(AppHarness::Options{.storage = "phone-app-open", .platform = "android"});
    bootRefusing(app);
    // As the tuner screen does once the microphone is granted.
    auto appOpen = app.facade().appOpen();
    appOpen->setHandleActivation(true);
    appOpen->listenActivation(true);
    app.run(2000);
    // An ad has to be loaded before the app goes to the background, or the return would have
    // nothing to show.
    ASSERT_TRUE(appOpen->isLoaded());
    auto& native = app.display().nativeStage();
    native.setActive(false);
    // One millisecond over the 10 s limit.
    app.run(10001);
    native.setActive(true);
    app.run(50);
    EXPECT_FALSE(picture(app, "testAd.appOpen"));  // 100 ms after the return
    // Brings the time since the return to 150 ms, past the 100 ms delay; at 50 ms the ad was still
    // absent.
    app.run(100);
    ASSERT_TRUE(picture(app, "testAd.appOpen")) << AdSdk::instance().log().text();
    app.shoot("phone-app-open");
    tapButton(app, "testAd.appOpen", "close");
    EXPECT_FALSE(picture(app, "testAd.appOpen"));
    // The refusal made at boot applies to app-open requests too.
    EXPECT_TRUE(AdSdk::instance().log().last("appOpen.load")->has("npa=1"));
}

// Two starts share one storage name, as two launches on the same device would.
TEST(PhoneBoot, TheNextStartRemembersTheRefusalWithoutAskingAgain) {
    {
        // The inner scope ends the first app completely before the second one opens the same
        // storage.
        AppHarness first(AppHarness::Options{.storage = "phone-restart", .platform = "android"});
        bootRefusing(first);
    }
    // Without keepStorage the second start would not be a continuation of the first, and the form
    // would be due again.
    AppHarness app(AppHarness::Options{.storage = "phone-restart", .keepStorage = true, .platform = "android"});
    app.bootToNotice();
    EXPECT_EQ(ConsentPlatform::instance().log().count("showForm"), 0);
    // Not only the form is skipped: the platform is not even asked for an update, because the
    // earlier answer still holds.
    EXPECT_EQ(ConsentPlatform::instance().log().count("requestInfoUpdate"), 0);
    app.tap(*app.main().privacyScreen()->continueButton());
    runClosingAds(app, 5000);
    // Guarantees a logged call before last() is dereferenced below.
    ASSERT_GE(AdSdk::instance().log().count("banner.load"), 1);
    EXPECT_TRUE(AdSdk::instance().log().last("banner.load")->has("npa=1"));
    EXPECT_TRUE(AdSdk::instance().log().last("interstitial.load")->has("npa=1"));
}

TEST(PhoneBoot, WhereConsentIsNotRequiredAdsArePersonalisedAndAnalyticsCollects) {
    // The status is set in the beforeStart hook because the app consults it while starting;
    // setting it after construction would come too late.
    AppHarness app(AppHarness::Options{.storage = "phone-not-required", .platform = "android", .beforeStart = [] {
        ConsentPlatform::instance().setStatus(ConsentPlatform::NOT_REQUIRED);
    }});
    app.bootToNotice();
    app.tap(*app.main().privacyScreen()->continueButton());
    runClosingAds(app, 5000);
    ASSERT_EQ(app.activeScreenId(), "IconsScreen");
    EXPECT_EQ(ConsentPlatform::instance().log().count("showForm"), 0);
    // Personalisation rests here on the platform's status alone. No yes is written on the user's
    // behalf, so a later real answer can still be told apart from this state.
    EXPECT_FALSE(SyncModel::inst().hasField("personalized"));
    int requests = 0;
    for (const auto& c : AdSdk::instance().log().calls()) {
        if (c.call != "banner.load" && c.call != "interstitial.load" && c.call != "appOpen.load") continue;
        ++requests;
        EXPECT_TRUE(c.has("npa=0")) << c.call << " at " << c.timeMs;
    }
    // Fewer than in the refusal test, because this run stays on the home screen for about 5 s and
    // opens no further screens.
    EXPECT_GE(requests, 2);
    EXPECT_TRUE(FirebaseCore::inst().success());
    EXPECT_FALSE(rt::services::Analytics::instance().events.empty());
}

// Default options start the app as a desktop program. Ads and consent must be absent altogether,
// so the logs are checked for having no calls at all, not just for no pictures on screen.
TEST(PhoneBoot, DesktopShowsNoAdsAndAsksNoConsent) {
    AppHarness app;
    app.bootToHome();
    app.run(5000);
    EXPECT_FALSE(picture(app, "testAd.banner"));
    EXPECT_EQ(AdSdk::instance().log().calls().size(), 0u);
    EXPECT_EQ(ConsentPlatform::instance().log().calls().size(), 0u);
    // The facade still provides a mediator here, so layout code can ask for the banner size
    // without a platform check and reserves nothing.
    EXPECT_EQ(app.facade().gAdsense()->getBannerSize()->height, 0);
}

}  // namespace

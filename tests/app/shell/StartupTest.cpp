// The app booted from nothing: loading bar and tips, privacy notice, the hand-over to the
// root view, the banner request, and the roads when the ads or the bundle misbehave.
#include <gtest/gtest.h>

#include "MainEvents.hpp"
#include "google/IConsentWindow.hpp"
#include "main/FacadeInit.hpp"
#include "main/LoadingScreen.hpp"
#include "main/MotivationTips.hpp"
#include "main/SyncModel.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/platform/Platform.hpp"
#include "runtime/storage/LocalObject.hpp"
#include "support/AppHarness.hpp"
#include "support/ScriptedApp.hpp"

TEST(Startup, LoadingBarRunsItsTwoPhasesAndThenGivesWayToTheNotice) {
    AppHarness app;
    app.runUntil(60);
    auto loading = app.main().loadingScreen();
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->percent(), 0);
    // The ad start (do-nothing services) comes about 0.5 s in: consent at once after the
    // bundle, then 300 + 100 ms. From there the bar runs to 100 % in 5 s.
    app.runUntil(400);
    double early = loading->percent();
    EXPECT_GT(early, 0.02);
    EXPECT_LT(early, 0.05);
    app.runUntil(3000);
    double mid = loading->percent();
    EXPECT_NEAR(mid, 0.05 + 0.95 * (3000 - 570) / 5000.0, 0.03);
    app.shoot("startup_loading");
    EXPECT_FALSE(app.main().privacyScreen());
    app.runUntil(5400);
    EXPECT_TRUE(app.main().loadingScreen());
    EXPECT_FALSE(app.main().privacyScreen());
    app.runUntil(5800);
    EXPECT_FALSE(app.main().loadingScreen());  // destroyed once full
    ASSERT_TRUE(app.main().privacyScreen());
    EXPECT_FALSE(loading->parent());
    EXPECT_TRUE(loading->tips()->disposed());
}

TEST(Startup, TipsFadeInStayThreeSecondsFadeOutAndStopWithTheScreen) {
    AppHarness app;
    app.runUntil(75);
    auto tips = app.main().loadingScreen()->tips();
    auto field = tips->field();
    EXPECT_FALSE(field->text().empty());
    EXPECT_LT(field->alpha(), 0.2);
    app.runUntil(620);
    EXPECT_GT(field->alpha(), 0.95);
    app.runUntil(3500);
    EXPECT_EQ(field->alpha(), 1);  // still fully shown
    app.runUntil(3900);
    EXPECT_LT(field->alpha(), 0.5);  // fading out after 3 s
    app.runUntil(4200);
    EXPECT_LT(field->alpha(), 0.9);  // the next tip fading in
    app.runUntil(4700);
    EXPECT_GT(field->alpha(), 0.95);
    app.bootToNotice();
    std::string last = field->text();
    double alpha = field->alpha();
    app.run(8000);
    EXPECT_EQ(field->text(), last);  // no tip after the screen went
    EXPECT_EQ(field->alpha(), alpha);
}

TEST(Startup, LoadingCompleteOnlyOnceAfterAgreementAndTheBannerOneSecondLater) {
    ScriptedApp s;
    auto& app = *s.h;
    int completes = 0;
    app.runUntil(45);  // the facade exists from the set-up step
    app.facade().addEventListener(MainEvents::LOADING_COMPLETE, [&](rt::Event&) { ++completes; });
    app.bootToNotice();
    app.run(5000);
    EXPECT_EQ(completes, 0);  // the notice waits for the user
    EXPECT_FALSE(app.facade().settings->loadingComplete);
    EXPECT_FALSE(app.facade().settings->userData.isAgreed());
    app.shoot("startup_notice");
    auto notice = app.main().privacyScreen();
    app.tap(*notice->linkButton());  // the full policy, as often as the user likes
    app.tap(*notice->linkButton());
    EXPECT_EQ(rt::Platform::openedURLs(), std::vector<std::string>(2, app.facade().settings->appPrivacy));
    EXPECT_EQ(completes, 0);
    app.tap(*notice->continueButton());
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(notice->parent());
    EXPECT_TRUE(app.facade().settings->loadingComplete);
    EXPECT_TRUE(app.facade().settings->userData.isAgreed());
    double agreed = app.now() - 100 + 60;  // the tap's release
    EXPECT_EQ(s.ads->count("loadBaner"), 0);
    app.runUntil(agreed + 990);
    EXPECT_EQ(s.ads->count("loadBaner"), 0);
    app.runUntil(agreed + 1020);
    EXPECT_EQ(s.ads->count("loadBaner"), 1);
    app.run(30000);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(s.ads->count("loadBaner"), 1);
    EXPECT_TRUE(app.root().visible());
    EXPECT_EQ(app.activeScreenId(), "IconsScreen");
}

TEST(Startup, FirstCachedInterstitialRetimesTheRestOfTheBar) {
    ScriptedApp s;
    auto& app = *s.h;
    while (s.ads->count("init") == 0 && app.now() < 2000) app.run(5);
    ASSERT_EQ(s.ads->count("init"), 1);
    double adStart = app.now();
    app.run(1000);  // cached 1 s after the ad start: full 3 s later, not 5 s after the start
    s.ads->dispatchEvent(GadsenseMessages::INTERSTITIAL_CACHED);
    EXPECT_EQ(s.appOpen->loads, 1);
    s.ads->dispatchEvent(GadsenseMessages::INTERSTITIAL_CACHED);  // only the first counts
    EXPECT_EQ(s.appOpen->loads, 1);
    app.runUntil(adStart + 3900);
    EXPECT_FALSE(app.main().privacyScreen());
    app.runUntil(adStart + 4100);
    EXPECT_TRUE(app.main().privacyScreen());
}

TEST(Startup, PlatformReadyCallbackAsksThePacingForAnInterstitial) {
    ScriptedApp s;
    auto& app = *s.h;
    app.run(2000);
    ASSERT_TRUE(s.ads->platformReady);
    s.ads->platformReady();
    EXPECT_EQ(s.ads->requests, std::vector<int>{1});  // no screen yet: the second unit
}

TEST(Startup, WithoutTheAnimationBundleStartUpStillReachesHome) {
    Main::overrideBundleForTests({'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'}, true);
    testing::internal::CaptureStderr();
    {
        AppHarness app;
        app.bootToHome();
        EXPECT_FALSE(app.main().bundleConverted());
        EXPECT_FALSE(app.facade().animBundle);
        EXPECT_TRUE(app.root().initialized);
    }
    std::string err = testing::internal::GetCapturedStderr();
    Main::overrideBundleForTests({}, false);
    EXPECT_NE(err.find("animation bundle did not convert"), std::string::npos) << err;
}

TEST(Startup, EachStartShowsTheNoticeAndKeepsTheAgreement) {
    {
        AppHarness app(AppHarness::Options{.storage = "notice-twice"});
        app.bootToHome();
    }
    AppHarness again(AppHarness::Options{.storage = "notice-twice", .keepStorage = true});
    again.bootToNotice();
    EXPECT_TRUE(again.facade().settings->userData.isAgreed());  // stored by the first run
    EXPECT_TRUE(again.main().privacyScreen());
}

TEST(Startup, TallScreensLockTheirOrientation) {
    struct Case {
        int w, h;
        int locks;
    } cases[] = {{1080, 2340, 2}, {2340, 1080, 1}, {720, 1280, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        AppHarness app(AppHarness::Options{.storage = "orientation", .stageWidth = c.w, .stageHeight = c.h});
        app.run(1);
        int atCreation = rt::Platform::orientationLocks();
        app.run(100);
        EXPECT_EQ(rt::Platform::orientationLocks(), c.locks);
        EXPECT_EQ(atCreation, c.w == 1080 ? 1 : 0);
    }
}

TEST(Startup, ConsentFormHoldsTheBarAndASecondCompletionStartsNothing) {
    struct Consent : IConsentWindow {
        std::function<void()> done;
        void ump_loadForm(bool) override {}
        void requestConscentWindow(std::function<void()> d, bool) override { done = std::move(d); }
        void init() override {}
        bool consentRequired() override { return true; }
        void ump_reset() override {}
    };
    auto consent = std::make_shared<Consent>();
    auto ads = std::make_shared<ScriptedAds>();
    AppHarness::Options o;
    o.beforeStart = [=] {
        FacadeInit::overrideForTests = [=](ServiceSet& s) {
            s.consent = consent;
            s.ads = ads;
        };
    };
    AppHarness app(o);
    app.run(6000);
    ASSERT_TRUE(consent->done);  // the form is open: the bar stops at the first phase's end
    EXPECT_EQ(app.main().loadingScreen()->percent(), 0.5);
    app.run(3000);
    EXPECT_EQ(app.main().loadingScreen()->percent(), 0.5);
    EXPECT_EQ(ads->count("init"), 0);
    consent->done();
    consent->done();
    app.run(1000);
    EXPECT_EQ(ads->count("init"), 1);
    app.bootToNotice();
    ads->dispatchEvent(GadsenseMessages::INTERSTITIAL_CACHED);  // too late to matter
    EXPECT_TRUE(app.main().privacyScreen());
    FacadeInit::overrideForTests = nullptr;
}

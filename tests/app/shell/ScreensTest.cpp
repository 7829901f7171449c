// The root view and its screens in the booted app: home's buttons, the back key, the
// settings screen and what it stores, the pause overlay and keep-awake, the banner strip
// and the change of screen that waits for an interstitial.
#include <SDL.h>
#include <gtest/gtest.h>

#include "MainEvents.hpp"
#include "controllers/MyUpdater.hpp"
#include "google/GADSenseEvents.hpp"
#include "google/IConsentWindow.hpp"
#include "main/FacadeInit.hpp"
#include "main/SyncModel.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/controls/List.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/platform/Platform.hpp"
#include "screeens/EmptyScreen.hpp"
#include "screeens/MyTabNavigator.hpp"
#include "screeens/SettingsScreen.hpp"
#include "screeens/chords/ShareButton.hpp"
#include "support/AppHarness.hpp"
#include "support/ScriptedApp.hpp"
#include "view/MyPickerList.hpp"
#include "view/PausingScreen.hpp"
#include "view/Sizes.hpp"

// back() returns whether the app used the key, so the loop expects true from each of the four
// screens and the call after it, made on home, expects false. currScreen is read straight after
// open(), while the active screen is asked for only once the change back has had its time.
TEST(HomeScreen, FourButtonsOpenTheirScreensAndBackLeadsHome) {
    AppHarness app;
    app.bootToHome();
    app.shoot("home");
    for (const char* id : {"Metronome", "Settings", "Tuner", "Chords"}) {
        SCOPED_TRACE(id);
        app.open(id);
        EXPECT_EQ(app.facade().currScreen, id);
        EXPECT_TRUE(app.back());  // the app takes the key
        // The way back is a change of screen that runs on app time; without these 400 ms the
        // active screen could still be the one being left.
        app.run(400);
        EXPECT_EQ(app.activeScreenId(), "IconsScreen");
    }
    EXPECT_FALSE(app.back());  // on home the system acts
    EXPECT_EQ(app.activeScreenId(), "IconsScreen");
}

// With a tab width T of 144 the share button comes out at 0.35 x 144 = 50.4 wide and sits at x =
// 0.5 x 144 = 72. The icon widths get a tolerance of one pixel, the share button's position almost
// none.
TEST(HomeScreen, ButtonsAreSizedFromTheTabWidthAndBuiltOnce) {
    AppHarness app;
    app.bootToHome();
    double T = app.facade().sizes->tabWidth;
    EXPECT_DOUBLE_EQ(T, 144);  // 720 x 1280 at 320 DPI
    auto home = std::dynamic_pointer_cast<IconsScreen>(app.root().screenFor("IconsScreen"));
    ASSERT_EQ(home->buttons().size(), 4u);
    // Kept so that the comparison at the end is one of identity: a home screen that rebuilt its
    // buttons on return would give an equal-looking button at another address.
    auto first = home->buttons()[0];
    EXPECT_NEAR(first->width(), T, 1);
    EXPECT_NEAR(home->shareButton()->width(), 0.35 * T, 1);
    EXPECT_NEAR(home->shareButton()->x(), 0.5 * T, 0.01);
    app.open("Tuner");
    app.back();
    app.run(400);
    EXPECT_EQ(home->buttons()[0], first);  // the same buttons come back
}

// Two harnesses share one storage name. The first lives in its own block so that it is torn down
// before the second starts, and the second passes keepStorage to find what the first one left
// there.
TEST(SettingsScreenTest, NotationChoicesAreStoredAndRestoredAfterARestart) {
    {
        AppHarness app(AppHarness::Options{.storage = "settings-restart"});
        app.bootToHome();
        // Counts the notices of both pickers: 0 after the screen is built, then one for the
        // letters and one for the bends, 2 in all.
        int notices = 0;
        app.facade().addEventListener(SettingsVO::NOTATION_CHANGED, [&](rt::Event&) { ++notices; });
        app.open("Settings");
        EXPECT_EQ(notices, 0);  // building the pickers stores nothing
        auto settings = app.activeAs<SettingsScreen>();
        ASSERT_TRUE(settings && settings->initialized);
        app.shoot("settings");
        // Open the letter picker and choose the second row.
        app.tap(*settings->lettersPicker());
        // The list opens over app time, so its rows are looked up only after this run; the same
        // wait comes before the back key is tried on the bends list below.
        app.run(300);
        ASSERT_TRUE(settings->lettersPicker()->isOpen());
        app.shoot("settings_picker");
        // Rows count from 0, so index 1 is the second one. The text it stores, "A H C D E F G", is
        // what the settings return here and again after the restart.
        auto row = settings->lettersPicker()->list()->rendererFor(1);
        ASSERT_TRUE(row);
        app.tap(*row);
        app.run(300);
        EXPECT_EQ(app.facade().settings->guitarNotationLetters(), "A H C D E F G");
        // A selection made in code is stored and announced just like a tapped one. That is why a
        // picker filled from the settings must not count as a choice, which the check for 0
        // notices above guards.
        settings->bendsPicker()->setSelectedIndex(1);
        EXPECT_EQ(app.facade().settings->guitarNotationBends(), "flat(\u266D)");
        EXPECT_EQ(notices, 2);
        // With a list open the back key closes only the list.
        settings->bendsPicker()->openList();
        app.run(300);
        // The key counts as used although the screen stays: an open list comes before leaving the
        // screen, and only the next back() leads home.
        EXPECT_TRUE(app.back());
        EXPECT_FALSE(settings->bendsPicker()->isOpen());
        EXPECT_EQ(app.activeScreenId(), "Settings");
        // Leaving and coming back builds a new screen that starts from the settings.
        app.back();
        app.run(400);
        app.open("Settings");
        auto again = app.activeAs<SettingsScreen>();
        // The earlier screen is compared by pointer, so a cached one would fail here; the index
        // check after it shows that the new screen took its selection from the settings and not
        // from the old pickers.
        EXPECT_NE(again, settings);
        EXPECT_EQ(again->lettersPicker()->selectedIndex(), 1);
    }
    AppHarness restarted(AppHarness::Options{.storage = "settings-restart", .keepStorage = true});
    restarted.bootToHome();
    EXPECT_EQ(restarted.facade().settings->guitarNotationLetters(), "A H C D E F G");
    EXPECT_EQ(restarted.facade().settings->guitarNotationBends(), "flat(\u266D)");
    restarted.open("Settings");
    auto s = restarted.activeAs<SettingsScreen>();
    // The settings hold the notation as text, so the pickers have to find the row that matches it;
    // index 1 in both shows that stored text and row still agree after a restart.
    EXPECT_EQ(s->lettersPicker()->selectedIndex(), 1);
    EXPECT_EQ(s->bendsPicker()->selectedIndex(), 1);
}

// A consent service of the test's own replaces the app's and notes the force flag of each request.
// The list is compared whole with {true}, so a request made during the start would fail the test
// as well.
TEST(SettingsScreenTest, LinksOpenThePolicyPageAndReopenTheConsentForm) {
    struct Consent : IConsentWindow {
        std::vector<bool> forced;
        void ump_loadForm(bool) override {}
        void requestConscentWindow(std::function<void()> done, bool force) override {
            forced.push_back(force);
            // Answers at once, so that a caller waiting for the form to close is not held up.
            if (done) done();
        }
        void init() override {}
        bool consentRequired() override { return false; }
        void ump_reset() override {}
    };
    auto consent = std::make_shared<Consent>();
    AppHarness::Options o;
    // The override has to be in place before the app builds its services, hence beforeStart. The
    // consent object is captured by value at both levels, so the test and the app share one object
    // and the test can read it afterwards.
    o.beforeStart = [consent] { FacadeInit::overrideForTests = [consent](ServiceSet& s) { s.consent = consent; }; };
    AppHarness app(o);
    app.bootToHome();
    app.open("Settings");
    auto settings = app.activeAs<SettingsScreen>();
    app.tap(*settings->privacyPolicyLink());
    // An assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(rt::Platform::openedURLs().size(), 1u);
    EXPECT_EQ(rt::Platform::openedURLs()[0], app.facade().settings->appPrivacy);
    app.tap(*settings->privacyControlLink());
    EXPECT_EQ(consent->forced, std::vector<bool>{true});
    // The override is a static and would otherwise hand this consent object to the apps of later
    // tests.
    FacadeInit::overrideForTests = nullptr;
}

// Activation is switched on the native stage by hand, and the effects are checked directly after
// each switch without running the loop, so they must happen within the setActive() call itself.
TEST(RootView, PauseOverlayFollowsDeactivateAndActivate) {
    ScriptedApp s;
    auto& app = *s.h;
    app.bootToNotice();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());  // not held off before the app asks
    app.tap(*app.main().privacyScreen()->continueButton());
    app.run(400);
    EXPECT_TRUE(app.root().pauseOverlay());
    EXPECT_FALSE(app.root().pauseOverlay()->visible());
    auto& native = app.display().nativeStage();
    // Three levels are checked: the mode the app asked for, whether the platform layer is holding
    // the saver off, and SDL's own state. While the app is inactive only the last two are checked.
    EXPECT_EQ(rt::Platform::systemIdleMode(), rt::Platform::IdleMode::KeepAwake);
    EXPECT_TRUE(rt::Platform::screenSaverHeldOff());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());  // SDL's switch itself
    native.setActive(false);
    EXPECT_FALSE(app.facade().isAppActivated);
    EXPECT_FALSE(app.facade().sStage->isStarted());
    EXPECT_FALSE(rt::Platform::screenSaverHeldOff());  // an inactive desktop app lets it sleep
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    app.run(1000);
    native.setActive(true);
    EXPECT_TRUE(app.facade().isAppActivated);
    EXPECT_TRUE(app.facade().sStage->isStarted());
    EXPECT_TRUE(rt::Platform::screenSaverHeldOff());
    // One pause and one resume for one round trip; the repeated activate below must leave both
    // counts at 1, so the resume hangs on the change of state and not on the call.
    EXPECT_EQ(s.ads->count("pause"), 1);
    EXPECT_EQ(s.ads->count("resume"), 1);
    native.setActive(true);  // a repeated activate resumes nothing again
    EXPECT_EQ(s.ads->count("resume"), 1);
    EXPECT_EQ(s.ads->count("pause"), 1);
    EXPECT_TRUE(app.facade().sStage->isStarted());
}

// currScreen and the active screen part company while a change waits: the first takes the new id
// at the start, the second only after the close and the time of the transition.
TEST(RootView, ChangeWaitingForAnInterstitialCompletesOnItsCloseOnceOnly) {
    ScriptedApp s;
    auto& app = *s.h;
    app.bootToHome();
    int finished = 0;
    app.facade().addEventListener(MainEvents::ON_ADD_SHOW_FINISHED, [&](rt::Event&) { ++finished; });
    s.ads->showResult = true;
    app.tap(*app.homeButton("Chords"));
    // Five times the 400 ms that an ordinary change gets in these tests, so a change still waiting
    // here is held by the interstitial and not merely under way.
    app.run(2000);
    EXPECT_TRUE(app.root().waitingForInterstitial());
    EXPECT_EQ(app.facade().currScreen, "Chords");  // set when the change starts
    EXPECT_EQ(finished, 0);
    s.ads->showResult = false;
    s.ads->closeInterstitial();
    EXPECT_FALSE(app.root().waitingForInterstitial());
    EXPECT_EQ(finished, 1);
    app.run(400);
    EXPECT_EQ(app.activeScreenId(), "Chords");
    s.ads->closeInterstitial();  // a late or repeated close does nothing
    EXPECT_EQ(finished, 1);
}

// showResult stays true throughout, so both changes wait. One is released by the app becoming
// active again, the other by the time limit, and a close arriving after both must find nothing
// left to finish.
TEST(RootView, LostCloseCannotFreezeNavigation) {
    ScriptedApp s;
    auto& app = *s.h;
    app.bootToHome();
    s.ads->showResult = true;
    // The close never comes: the next activation completes the change.
    app.open("Metronome");
    EXPECT_TRUE(app.root().waitingForInterstitial());
    app.display().nativeStage().setActive(false);
    app.display().nativeStage().setActive(true);
    EXPECT_FALSE(app.root().waitingForInterstitial());
    app.run(400);
    // The back key works again; this change waits too, and the fail-safe ends it.
    EXPECT_TRUE(app.back());
    EXPECT_TRUE(app.root().waitingForInterstitial());
    // Brackets the limit: still waiting 1000 ms before INT_CLOSE_FAILSAFE_MS, and over by 500 ms
    // after it (-1000 + 1500).
    app.run(MainScreen::INT_CLOSE_FAILSAFE_MS - 1000);
    EXPECT_TRUE(app.root().waitingForInterstitial());
    app.run(1500);
    EXPECT_FALSE(app.root().waitingForInterstitial());
    app.run(400);
    EXPECT_EQ(app.activeScreenId(), "IconsScreen");
    // Counted only from here, because the two changes above may have sent the same event when they
    // completed.
    int finished = 0;
    app.facade().addEventListener(MainEvents::ON_ADD_SHOW_FINISHED, [&](rt::Event&) { ++finished; });
    s.ads->closeInterstitial();  // the late close
    EXPECT_EQ(finished, 0);
}

TEST(RootView, WithoutAnInterstitialTheChangeAsksThePacingAndGoesOn) {
    ScriptedApp s;
    auto& app = *s.h;
    app.bootToHome();
    EXPECT_EQ(s.ads->requests, std::vector<int>{0});  // home's first display, unit 0
    s.ads->loaded = true;                             // keeps the poll from requesting meanwhile
    app.run(125000);
    s.ads->loaded = false;
    // Cleared after the long run so that the list compared below holds the requests of this one
    // change alone.
    s.ads->requests.clear();
    int shows = s.ads->count("showInt");
    app.open("Tuner");
    // With nothing loaded the change makes one attempt to show and then requests unit 1, not the
    // unit 0 that home asked for.
    EXPECT_EQ(s.ads->count("showInt"), shows + 1);
    EXPECT_EQ(s.ads->requests, std::vector<int>{1});
}

// The strip is the banner plus its border, 150 + 21.6 = 171.6, and the screen gets the rest, 1280
// - 171.6 = 1108.4. The flag of setBanner() picks the edge: true puts the strip at the bottom,
// false at the top.
TEST(RootView, BannerStripAndScreenAreaFollowTheBannerSize) {
    ScriptedApp s;
    auto& app = *s.h;
    app.bootToHome();
    auto strip = app.root().bannerStrip();
    EXPECT_FALSE(strip->visible());  // there, hidden while the banner has no height
    EXPECT_EQ(strip->parent(), &app.root());
    double border = app.facade().sizes->bannerBorder;
    EXPECT_DOUBLE_EQ(border, 21.6);
    s.ads->setBanner(150, true);  // arrives late
    app.run(50);
    EXPECT_TRUE(strip->visible());
    EXPECT_NEAR(strip->height(), 171.6, 1e-6);
    EXPECT_NEAR(strip->y(), 1108.4, 1e-6);
    // The same screen object is measured after each banner change, so the area must be resized in
    // place and not given to a new screen.
    auto screen = app.activeAs<rt::Control>();
    EXPECT_NEAR(screen->actualHeight(), 1108.4, 1e-6);
    EXPECT_NEAR(screen->y(), 0, 1e-9);
    s.ads->setBanner(150, false);
    app.run(50);
    EXPECT_NEAR(strip->y(), 0, 1e-9);
    // With the strip on top the screen moves down by the strip's whole height, border included.
    EXPECT_NEAR(screen->y(), 171.6, 1e-6);
    s.ads->setBanner(0, true);
    app.run(50);
    EXPECT_FALSE(strip->visible());
    // A banner of height 0 gives back the border too: the screen has all 1280 again, not 1258.4.
    EXPECT_NEAR(screen->actualHeight(), 1280, 1e-6);
}

TEST(RootView, BackgroundCoversTheStageAndScreensRegisterOnce) {
    AppHarness app;
    app.bootToHome();
    auto bg = app.root().background();
    ASSERT_EQ(bg->numChildren(), 1);  // the picture loaded
    auto b = bg->getBounds(nullptr);
    // The picture may reach past the stage but not fall short of it by more than half a pixel, so
    // each edge is tested on one side only.
    EXPECT_LE(b.x, 0.5);
    EXPECT_LE(b.y, 0.5);
    EXPECT_GE(b.x + b.width, 719.5);
    EXPECT_GE(b.y + b.height, 1279.5);
    EXPECT_NEAR(b.x + b.width / 2, 360, 1);  // centred
    auto tuner = app.root().screenFor("Tuner");
    // A second call must keep the registered screens: the tuner stays the same object and the
    // navigator still has five ids, home and its four targets.
    app.root().initMainScreen();
    EXPECT_EQ(app.root().screenFor("Tuner"), tuner);
    EXPECT_EQ(app.facade().navigator()->screenIDs().size(), 5u);
}

TEST(RootView, ScreenViewsAreReportedWithTheirClassNames) {
    std::vector<std::string> names;
    {
        AppHarness::Options o;
        // Set before the start so that home's first view is caught. The names live outside the
        // block because the hook writes to them by reference for as long as the app runs.
        o.beforeStart = [&] { MainScreen::reportScreenView = [&](const std::string& n) { names.push_back(n); }; };
        AppHarness app(o);
        app.bootToHome();
        app.open("Tuner");
        app.back();
        app.run(400);
        app.open("Settings");
    }
    EXPECT_FALSE(MainScreen::reportScreenView) << "left over after the app ended";
    // Home is reported again on the way back, so it appears twice. The strings are compared
    // exactly, including the tuner's mix of dots and colons.
    EXPECT_EQ(names, (std::vector<std::string>{"screeens::IconsScreen", "screeens.tunerScreen::TunnerScreen",
                                               "screeens::IconsScreen", "screeens::SettingsScreen"}));
}

TEST(RootView, InterfaceStartsOnlyOnceLoadingIsComplete) {
    AppHarness app;
    app.bootToNotice();
    ObjectEvent early(MainEvents::ON_ADD_SHOW_FINISHED);
    // This is the event that follows a closed interstitial; sent too early it must not bring up
    // the interface, so the root stays hidden with no active screen.
    app.facade().sendNotification(early);  // before the notice is accepted: nothing
    app.run(100);
    EXPECT_FALSE(app.root().visible());
    EXPECT_EQ(app.activeScreenId(), "");
    app.tap(*app.main().privacyScreen()->continueButton());
    app.run(400);
    EXPECT_TRUE(app.root().visible());
    EXPECT_EQ(app.activeScreenId(), "IconsScreen");
    int ticks = 0, key = 0;  // the frame scheduler runs from now on
    // The address of a local serves as the handler's key. The handler writes to a local as well,
    // so it has to be removed under the same key before the test returns.
    MyUpdater::inst().addHandler(
        &key, [&] { ++ticks; }, 0);
    app.run(100);
    EXPECT_GT(ticks, 0);
    MyUpdater::inst().removeHandler(&key);
}

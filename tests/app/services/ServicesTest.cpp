#include <gtest/gtest.h>

#include "core/MainFacade.hpp"
#include "google/AppOpenMock.hpp"
#include "google/BanSize.hpp"
#include "google/ConsentWindowMock.hpp"
#include "google/GADSenseEvents.hpp"
#include "google/GADSenseMock.hpp"
#include "google/GadsenseMessages.hpp"
#include "google/IntController.hpp"
#include "google/share/ShareCntrlMock.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Screen.hpp"
#include "screeens/chords/ShareButton.hpp"
#include "support/ScriptedAds.hpp"

using rt::Loop;

// init() dispatches INTERSTITIAL_FAILED before it returns, so a listener must be added beforehand
// to hear it. The second that runs afterwards shows that neither the event nor the ready callback
// comes late.
TEST(DoNothingServices, AnswerAsTheCallersRelyOn) {
    GADSenseMock ads;
    auto a = ads.getBannerSize(), b = ads.getBannerSize();
    // Two calls give two objects, so one holder can change its size without altering the other's.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->height, 0);
    EXPECT_FALSE(a->isBottom);
    EXPECT_FALSE(ads.showInt());
    EXPECT_FALSE(ads.cacheInterstitial(0));
    EXPECT_FALSE(ads.initialized());

    int early = 0, late = 0, ready = 0;
    ads.addEventListener(GadsenseMessages::INTERSTITIAL_FAILED, [&](rt::Event&) { ++early; });
    ads.init([&] { ++ready; });
    EXPECT_EQ(early, 1);  // inside the call
    ads.addEventListener(GadsenseMessages::INTERSTITIAL_FAILED, [&](rt::Event&) { ++late; });
    Loop::main().runFor(1000);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(ready, 0);  // the platform is never ready

    ConsentWindowMock consent;
    bool done = false;
    consent.requestConscentWindow([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(consent.consentRequired());

    AppOpenMock appOpen;
    EXPECT_FALSE(appOpen.isActive());
    EXPECT_FALSE(appOpen.isLoaded());

    // The trailing space is part of the value: the same text without it is a different event type.
    EXPECT_EQ(GADSenseEvents::INT_SHOWED, "GADSenseEventsINT_SHOWED ");
    EXPECT_NE(GADSenseEvents::INT_SHOWED, "GADSenseEventsINT_SHOWED");
}

// Pixels are dp * dpi / 160 with the fraction dropped: 50 * 440 / 160 = 137.5 gives 137, and 320
// gives exactly 880. dpW() still answers 50, whereas 137 turned back into dp would be about 49.8.
TEST(BanSizeTest, PixelsFollowTheScreenDensityCutTowardZero) {
    double dpi = rt::Screen::dpi();
    rt::Screen::setDpi(440);
    BanSize s;
    s.setDpW(50);
    s.setDpH(320);
    EXPECT_EQ(s.pxW, 137);  // 137.5
    EXPECT_EQ(s.pxH, 880);
    EXPECT_EQ(s.dpW(), 50);
    rt::Screen::setDpi(dpi);
}

// Each test gets a new controller on scripted ads. The services go into MainFacade before
// pacing.init(), and later changes to the scripted objects' flags take effect at once because the
// fixture shares them with the facade.
class IntControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainFacade::resetForTests();
        ads = std::make_shared<ScriptedAds>();
        appOpen = std::make_shared<ScriptedAppOpen>();
        MainFacade::instance().setServices(ads, appOpen, std::make_shared<ShareCntrlMock>(), nullptr);
        pacing.init(ads);
    }
    void TearDown() override { MainFacade::resetForTests(); }
    void after(double ms) { Loop::main().runFor(ms); }
    // Time passes with a request in flight, so the poll stays out of the way.
    void idle(double ms) {
        // The flag must be down again before the caller's next cacheInt(), or the request in
        // flight would hold that one back too.
        ads->loading = true;
        after(ms);
        ads->loading = false;
    }

    std::shared_ptr<ScriptedAds> ads;
    std::shared_ptr<ScriptedAppOpen> appOpen;
    IntController pacing;
};

// The wait grows with the accepted requests: 90 s after the first and the second, 120 s after the
// third. Counted from the first request, the second goes out at 90 s and the poll takes the third
// at 180 s, one second before after(91000) ends. The next 100 s and 18 s then lead to 299 s, which
// is 119 s after the third, and one more second is enough: a wait that has just been reached
// counts as over.
TEST_F(IntControllerTest, BacksOffAsRequestsAreAccepted) {
    EXPECT_TRUE(pacing.cacheInt());  // count 0: no wait
    idle(10000);
    EXPECT_FALSE(pacing.cacheInt());  // 90 s after one request
    idle(80000);
    EXPECT_TRUE(pacing.cacheInt());
    EXPECT_EQ(pacing.cacheDelay(), 90000);
    after(91000);  // the 15 s poll takes the third one
    EXPECT_EQ(pacing.cashedCnt(), 3);
    ads->requests.clear();
    after(100000);
    EXPECT_TRUE(ads->requests.empty());  // 120 s apart from now on
    idle(18000);                         // 119 s after the third
    EXPECT_FALSE(pacing.cacheInt());
    EXPECT_EQ(pacing.cacheDelay(), 120000);
    idle(1000);
    EXPECT_TRUE(pacing.cacheInt());
}

// A new controller for each screen has no earlier request to wait for, so a case cannot be held
// back by the one before it. The numbers expected are the arguments the scripted ads received, and
// an empty list means that no request was made.
TEST_F(IntControllerTest, UnitFollowsTheScreenAndSettingsRequestsNothing) {
    struct Case {
        std::string screen;
        std::vector<int> expected;
    } cases[] = {{"", {1}},       {"IconsScreen", {0}}, {"Tuner", {1}},
                 {"Chords", {1}}, {"Metronome", {1}},   {"Settings", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        IntController fresh;
        fresh.init(ads);
        ads->requests.clear();
        MainFacade::instance().currScreen = c.screen;
        fresh.cacheInt();
        EXPECT_EQ(ads->requests, c.expected);
    }
}

TEST_F(IntControllerTest, NothingWhileInactiveLoadedOrUninitialised) {
    appOpen->active = false;
    EXPECT_FALSE(pacing.cacheInt());
    appOpen->active = true;  // not stamped: the next call goes through at once
    EXPECT_TRUE(pacing.cacheInt());

    IntController other;
    ads->requests.clear();
    ads->loaded = true;
    // The request at the end succeeds only because the poll left no stamp when it found an ad
    // loaded: a stamp at 15 s would have started a wait.
    other.init(ads);
    after(15000);  // a poll that finds one loaded neither requests nor stamps
    EXPECT_TRUE(ads->requests.empty());
    ads->loaded = false;
    EXPECT_TRUE(other.cacheInt());

    auto mock = std::make_shared<GADSenseMock>();
    IntController idle;  // a mediator never initialised: nothing, ever
    idle.init(mock);
    after(60000);
    EXPECT_FALSE(idle.cacheInt());
    EXPECT_EQ(idle.cashedCnt(), 0);
}

TEST_F(IntControllerTest, RefusedRequestStillStampsTheAttempt) {
    ASSERT_TRUE(pacing.cacheInt());
    after(90000);
    ads->acceptRequests = false;
    EXPECT_FALSE(pacing.cacheInt());  // refused, stamped
    ads->acceptRequests = true;
    after(1000);
    EXPECT_FALSE(pacing.cacheInt());  // waits the full 90 s again
}

TEST_F(IntControllerTest, WallClockStepBackwardsDoesNotBlock) {
    ASSERT_TRUE(pacing.cacheInt());
    ads->loading = true;
    // The wall clock is the epoch plus the loop time, so taking the loop time off again leaves the
    // old epoch, here less one day (86400000 ms). The loop time itself runs on, and 91 s of it
    // must satisfy the 90 s wait although the wall clock now reads earlier than at the first
    // request.
    Loop::main().setVirtualEpochMs(Loop::main().wallClockMs() - 86400000.0 - Loop::main().nowMsExact());
    after(91000);
    ads->loading = false;
    EXPECT_TRUE(pacing.cacheInt());
}

namespace {
struct RecordingShare : IShareContrl {
    struct Call {
        std::string text, url;
        std::shared_ptr<rt::Bitmap> image;
    };
    std::vector<Call> calls;
    void share(const std::string& text, std::shared_ptr<rt::Bitmap> image, const std::string& url) override {
        // Call keeps the url before the image, while share() receives the image before the url, so
        // the order here follows the struct.
        calls.push_back({text, url, std::move(image)});
    }
};
}  // namespace

// Without a chord the button shares the text alone; after setChord() it adds a bitmap at least as
// wide as the 30 pixel quad. The local pointer keeps the quad alive through the second trigger.
TEST(ShareButtonTest, SharesTheTextAndLinkWithAPictureOnlyOfAKeptObject) {
    MainFacade::resetForTests();
    auto sheet = std::make_shared<RecordingShare>();
    MainFacade::instance().setServices(std::make_shared<GADSenseMock>(), std::make_shared<AppOpenMock>(), sheet,
                                       nullptr);
    ShareButton button(40);
    EXPECT_NEAR(button.width(), 40, 1);
    button.dispatchEvent(rt::Button::TRIGGERED, true);
    ASSERT_EQ(sheet->calls.size(), 1u);
    EXPECT_EQ(sheet->calls[0].text, "Guitar Tuner - Zelvora, - Tuner, Chords & Metronome");
    EXPECT_EQ(sheet->calls[0].image, nullptr);

    auto chord = std::make_shared<rt::Quad>(30, 20, 0xFF0000);
    button.setChord(chord);
    button.dispatchEvent(rt::Button::TRIGGERED, true);
    ASSERT_EQ(sheet->calls.size(), 2u);
    ASSERT_NE(sheet->calls[1].image, nullptr);
    EXPECT_GE(sheet->calls[1].image->width(), 30);
    MainFacade::resetForTests();
}

/*
 * Tests the share controller against the recorded share sheet, and the rating popup on a real
 * stage with the embedded animation bundle. PhoneFixture supplies settings, storage and a virtual
 * clock; the rating tests add a stage, a tuner screen and the updater. Opening the tuner starts
 * the popup's timing, run() moves it on, and taps go through the stage's touch handling as a
 * finger's would. The popup controller is a single shared object, so resetting it stands for a new
 * run of the app, while what it stored stays on record.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PhoneFixture.hpp"
#include "controllers/MyUpdater.hpp"
#include "controllers/RateButController.hpp"
#include "google/share/ShareController.hpp"
#include "runtime/anim/AnimBundle.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/anim/MovieClip.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/services/ShareSheet.hpp"
#include "runtime/platform/Platform.hpp"
#include "runtime/storage/Folders.hpp"

using rt::services::ShareSheet;

namespace {

class ShareTest : public PhoneFixture {};

// The caller's text and url are ignored in favour of the fixed text and the configured link; only
// the picture is passed through. The link is read at each call, which is why emptying appURL
// changes the third share and not the first two.
TEST_F(ShareTest, SharesTheFixedTextAndTheStoreLinkWithThePicture) {
    ShareController share;
    // A copy, because appURL is emptied below and the first share is still compared with the old
    // link.
    const std::string store = getFacade().settings->adConfig->appURL;
    ASSERT_FALSE(store.empty());
    share.share("something else", nullptr, "https://elsewhere.example");
    auto picture = std::make_shared<rt::Bitmap>(10, 10);
    share.share("chord", picture);
    getFacade().settings->adConfig->appURL = "";
    share.share(ShareController::TEXT);

    const auto& shares = ShareSheet::instance().shares;
    ASSERT_EQ(shares.size(), 3u);
    for (const auto& s : shares) {
        EXPECT_EQ(s.text, "Guitar Tuner - Zelvora, - Tuner, Chords & Metronome");
        EXPECT_EQ(s.options.title, "Share with ...");
        EXPECT_TRUE(s.options.showOpenIn);
        EXPECT_EQ(s.options.anchor.x, 100);
        EXPECT_EQ(s.options.anchor.width, 100);
        EXPECT_EQ(s.options.anchor.height, 0);
    }
    EXPECT_EQ(shares[0].url, store);
    EXPECT_EQ(shares[0].image, nullptr);
    EXPECT_EQ(shares[1].image, picture);
    EXPECT_EQ(shares[2].url, "");  // passed on unchanged

    // With the sheet unsupported, share() records nothing, so the count stays at three.
    ShareSheet::instance().setSupported(false);
    share.share("x");
    EXPECT_EQ(ShareSheet::instance().shares.size(), 3u);
}

// Sets the popup on a 1080 x 1920 stage above a tuner 1700 high. The shared controllers are reset
// both before and after each test, since they would otherwise carry timers and state from one test
// to the next.
class RatingTest : public PhoneFixture {
protected:
    void SetUp() override {
        PhoneFixture::SetUp();
        RateButController::resetForTests();
        MyUpdater::inst().resetForTests();
        rt::Platform::reset();
        gpu = std::make_shared<rt::Stage>(1080, 1920);
        gpu->start();
        getFacade().sStage = gpu;
        MyUpdater::inst().start(gpu.get());
        std::string err;
        bundle = rt::AnimBundle::load(rt::resources::animBundle(), 1, 1, &err);
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(bundle) << err;
        tuner = std::make_shared<rt::Sprite>();
        tuner->addChild(std::make_shared<rt::Quad>(1080, 1700, 0x202020));
        gpu->addChild(tuner);
    }
    void TearDown() override {
        RateButController::resetForTests();
        // The updater was started with a raw pointer to the stage, so it is reset while the
        // fixture still owns that stage.
        MyUpdater::inst().resetForTests();
        PhoneFixture::TearDown();
    }
    RateButController& popup() { return RateButController::inst(); }
    // Touches the middle of the object's bounds in stage coordinates. The stage picks the target,
    // so something lying on top at that point would get the tap instead.
    void tapOn(const rt::DisplayObject& o) {
        auto b = o.getBounds(gpu.get());
        gpu->handleTouch(1, rt::TouchPhase::Began, b.x + b.width / 2, b.y + b.height / 2);
        gpu->handleTouch(1, rt::TouchPhase::Ended, b.x + b.width / 2, b.y + b.height / 2);
    }
    void openTuner() { popup().init(*tuner, bundle, *tuner); }
    void showPopup() {
        openTuner();
        run(RateButController::FIRST_SHOW_MS + 20);
        ASSERT_TRUE(popup().isShowing());
    }
    std::shared_ptr<rt::Stage> gpu;
    std::shared_ptr<rt::AnimBundle> bundle;
    std::shared_ptr<rt::Sprite> tuner;
};

// The view is built and placed on the stage at opening, before it counts as showing. Its bottom
// edge lies 10 above the tuner's, at 1690. The checks fall 20 ms before and 20 ms after
// FIRST_SHOW_MS, and the HIDE_MS that follows ends past the hiding time by the same 20 ms.
// Entering the tuner again in the same run starts no second offer.
TEST_F(RatingTest, OfferedOnce150sAfterTheTunerOpensAndHiddenAfter40s) {
    openTuner();
    ASSERT_TRUE(popup().view());
    EXPECT_EQ(popup().view()->parent(), gpu.get());
    EXPECT_LE(popup().view()->width(), 260 + 0.5);
    EXPECT_NEAR(popup().view()->y() + popup().view()->height(), 1700 - 10, 0.5);
    run(RateButController::FIRST_SHOW_MS - 20);
    EXPECT_FALSE(popup().isShowing());
    run(40);
    EXPECT_TRUE(popup().isShowing());
    run(RateButController::HIDE_MS);
    EXPECT_FALSE(popup().isShowing());
    openTuner();  // the tuner screen entered again
    run(3 * RateButController::FIRST_SHOW_MS);
    EXPECT_FALSE(popup().isShowing());
}

// The loop never runs here, so the ages are exact: a low rating still counts at
// LOW_RATING_LASTS_MS and lapses one millisecond later. Four and five stars hold even at a
// thousand times that age. Each rated() call replaces the rating of the case before.
TEST_F(RatingTest, StoredRatingCountsForGoodAt4Or5StarsAnd21DaysBelow) {
    const double now = rt::Loop::main().wallClockMs();
    struct Case {
        int stars;
        double ageMs;
        bool rated;
    } cases[] = {{3, RateButController::LOW_RATING_LASTS_MS, true},
                 {3, RateButController::LOW_RATING_LASTS_MS + 1, false},
                 {1, 1000, true},
                 {4, 1000 * RateButController::LOW_RATING_LASTS_MS, true},
                 {5, 1000 * RateButController::LOW_RATING_LASTS_MS, true}};
    EXPECT_FALSE(popup().isRated());  // nothing stored
    for (const auto& c : cases) {
        popup().rated(c.stars, now - c.ageMs);
        EXPECT_EQ(popup().isRated(), c.rated) << c.stars << " stars " << c.ageMs << " ms ago";
    }
}

TEST_F(RatingTest, RatedAtOpeningMeansNoPopupThisRunEvenIfTheRatingExpires) {
    // Leaves the low rating one minute to live: valid when the tuner opens, expired long before
    // the run ends. The popup stays away all the same, so the decision is made at opening and not
    // when the time to show comes.
    popup().rated(2, rt::Loop::main().wallClockMs() - RateButController::LOW_RATING_LASTS_MS + 60000);
    openTuner();
    run(2 * RateButController::FIRST_SHOW_MS);
    EXPECT_FALSE(popup().isRated());
    EXPECT_FALSE(popup().isShowing());
}

TEST_F(RatingTest, StarsRecordTheRatingAndOnlyFourOrFiveOpenTheStorePage) {
    showPopup();
    tapOn(*popup().view()->findChild("star2"));
    EXPECT_FALSE(popup().isShowing());
    EXPECT_TRUE(rt::Platform::openedURLs().empty());
    // The same record serves both halves of the test: the second rating, made after the controller
    // is reset, is read through this pointer too.
    auto so = rt::LocalObject::getLocal(RateButController::SO_NAME);
    EXPECT_EQ(so->data().get("ratedData").get("stars").toNumber(), 2);
    EXPECT_TRUE(so->data().get("rated").asBool());

    RateButController::resetForTests();  // a new run, more than 21 days later
    // Wall time less loop time is the present epoch. Moving it on by the limit plus 1 ms makes the
    // two-star rating just too old, so the popup is offered again.
    rt::Loop::main().setVirtualEpochMs(rt::Loop::main().wallClockMs() - rt::Loop::main().nowMsExact() +
                                       RateButController::LOW_RATING_LASTS_MS + 1);
    showPopup();
    tapOn(*popup().view()->findChild("star5"));
    EXPECT_EQ(rt::Platform::openedURLs(), std::vector<std::string>{getFacade().settings->adConfig->appURL});
    EXPECT_EQ(so->data().get("ratedData").get("stars").toNumber(), 5);
    // No loop time passes after the tap, so the stored time must equal the clock exactly.
    EXPECT_DOUBLE_EQ(so->data().get("ratedData").get("time").toNumber(), rt::Loop::main().wallClockMs());
}

TEST_F(RatingTest, TouchesOnTheTunerHideItButNotTouchesOnAnotherScreen) {
    showPopup();
    gpu->handleTouch(1, rt::TouchPhase::Began, 100, 100);
    gpu->handleTouch(1, rt::TouchPhase::Ended, 100, 100);
    EXPECT_FALSE(popup().isShowing());

    // The popup is offered once a run, so the second half needs a new one.
    RateButController::resetForTests();
    showPopup();
    gpu->removeChild(tuner.get());  // another screen is current
    auto other = std::make_shared<rt::Quad>(1080, 1700);
    // Index 0 puts the new screen beneath the popup, which stays on the stage. The tap on it
    // leaves the popup showing, and the hiding time still ends it.
    gpu->addChildAt(other, 0);
    tapOn(*other);
    EXPECT_TRUE(popup().isShowing());
    run(RateButController::HIDE_MS);
    EXPECT_FALSE(popup().isShowing());
}

// The controller exists before the folder is chosen, so it must not open its store when it is
// created: the file would then belong to the earlier folder. The first rated() call opens it, and
// the file has to appear in the folder set last.
TEST_F(RatingTest, RatingStoreOpensOnFirstUseInTheFolderGivenAtStart) {
    RateButController::inst();  // exists from program start
    const auto later = dir / "from-command-line";
    std::filesystem::create_directories(later);
    rt::Folders::setStorageDir(later);
    rt::LocalObject::resetForTests();
    popup().rated(4, 1);
    EXPECT_TRUE(std::filesystem::exists(later / (RateButController::SO_NAME + ".amf3")));
}

}  // namespace

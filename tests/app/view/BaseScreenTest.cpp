/*
 * Checks how a screen answers the back keys, app activation and its own showing. Keys enter
 * through NativeStage::handleKey: a shown screen either sends the navigator to "IconsScreen",
 * swallows the key, or lets it fall through to onBackDefault. The fixture joins the native stage,
 * facade and navigator, and counts what reaches the system and the transition hook. The screens
 * are shared between fixture and navigator, so tests can inspect the instances being shown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/MainFacade.hpp"
#include "runtime/controls/Navigator.hpp"
#include "runtime/display/Stage.hpp"
#include "screeens/BaseScreen.hpp"

using namespace rt;

namespace {

// Opens the protected flags to the tests and counts the background hooks.
class TestScreen : public BaseScreen {
public:
    int deactivations = 0, activations = 0;
    void setOverrideBack(bool v) { overrideBack = v; }
    void setCloseVisible(bool v) { isCloseVisible = v; }

protected:
    void onDeactivate(Event&) override { ++deactivations; }
    void onActivate(Event&) override { ++activations; }
};

class BaseScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainFacade::resetForTests();
        native = std::make_shared<NativeStage>(480, 800);
        native->onBackDefault = [this] { ++systemBack; };
        MainFacade::instance().init(native);
        nav = std::make_shared<ScreenNavigator>();
        // Calling done at once completes the change inside showScreen, so activeScreenID can be
        // checked on the next line.
        nav->transition = [this](auto, auto, std::function<void(bool)> done) {
            ++transitions;
            done(false);
        };
        MainFacade::instance().setNavigator(nav);
        screen = std::make_shared<TestScreen>();
        home = std::make_shared<TestScreen>();
        home->setOverrideBack(false);  // as the home screen does
        nav->addScreen("Tuner", ScreenItem::ofInstance(screen));
        nav->addScreen("IconsScreen", ScreenItem::ofInstance(home));
    }
    // The native stage is not released here, so it outlives the screens that listen to it.
    void TearDown() override {
        nav.reset();
        screen.reset();
        home.reset();
        MainFacade::resetForTests();
    }
    std::shared_ptr<NativeStage> native;
    std::shared_ptr<ScreenNavigator> nav;
    std::shared_ptr<TestScreen> screen, home;
    int systemBack = 0, transitions = 0;
};

}  // namespace

TEST_F(BaseScreenTest, BackAndLeftLeadHomeOnlyWhileTheScreenIsShown) {
    native->handleKey(Keyboard::BACK);  // not shown yet: the system acts
    EXPECT_EQ(systemBack, 1);
    // Each pass makes two changes, to Tuner and back home, so two keys give 4 transitions.
    for (int key : {Keyboard::BACK, Keyboard::LEFT}) {
        nav->showScreen("Tuner");
        native->handleKey(Keyboard::RIGHT);  // other keys pass
        EXPECT_EQ(nav->activeScreenID(), "Tuner");
        native->handleKey(key);
        EXPECT_EQ(nav->activeScreenID(), "IconsScreen") << key;
    }
    EXPECT_EQ(systemBack, 1);
    EXPECT_EQ(transitions, 4);  // every change ran the navigator's transition hook

    // Hidden now, the screen no longer takes the key; the home screen leaves it to the system.
    native->handleKey(Keyboard::BACK);
    EXPECT_EQ(systemBack, 2);
    EXPECT_EQ(nav->activeScreenID(), "IconsScreen");
}

TEST_F(BaseScreenTest, FlagsLeaveTheKeyToTheSystemOrSwallowIt) {
    nav->showScreen("Tuner");
    int later = 0;
    // Priority -1 puts this listener after the screen's own, so it counts only the keys that the
    // screen lets pass.
    native->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event&) { ++later; }, -1);

    // With the close control hidden but overrideBack still on, the key is consumed without any
    // navigation.
    screen->setCloseVisible(false);
    native->handleKey(Keyboard::BACK);
    EXPECT_EQ(nav->activeScreenID(), "Tuner");
    EXPECT_EQ(systemBack, 0);
    EXPECT_EQ(later, 0);

    screen->setOverrideBack(false);  // the home screen
    native->handleKey(Keyboard::BACK);
    EXPECT_EQ(systemBack, 1);
    EXPECT_EQ(later, 1);
}

TEST_F(BaseScreenTest, BackgroundHooksRunForHiddenScreensAndStopWithTheScreen) {
    native->setActive(false);
    native->setActive(true);
    EXPECT_EQ(screen->deactivations, 1);
    EXPECT_EQ(screen->activations, 1);
    // Discarded screens (the navigator held them too) leave no hook behind.
    std::weak_ptr<TestScreen> gone = screen, goneHome = home;
    // The facade, the navigator and the fixture each hold references, and all must be dropped
    // before the weak pointers can expire.
    MainFacade::instance().setNavigator(nullptr);
    nav.reset();
    screen.reset();
    home.reset();
    ASSERT_TRUE(gone.expired() && goneHome.expired());
    EXPECT_FALSE(native->hasEventListener(NativeStage::DEACTIVATE));
    EXPECT_FALSE(native->hasEventListener(NativeStage::ACTIVATE));
    // Fires once more with the screens destroyed; a leftover hook would be called on a dead
    // object.
    native->setActive(false);
}

// The event is dispatched directly, without the navigator. Alpha drops to 0.2 at once, is still
// rising after 200 ms and has reached 1 by 500 ms. The second pass starts from alpha 1, which
// proves that the fade restarts.
TEST_F(BaseScreenTest, FadesInAtEveryShowing) {
    for (int i = 0; i < 2; ++i) {
        screen->dispatchEvent(BaseScreen::TRANSITION_IN_START);
        EXPECT_DOUBLE_EQ(screen->alpha(), 0.2);
        Loop::main().runFor(200);
        EXPECT_GT(screen->alpha(), 0.2);
        EXPECT_LT(screen->alpha(), 1);
        Loop::main().runFor(300);
        EXPECT_DOUBLE_EQ(screen->alpha(), 1);
    }
}

#include <gtest/gtest.h>

#include <vector>

#include "core/MainFacade.hpp"
#include "runtime/display/Stage.hpp"
#include "screeens/BaseScreen.hpp"

using namespace rt;

namespace {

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
        BaseScreen::showScreen = [this](const std::string& id) { shown.push_back(id); };
        screen = std::make_shared<TestScreen>();
    }
    void TearDown() override {
        BaseScreen::showScreen = nullptr;
        screen.reset();
        MainFacade::resetForTests();
    }
    std::shared_ptr<NativeStage> native;
    std::shared_ptr<TestScreen> screen;
    std::vector<std::string> shown;
    int systemBack = 0;
};

}  // namespace

TEST_F(BaseScreenTest, BackAndLeftLeadHomeOnlyWhileTheScreenIsShown) {
    native->handleKey(Keyboard::BACK);  // not shown yet: the system acts
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(systemBack, 1);

    screen->dispatchEvent(BaseScreen::TRANSITION_IN_COMPLETE);
    native->handleKey(Keyboard::BACK);
    native->handleKey(Keyboard::LEFT);
    native->handleKey(Keyboard::RIGHT);
    EXPECT_EQ(shown, (std::vector<std::string>{"IconsScreen", "IconsScreen"}));
    EXPECT_EQ(systemBack, 1);

    screen->dispatchEvent(BaseScreen::TRANSITION_OUT_COMPLETE);
    native->handleKey(Keyboard::BACK);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(systemBack, 2);
}

TEST_F(BaseScreenTest, FlagsLeaveTheKeyToTheSystemOrSwallowIt) {
    screen->dispatchEvent(BaseScreen::TRANSITION_IN_COMPLETE);
    int later = 0;
    native->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event&) { ++later; }, -1);

    screen->setCloseVisible(false);
    native->handleKey(Keyboard::BACK);
    EXPECT_TRUE(shown.empty());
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
    screen.reset();
    native->setActive(false);  // a discarded screen is not called
}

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

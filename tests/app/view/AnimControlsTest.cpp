// The controls built on clips of the app's animation bundle.
#include <gtest/gtest.h>

#include <cmath>

#include "core/MainFacade.hpp"
#include "runtime/anim/AnimBundle.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/display/Stage.hpp"
#include "view/AnimButton.hpp"
#include "view/AnimTextField.hpp"
#include "view/MyToggleButton.hpp"

using namespace rt;

namespace {

// Supplies a fresh MainFacade holding the loaded animation bundle, because a control such as
// MyToggleButton is given only a clip name, and a stage that turns touches into events.
class AnimControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so that the bundle lands in the facade the test will use. If the
        // load fails, the assertion prints its error and gtest skips the test body.
        MainFacade::resetForTests();
        std::string err;
        MainFacade::instance().animBundle = AnimBundle::load(resources::animBundle(), 1, 1, &err);
        ASSERT_TRUE(MainFacade::instance().animBundle) << err;
        stage = std::make_shared<Stage>(800, 800);
    }
    void TearDown() override {
        // The text factory is static and would outlast the test that installs AnimTextField, so it
        // is cleared after each test.
        AnimBundle::setTextFactory(nullptr);
        MainFacade::resetForTests();
    }
    void tap(Point p) {
        stage->handleTouch(1, TouchPhase::Began, p.x, p.y);
        stage->handleTouch(1, TouchPhase::Ended, p.x, p.y);
    }
    std::shared_ptr<Stage> stage;
};

}  // namespace

TEST_F(AnimControlsTest, ToggleFlipsOnTapAndReportsEverySetting) {
    auto t = std::make_shared<MyToggleButton>(40, "ToggleButton");
    ASSERT_TRUE(t->clip());
    // One factor scales the artwork to the requested height, which keeps its proportions. Frame 1
    // shows off and frame 2 shows on.
    EXPECT_NEAR(t->height(), 40, 1e-6);
    EXPECT_DOUBLE_EQ(t->clip()->scaleX(), t->clip()->scaleY());
    EXPECT_EQ(t->clip()->currentFrame(), 1);
    int events = 0;
    t->addEventListener(MyToggleButton::TOGGLE_CHNAGED, [&](Event&) { ++events; });
    stage->addChild(t);

    Rectangle b = t->getBounds(nullptr);
    tap({b.x + b.width / 2, b.y + b.height / 2});
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(t->clip()->currentFrame(), 2);
    EXPECT_EQ(events, 1);
    // Setting a value the switch already has is still reported: one event from the tap plus two
    // from these calls makes 3.
    t->setIsOn(true);
    t->setIsOn(true);
    EXPECT_EQ(events, 3);
    t->setIsOn(false);
    EXPECT_EQ(t->clip()->currentFrame(), 1);

    MyToggleButton none(40, "NoSuchClip");  // no artwork: still a working switch
    none.setIsOn(true);
    EXPECT_TRUE(none.isOn());
}

TEST_F(AnimControlsTest, AttachedStarShowsDownWhilePressedAndUpOnRelease) {
    auto rate = MainFacade::instance().animBundle->createClip("RateUs");
    ASSERT_TRUE(rate);
    auto star = rate->findChildAs<MovieClip>("star1");
    ASSERT_TRUE(star);
    auto behaviour = AnimButton::attach(star);
    int clicks = 0;
    behaviour->addEventListener(AnimButton::BUTTON_CLICKED, [&](Event&) { ++clicks; });
    stage->addChild(rate);

    Rectangle b = star->getBounds(nullptr);
    Point centre{b.x + b.width / 2, b.y + b.height / 2};
    stage->handleTouch(1, TouchPhase::Began, centre.x, centre.y);
    EXPECT_EQ(star->currentLabel(), "down");
    stage->handleTouch(1, TouchPhase::Ended, centre.x, centre.y);
    EXPECT_EQ(star->currentLabel(), "up");
    EXPECT_EQ(clicks, 1);

    // Off the stage and back: still one behaviour, one click per tap.
    rate->removeFromParent();
    stage->addChild(rate);
    // The clip returns to the same place, so the old centre still hits the star. A listener
    // doubled by re-adding would count 3 here instead of 2.
    tap(centre);
    EXPECT_EQ(clicks, 2);
}

TEST_F(AnimControlsTest, TextFieldTakesTheDescriptionAndPivot) {
    AnimTextElement d;
    d.font = "Roboto Medium";
    d.size = 22;
    d.color = 0xFFFFFF;
    d.align = "center";
    d.width = 152;
    d.height = 32;
    d.text = "Not now";
    d.pivotX = 10;
    d.pivotY = 4;
    // The factor 0.5 applies to the described measures: size 22 becomes 11, width 152 becomes 76
    // and pivot x 10 becomes 5.
    AnimTextField f(d, 0.5, std::nan(""));
    EXPECT_EQ(f.text(), "Not now");
    EXPECT_EQ(f.format().align, "center");
    EXPECT_DOUBLE_EQ(f.format().size, 11);
    EXPECT_DOUBLE_EQ(f.boxWidth(), 76);
    EXPECT_DOUBLE_EQ(f.pivotX(), 5);
    f.setPivotX(7);
    // A pivot set later is taken unscaled, so tx is 7, while ty is still the described 4 x 0.5 =
    // 2.
    Matrix m = f.pivotMatrix();
    EXPECT_DOUBLE_EQ(m.a, 0.5);
    EXPECT_DOUBLE_EQ(m.tx, 7);
    EXPECT_DOUBLE_EQ(m.ty, 2);
    // NaN means that no scale was given, so the pivot stays 10. Multiplying by it would yield NaN,
    // which fails this comparison.
    EXPECT_DOUBLE_EQ(AnimTextField(d, std::nan("")).pivotX(), 10);

    // Installed, the player builds its texts with it.
    AnimTextField::install();
    // The clip must be created after install(), because its texts are built along with it.
    auto rate = MainFacade::instance().animBundle->createClip("RateUs");
    auto txt = rate->findChildAs<AnimTextField>("rateTxtfld");
    ASSERT_TRUE(txt);
    EXPECT_EQ(txt->text(), "Not now");
}

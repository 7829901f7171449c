// The owner-controlled toggle: a tap only reports, and the toggle always returns to the
// owner's choice.
#include <gtest/gtest.h>

#include "ChordsTestSupport.hpp"
#include "runtime/anim/AnimBundle.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/anim/MovieClip.hpp"
#include "runtime/display/TextField.hpp"
#include "screeens/chords/SelectedButton.hpp"

using namespace rt;

using SelectedButtonTest = ChordsFixture;

TEST_F(SelectedButtonTest, TapsReportAndTheSelectionFollowsTheOwner) {
    auto bundle = AnimBundle::load(resources::animBundle(), 1);
    ASSERT_TRUE(bundle);
    auto b = std::make_shared<SelectedButton>(100, bundle->createClip("NoiceCancelButton"), "Noise");
    display->stage().addChild(b);
    EXPECT_EQ(b->caption()->text(), "Noise");
    EXPECT_NEAR(b->toggle()->x(), (100 - 87.0 / 2) / 2, 1e-9);
    EXPECT_NEAR(b->toggle()->y(), 1.5 * 13, 1e-9);
    int triggered = 0, parentTouches = 0;
    b->addEventListener(SelectedButton::BUTTON_TRIGGERED, [&](Event&) { ++triggered; });
    display->stage().addEventListener(TouchEvent::TOUCH, [&](Event&) { ++parentTouches; });
    Loop::main().runFor(20);

    tapCentre(*b->toggle());
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(parentTouches, 0);
    EXPECT_FALSE(b->toggle()->isSelected());

    b->setIsSlected(true);
    EXPECT_FALSE(b->toggle()->isSelected());  // nothing changes until the next change
    tapCentre(*b->toggle());
    EXPECT_TRUE(b->toggle()->isSelected());

    // A bookmarked position would select it; the owner says no.
    b->setIsSlected(false);
    b->setChord(nullptr);
    EXPECT_FALSE(b->toggle()->isSelected());
    auto pos = db().children()[0].children[0]->chords[0];
    db().addBookmark(*pos);
    b->setChord(std::make_shared<CHordVO>(*pos));
    EXPECT_FALSE(b->toggle()->isSelected());
}

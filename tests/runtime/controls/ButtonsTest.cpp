// Buttons, toggles, check boxes, radios with their group, and the switch, by touch.
#include <vector>

#include "ControlsFixture.hpp"
#include "runtime/controls/Buttons.hpp"
#include "runtime/controls/FlatDarkTheme.hpp"
#include "runtime/controls/Scroller.hpp"

using namespace rt;

// The skins give the button its size, as no width is set. At (100, 100) it covers x 100 to 220 and
// y 100 to 140, so (150, 120) is inside and (400, 400) is well outside.
TEST_F(ControlsTest, ButtonTriggersOnTapButNotWhenReleasedOutside) {
    auto b = add(std::make_shared<PushButton>("Start"));
    b->setDefaultSkin(makeRectSkin(120, 40, 0x444444));
    b->setSkin(ButtonState::Down, makeRectSkin(120, 40, 0x0AABC4));
    b->setPosition(100, 100);
    int triggered = 0;
    b->addEventListener(ControlEvent::TRIGGERED, [&](Event&) { ++triggered; });
    frame();
    EXPECT_EQ(b->actualWidth(), 120);

    touch(TouchPhase::Began, 150, 120);
    frame();
    EXPECT_EQ(b->currentState(), ButtonState::Down);
    touch(TouchPhase::Ended, 150, 120);
    // The event comes with the release itself; no frame has run since.
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(b->currentState(), ButtonState::Up);

    touch(TouchPhase::Began, 150, 120);
    // Leaving the button puts it back to Up while the finger is still down, and the release out
    // there must not count as a tap.
    touch(TouchPhase::Moved, 400, 400);
    EXPECT_EQ(b->currentState(), ButtonState::Up);
    touch(TouchPhase::Ended, 400, 400);
    EXPECT_EQ(triggered, 1);

    b->setEnabled(false);
    tap(150, 120);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(b->currentState(), ButtonState::Disabled);
}

TEST_F(ControlsTest, TogglesFlipOnEachTapAndReportChanges) {
    // The theme has to exist before the controls, because it styles each one as it is made.
    FlatDarkTheme theme;
    auto toggle = add(std::make_shared<ToggleButton>("Loop"));
    auto check = add(std::make_shared<Check>("Loop"));
    check->setPosition(0, 100);
    frame();
    // Check is also a ToggleButton, so one loop covers both; the casts give the list a single
    // element type.
    for (auto* t : {static_cast<ToggleButton*>(toggle.get()), static_cast<ToggleButton*>(check.get())}) {
        int changes = 0;
        t->addEventListener(ControlEvent::CHANGE, [&](Event&) { ++changes; });
        tap(*t);
        EXPECT_TRUE(t->isSelected());
        EXPECT_EQ(t->currentState(), ButtonState::SelectedUp);
        tap(*t);
        EXPECT_FALSE(t->isSelected());
        t->setIsSelected(false);  // no change, no event
        EXPECT_EQ(changes, 2);
    }
    // The check's icon is its hit area's centre; its touch area is at least a control high.
    EXPECT_GE(check->actualHeight(), 22);
    // Fifteen below the middle lies outside a small control: at a height of 22 the lower edge is
    // 11 from the middle, so the point is 4 beyond it. Only the enlarged touch area can catch it.
    auto hit = stage().hitTestStage({check->x() + 5, check->y() + check->actualHeight() / 2 + 15});
    EXPECT_EQ(hit.get(), check.get());
}

TEST_F(ControlsTest, RadioGroupKeepsOneSelectedAndDecidesAboutSecondTaps) {
    FlatDarkTheme theme;
    struct Case {
        bool requireSelection;
        int afterSecondTap;
    };
    // A second tap on the selected radio leaves index 1 when a selection is required, and
    // otherwise clears it to -1.
    for (Case c : {Case{true, 1}, Case{false, -1}}) {
        ToggleGroup group;
        group.setRequireSelection(c.requireSelection);
        std::vector<std::shared_ptr<Radio>> radios;
        for (int i = 0; i < 3; ++i) {
            auto r = add(std::make_shared<Radio>(std::vector<std::string>{"Fast", "Med", "Slow"}[i]));
            r->setPosition(20 + i * 120, 300);
            r->setToggleGroup(&group);
            radios.push_back(r);
        }
        int changes = 0;
        // Attached after the radios have joined, so the group's automatic choice of the first one
        // is not counted.
        group.addEventListener(ControlEvent::CHANGE, [&](Event&) { ++changes; });
        frame();
        EXPECT_EQ(group.selectedIndex(), c.requireSelection ? 0 : -1);
        tap(*radios[1]);
        EXPECT_EQ(group.selectedIndex(), 1);
        EXPECT_FALSE(radios[0]->isSelected());
        EXPECT_TRUE(radios[1]->isSelected());
        tap(*radios[1]);
        EXPECT_EQ(group.selectedIndex(), c.afterSecondTap) << "requireSelection " << c.requireSelection;
        // With a selection required only 0 to 1 counts. Without it there are two changes: -1 to 1,
        // then 1 back to -1.
        EXPECT_EQ(changes, c.requireSelection ? 1 : 2);
        tap(*radios[2]);
        EXPECT_EQ(group.selectedIndex(), 2);
        EXPECT_EQ(int(radios[0]->isSelected() + radios[1]->isSelected() + radios[2]->isSelected()), 1);
        // Both cases would write to the same file name, so only one takes the picture.
        if (c.requireSelection) shot("radio");
        // The stage shares ownership of the radios, which were given the address of a group that
        // dies with this pass. Taking them off lets them go first and clears the spot for the next
        // three.
        for (auto& r : radios) r->removeFromParent();
    }
}

TEST_F(ControlsTest, SwitchFlipsOnTapSettlesOnTheNearerSideAfterADragAndIgnoresTouchWhenDisabled) {
    FlatDarkTheme theme;
    auto sw = add(std::make_shared<ToggleSwitch>());
    sw->setPosition(100, 100);
    int changes = 0;
    sw->addEventListener(ControlEvent::CHANGE, [&](Event&) { ++changes; });
    frame();
    double w = sw->actualWidth();
    tap(*sw);
    EXPECT_TRUE(sw->isSelected());
    // Controls are laid out in frames, so one must run before the thumb's position is read.
    frame();
    EXPECT_GT(sw->thumb()->x(), w / 2 - sw->thumbSize);
    shot("switch");

    // Dragged two thirds of the way back, then released: off.
    double y = 100 + sw->actualHeight() / 2;
    // The finger travels w - w/3 to the left. With a width of 60 that is from 155 to 115, or 40,
    // which carries the thumb past the middle.
    drag({100 + w - 5, y}, {100 + w / 3 - 5, y});
    EXPECT_FALSE(sw->isSelected());
    // A drag that stops short of the middle goes back.
    drag({110, y}, {110 + w * 0.2, y});
    EXPECT_FALSE(sw->isSelected());
    EXPECT_EQ(changes, 2);

    // Disabling stops touches from flipping the switch, so neither its value nor the count may
    // move.
    sw->setEnabled(false);
    tap(*sw);
    EXPECT_FALSE(sw->isSelected());
    EXPECT_EQ(changes, 2);
}

// Puts the controls in one column with their states set beforehand, checks the layout, and saves a
// picture to look at; nothing here compares that picture.
TEST_F(ControlsTest, GalleryOfTheFlatDarkTheme) {
    FlatDarkTheme theme;
    auto column = add(std::make_shared<LayoutGroup>());
    auto layout = std::make_shared<VerticalLayout>();
    layout->gap = 16;
    layout->setPadding(24);
    column->setLayout(layout);
    auto title = std::make_shared<Label>("Tuner settings");
    column->addItem(title);
    column->addItem(std::make_shared<PushButton>("Reset"));
    auto disabled = std::make_shared<PushButton>("Calibrate");
    disabled->setEnabled(false);
    column->addItem(disabled);
    auto toggle = std::make_shared<ToggleButton>("Loop");
    toggle->setIsSelected(true);
    column->addItem(toggle);
    auto on = std::make_shared<Check>("Bass optimisation");
    on->setIsSelected(true);
    column->addItem(on);
    column->addItem(std::make_shared<Check>("Show frequency"));
    auto sw = std::make_shared<ToggleSwitch>();
    sw->setIsSelected(true);
    column->addItem(sw);
    column->addItem(std::make_shared<ToggleSwitch>());
    frame(2);
    EXPECT_EQ(display->stage().color(), theme.palette().stage);
    // The column holds every control, one under the other, none overlapping.
    double y = 0;
    // y carries the bottom edge of the item before. Items may touch but not overlap, so the gap of
    // 16 is not itself checked.
    for (auto& item : column->items()) {
        EXPECT_GE(item->y(), y);
        y = item->y() + item->height();
    }
    shot("gallery");
}

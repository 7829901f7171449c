// The base control: one validation per frame however often it is invalidated, explicit
// over measured sizes, the minimum touch area, and the theme styling a control when it is
// made, before anything the app sets.
#include <string>
#include <vector>

#include "ControlsFixture.hpp"
#include "runtime/controls/Buttons.hpp"
#include "runtime/controls/Theme.hpp"

using namespace rt;

namespace {

class Counting : public Control {
public:
    int draws = 0;
    double measuredW = 50, measuredH = 20;

protected:
    void draw() override {
        ++draws;
        saveMeasurements(measuredW, measuredH);
    }
};

class RecordingTheme : public Theme {
public:
    int buttons = 0;
    void styleButton(PushButton& b) override {
        ++buttons;
        b.gap = 7;
        b.paddingLeft = 3;
    }
};

}  // namespace

TEST_F(ControlsTest, ControlValidatesOncePerFrameAndPrefersItsExplicitSize) {
    auto c = add(std::make_shared<Counting>());
    int resizes = 0;
    std::vector<std::string> firstTime;
    c->addEventListener(ControlEvent::RESIZE, [&](Event&) { ++resizes; });
    for (auto type : {ControlEvent::INITIALIZE, ControlEvent::CREATION_COMPLETE})
        c->addEventListener(type, [&, type](Event&) { firstTime.push_back(type + std::string(" ") + std::to_string(c->draws)); });
    frame();
    EXPECT_EQ(c->draws, 1);
    // Initialised before its first drawing, created after it; once each.
    EXPECT_EQ(firstTime, (std::vector<std::string>{"initialize 0", "creationComplete 1"}));
    EXPECT_EQ(c->width(), 50);
    c->invalidate();
    c->invalidate(Invalidation::DATA);
    c->setWidth(120);
    EXPECT_EQ(c->draws, 1);  // nothing until the next frame
    frame();
    EXPECT_EQ(c->draws, 2);
    EXPECT_EQ(c->actualWidth(), 120);
    EXPECT_EQ(c->actualHeight(), 20);
    frame(3);
    EXPECT_EQ(c->draws, 2);  // valid controls cost no drawing
    c->setWidth(Control::NaN);
    c->validate();  // a parent that needs the size now asks for it
    EXPECT_EQ(c->actualWidth(), 50);
    EXPECT_EQ(resizes, 3);

    // Off the stage nothing validates; back on it, the pending change is drawn.
    c->removeFromParent();
    c->invalidate();
    frame();
    EXPECT_EQ(c->draws, 3);
    add(c);
    frame();
    EXPECT_EQ(c->draws, 4);
    EXPECT_EQ(firstTime.size(), 2u);
}

TEST_F(ControlsTest, MinimumTouchAreaCatchesTouchesAroundASmallControl) {
    auto c = add(std::make_shared<Counting>());
    c->measuredW = c->measuredH = 10;
    c->setPosition(100, 100);
    c->setMinTouchWidth(44);
    c->setMinTouchHeight(44);
    frame();
    EXPECT_EQ(stage().hitTestStage({105 + 20, 105}).get(), c.get());
    EXPECT_EQ(stage().hitTestStage({105 + 23, 105}), nullptr);
    EXPECT_EQ(c->width(), 10);  // the layout size stays
}

TEST_F(ControlsTest, ThemeStylesEachControlWhenMadeAndTheAppsSettingsWin) {
    RecordingTheme theme;
    EXPECT_EQ(Theme::current(), &theme);
    auto b = std::make_shared<PushButton>("OK");
    EXPECT_EQ(theme.buttons, 1);
    EXPECT_EQ(b->gap, 7);
    b->gap = 2;
    add(b);
    frame();
    EXPECT_EQ(b->gap, 2);
    EXPECT_EQ(b->paddingLeft, 3);
    {
        RecordingTheme later;
        std::make_shared<PushButton>();
        EXPECT_EQ(later.buttons, 1);
        EXPECT_EQ(theme.buttons, 1);
    }
    EXPECT_EQ(Theme::current(), nullptr);  // a theme that goes uninstalls itself
}

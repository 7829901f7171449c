/*
 * Checks the colour sets, the bundled fonts and the button classes by measuring sizes, reading
 * bitmap pixels and sending touches. FlatButtonGpu shows textures on the GPU stage and also serves
 * as the handle that DraggableButton moves, while FlatButton is the native stage's counterpart.
 * Fonts::init runs before the tests that read font names or check drawn labels. The dragging tests
 * share a fixture that counts position events.
 */
#include <gtest/gtest.h>

#include "ColorConst.hpp"
#include "FlatButton.hpp"
#include "FlatButtonGpu.hpp"
#include "constants/Fonts.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/display/Shape.hpp"
#include "runtime/display/TextField.hpp"
#include "view/DraggableButton.hpp"

using namespace rt;

TEST(ColorConst, FlavoursPickTheirColours) {
    EXPECT_EQ(ColorConst::inst().BGCOLOR, 0x1B2033u);
    EXPECT_EQ(ColorConst::inst().TAB_BG_COLOR, 0x292929u);
    // A type that matches no flavour keeps the starting colours. The shared instance differs from
    // them in BGCOLOR but has the same TAB_BG_COLOR.
    ColorConst initial("none");
    EXPECT_EQ(initial.BGCOLOR, 0x333232u);
    EXPECT_EQ(initial.TAB_BG_COLOR, 0x292929u);
    ColorConst violin(SettingsVO::TYPE_VIOLIN), uke(SettingsVO::TYPE_UKULELE);
    EXPECT_EQ(violin.BGCOLOR, 0x3E4060u);
    EXPECT_EQ(uke.TAB_BG_COLOR, 0x121521u);
    EXPECT_EQ(uke.TEXT_LIST_TITLE_COLOR, 0x0D2E4Au);
}

TEST(Fonts, InitResolvesTheEmbeddedRobotoAndTextUsesTheBundledFamilies) {
    Fonts::init();
    EXPECT_EQ(Fonts::ROBOTO_MED_FONT_1, "Roboto Medium");
    EXPECT_EQ(Fonts::ROBOTO_MED_FONT_2, Fonts::ROBOTO_MED_FONT_1);
    // Same text, different families: different widths, so each family is really found.
    auto width = [](const std::string& family) {
        TextFormat f;
        f.font = family;
        f.size = 20;
        // The box is far wider than the text, and textWidth measures the text rather than the box,
        // so the font alone decides the result.
        TextField t(500, 50, "0123 Tuner", f);
        return t.textWidth();
    };
    EXPECT_NE(width("Digit"), width("Verdana"));
    EXPECT_NE(width("Helvetica"), width("Verdana"));
    EXPECT_NE(width(Fonts::ROBOTO_MED_FONT_1), width("Verdana"));
}

namespace {
// Counts pixels close to `rgb` in a bitmap.
int countColour(const Bitmap& b, std::uint32_t rgb) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            std::uint32_t p = b.getPixel32(x, y);
            // Only alpha has a tolerance; the colour must match exactly, so blended pixels at the
            // edges of letters are not counted.
            if ((p >> 24) > 200 && (p & 0xFFFFFF) == rgb) ++n;
        }
    return n;
}
}  // namespace

TEST(FlatButtonGpu, FlatLooksAndSize) {
    Fonts::init();
    FlatButtonGpu b(120, 45, "Start", 0x454D32);
    EXPECT_EQ(b.fontSize(), 22);
    EXPECT_EQ(b.label(), "Start");
    EXPECT_NEAR(b.width(), 120, 1e-9);
    EXPECT_NEAR(b.height(), 45, 1e-9);
    // Rasterised at the density scale, with two spare pixels.
    EXPECT_EQ(b.upState()->nativeWidth(), 122);
    EXPECT_EQ(b.upState()->nativeHeight(), 47);

    // Up: white label on the colour; down: black label on white.
    const Bitmap& up = *b.upState()->bitmap();
    const Bitmap& down = *b.downState()->bitmap();
    up.savePng(std::string(TUNER_TEST_OUTPUT_DIR) + "/view_flatbutton_up.png");
    down.savePng(std::string(TUNER_TEST_OUTPUT_DIR) + "/view_flatbutton_down.png");
    // The bitmap has 122 x 47 = 5734 pixels, so 3000 means that the plain colour covers more than
    // half of it. The label needs only 30 pixels of pure colour, as much of it is blended.
    EXPECT_GT(countColour(up, 0x454D32), 3000);
    EXPECT_GT(countColour(up, 0xFFFFFF), 30);
    EXPECT_EQ(countColour(up, 0x000000), 0);
    EXPECT_GT(countColour(down, 0xFFFFFF), 3000);
    EXPECT_GT(countColour(down, 0x000000), 30);
    EXPECT_EQ(b.image()->texture(), b.upState());
}

TEST(FlatButtonGpu, ArtworkKeepsItsProportions) {
    auto look = [](std::uint32_t c) {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(c);
        s->graphics().drawRect(0, 0, 100, 50);
        return s;
    };
    auto art = std::make_shared<SimpleButton>(look(0xFF0000), nullptr, look(0x0000FF), nullptr);
    // The 100 x 50 artwork is fitted by the smaller factor, 60 / 100 = 0.6 rather than 60 / 50,
    // which gives 60 x 30. The colour argument 0 does not show, because the artwork supplies both
    // looks.
    FlatButtonGpu b(60, 60, "IconsScreen", 0, art);
    EXPECT_NEAR(b.width(), 60, 1e-9);
    EXPECT_NEAR(b.height(), 30, 1e-9);
    EXPECT_EQ(b.upState()->bitmap()->getPixel32(50, 25), 0xFFFF0000u);
    EXPECT_EQ(b.downState()->bitmap()->getPixel32(50, 25), 0xFF0000FFu);
}

class DraggableButtonTest : public ::testing::Test {
protected:
    // A vertical track 200 high with a 20 x 20 handle, as the input-level meter uses it.
    void SetUp() override {
        stage = std::make_shared<Stage>(100, 300);
        handle = std::make_shared<FlatButtonGpu>(20, 20, "");
        // The track has no width, so the handle can only move vertically. Track values refer to
        // the handle's centre, which lies 10 below its y.
        drag = std::make_shared<DraggableButton>(handle, Rectangle{0, 0, 0, 200}, Point{0, 1});
        // With two arguments setPosition places the container; with one it sets the slider's value
        // from 0 to 1.
        drag->setPosition(0, 50);  // the container's place on the stage
        stage->addChild(drag);
        drag->addEventListener(DraggableButton::POSITION_CHANGED, [this](Event&) { ++changes; });
    }
    // Takes y in track coordinates and adds the container's offset of 50; x 10 is the middle of
    // the handle.
    void touch(TouchPhase ph, double localY) { stage->handleTouch(1, ph, 10, 50 + localY); }

    std::shared_ptr<Stage> stage;
    std::shared_ptr<FlatButtonGpu> handle;
    std::shared_ptr<DraggableButton> drag;
    int changes = 0;
};

TEST_F(DraggableButtonTest, PositionIsMeasuredFromTheBottomOfTheTrack) {
    // The centre lies at 200 x (1 - position), so 0 is the bottom and 1 the top. Setting the value
    // from code dispatches no event.
    drag->setPosition(0);
    EXPECT_DOUBLE_EQ(handle->y() + 10, 200);
    EXPECT_DOUBLE_EQ(drag->getPosition(), 0);
    drag->setPosition(1);
    EXPECT_DOUBLE_EQ(handle->y() + 10, 0);
    EXPECT_DOUBLE_EQ(drag->getPosition(), 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(DraggableButtonTest, TapDispatchesOnceOnReleaseAndKeepsThePosition) {
    drag->setPosition(0.5);
    // Position 0.5 puts the handle at y 90 to 110, so a touch at 100 grabs it. Without a move,
    // only the release dispatches.
    touch(TouchPhase::Began, 100);
    touch(TouchPhase::Ended, 100);
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(drag->getPosition(), 0.5);
}

TEST_F(DraggableButtonTest, DraggingPastTheEndStopsAtTheLastPointInsideTheTrack) {
    drag->setPosition(0.5);  // handle y 90
    touch(TouchPhase::Began, 100);           // offset 10
    // The grab offset is kept while dragging: 150 - 10 = 140, and later 195 - 10 = 185.
    touch(TouchPhase::Moved, 150);
    EXPECT_DOUBLE_EQ(handle->y(), 140);
    EXPECT_EQ(changes, 1);
    touch(TouchPhase::Moved, 195);
    EXPECT_DOUBLE_EQ(handle->y(), 185);
    // A move beyond 200 is ignored, not clamped, so the handle stays at 185 instead of jumping to
    // the end at 190, and no event is sent.
    touch(TouchPhase::Moved, 260);  // outside the track: nothing
    touch(TouchPhase::Moved, 280);
    EXPECT_DOUBLE_EQ(handle->y(), 185);
    EXPECT_EQ(changes, 2);
    touch(TouchPhase::Ended, 280);
    EXPECT_EQ(changes, 3);
    // The centre is 185 + 10 = 195, which gives 5 / 200 = 0.025. The release reported this once
    // more, making the third event.
    EXPECT_NEAR(drag->getPosition(), (200 - 195) / 200.0, 1e-12);
}

TEST(FlatButton, NativeButtonSharesPicturesByLabelAndClicks) {
    Fonts::init();
    auto a = std::make_shared<FlatButton>(150, 40, "Continue(ad's)", 0x243E5C);
    // Pictures are looked up by label alone, so this button shows the first one's colour, scaled
    // to its own 80 x 20, and its red is never drawn.
    auto b = std::make_shared<FlatButton>(80, 20, "Continue(ad's)", 0xFF0000);
    EXPECT_EQ(a->upBitmap(), b->upBitmap());  // the second gets the first's pictures
    EXPECT_EQ(a->upBitmap()->width(), 152);
    EXPECT_NEAR(a->width(), 150, 1e-9);
    EXPECT_NEAR(b->width(), 80, 1e-9);
    // Row 3 lies above the label, so the pixel shows the plain background.
    EXPECT_EQ(a->upBitmap()->getPixel32(75, 3), 0xFF243E5Cu);
    EXPECT_EQ(a->downBitmap()->getPixel32(75, 3), 0xFFFFFFFFu);

    auto ns = std::make_shared<NativeStage>(300, 100);
    ns->addChild(a);
    int clicks = 0;
    a->addEventListener(SimpleButton::CLICK, [&](Event&) { ++clicks; });
    ns->handleTouch(1, TouchPhase::Began, 20, 20);
    EXPECT_EQ(a->state(), SimpleButton::State::Down);
    ns->handleTouch(1, TouchPhase::Ended, 20, 20);
    EXPECT_EQ(clicks, 1);
    ns->handleTouch(1, TouchPhase::Began, 20, 20);
    // x 250 is on the 300 wide stage but outside the 150 wide button, so the press ends without a
    // click.
    ns->handleTouch(1, TouchPhase::Ended, 250, 20);  // released elsewhere
    EXPECT_EQ(clicks, 1);
}

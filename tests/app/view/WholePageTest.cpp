// One page with every piece of the display platform the app builds on, drawn together
// on the GPU stage, saved as a screenshot and checked by pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "FlatButtonGpu.hpp"
#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "runtime/anim/AnimBundle.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/display/Filters.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Shape.hpp"
#include "runtime/display/TextField.hpp"
#include "runtime/tween/Tween.hpp"
#include "view/BitmapUtil.hpp"
#include "view/ViewUtils.hpp"

using namespace rt;

namespace {

constexpr std::uint32_t kBackground = 0x1B2033;

bool near(std::uint32_t p, std::uint32_t rgb, int tol) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((p >> s) & 255) - int((rgb >> s) & 255)) > tol) return false;
    return true;
}

int countNear(const Bitmap& b, Rectangle r, std::uint32_t rgb, int tol = 30) {
    int n = 0;
    for (int y = int(r.y); y < int(r.bottom()); ++y)
        for (int x = int(r.x); x < int(r.right()); ++x) n += near(b.getPixel32(x, y), rgb, tol);
    return n;
}

// Pixels in `r` that are not the page's background.
int countInk(const Bitmap& b, Rectangle r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.bottom()); ++y)
        for (int x = int(r.x); x < int(r.right()); ++x) n += !near(b.getPixel32(x, y), kBackground, 24);
    return n;
}

std::string rgbOf(std::uint32_t p) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", unsigned(p & 0xFFFFFF));
    return buf;
}

class WholePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainFacade::resetForTests();
        Fonts::init();
    }
    void TearDown() override { MainFacade::resetForTests(); }
};

}  // namespace

TEST_F(WholePageTest, EveryPieceOfTheDisplayPlatformDrawsOnOnePage) {
    Display d({.stageWidth = 640, .stageHeight = 480});
    Stage& st = d.stage();
    st.setColor(kBackground);
    st.start();

    // Row 1: a quad with vertex colours, an image from a texture, a vector shape with a
    // drop shadow, a glowing ring.
    auto grad = st.add<Quad>(120, 30, 0xFF0000);
    grad->setVertexColor(1, 0x0000FF);
    grad->setVertexColor(3, 0x0000FF);
    grad->setPosition(10, 10);

    auto checker = std::make_shared<Bitmap>(32, 32, 0xFFFFFFFF);
    checker->fillRect({0, 0, 16, 16}, 0xFFFF8000);
    checker->fillRect({16, 16, 16, 16}, 0xFFFF8000);
    auto image = st.add<Image>(Texture::fromBitmap(checker));
    image->setPosition(140, 10);

    auto shape = st.add<Shape>();
    shape->graphics().beginFill(0xFFFF00);
    shape->graphics().moveTo(0, 30);
    shape->graphics().curveTo(30, -10, 60, 30);
    shape->graphics().lineTo(0, 30);
    shape->graphics().endFill();
    shape->setPosition(190, 10);
    shape->setFilter(std::make_shared<DropShadowFilter>(6, 45, 0x000000, 1, 2, 2));

    auto ring = st.add<Shape>();
    ring->graphics().lineStyle(4, 0x00FF00);
    ring->graphics().drawCircle(0, 0, 14);
    ring->setPosition(290, 25);
    ring->setFilter(std::make_shared<GlowFilter>(0xFFFFFF, 1, 8, 8, 2));

    // A teal-tinted icon: the tint on the vector art inside its look, then rasterised
    // (drawing into a bitmap ignores the drawn object's own transform and filters).
    auto gear = resources::icon("TunerIcon");
    ASSERT_TRUE(gear);
    gear->setFilter(ViewUtils::getColorfilterF(10, 171, 196));
    Sprite gearLook;
    gearLook.addChild(gear);
    double gearScale = 40 / std::max(gear->width(), gear->height());
    auto gearImg = st.add<Image>(Texture::fromBitmap(BitmapUtil::createBitmap(gearLook, gearScale)));
    gearImg->setPosition(330, 10);

    // Row 2: a rectangle mask (left half of a quad) and a polygon mask (a triangle).
    auto clipped = st.add<Quad>(80, 30, 0x00FFFF);
    clipped->setPosition(10, 60);
    clipped->setMask(std::make_shared<Quad>(40, 30));
    auto tri = st.add<Quad>(40, 40, 0xFFFFFF);
    tri->setPosition(100, 55);
    auto triMask = std::make_shared<Shape>();
    triMask->graphics().beginFill(0);
    triMask->graphics().drawPolygon({{0, 0}, {40, 0}, {0, 40}});
    tri->setMask(triMask);

    // Buttons: one at rest, one held down.
    auto upBtn = st.add<FlatButtonGpu>(120, 40, "Calibrate", 0x454D32);
    upBtn->setPosition(160, 55);
    auto downBtn = st.add<FlatButtonGpu>(120, 40, "Start", 0x454D32);
    downBtn->setPosition(290, 55);

    // Wrapped texts with the sharp and the flat in the app's fonts.
    struct Line {
        std::string font;
        double size;
        std::string text;
    };
    const std::vector<Line> lines = {
        {Fonts::ROBOTO_MED_FONT_1, 16, "Roboto: F♯ and G♭ are the same pitch"},
        {Fonts::Verdana, 16, "Verdana: C♯ and D♭ share one fret"},
        {"Helvetica", 16, "Helvetica: A♯ and B♭ on the fifth string"},
        {"Digit", 22, "440.0 Hz C♯ D♭"},
    };
    std::vector<std::shared_ptr<TextField>> texts;
    double ty = 110;
    for (const auto& l : lines) {
        TextFormat f;
        f.font = l.font;
        f.size = l.size;
        f.color = 0xFFFFFF;
        auto t = st.add<TextField>(200, 70, l.text, f);
        t->setWordWrap(true);
        t->setPosition(10, ty);
        EXPECT_EQ(t->missingGlyphs(), 0) << l.font;
        texts.push_back(t);
        ty += 75;
    }
    EXPECT_GT(texts[0]->numLines(), 1);

    // The guitar picture from the animation bundle, fitted into a box.
    std::string err;
    auto bundle = AnimBundle::load(resources::animBundle(), 0.5, 1, &err);
    ASSERT_TRUE(bundle) << err;
    auto guitar = bundle->createClip("guitScreen");
    ASSERT_TRUE(guitar);
    guitar->setScale(std::min(300 / guitar->width(), 330 / guitar->height()));
    guitar->setPosition(230 + (300 - guitar->width()) / 2, 120);
    st.addChild(guitar);
    Rectangle gb = guitar->getBounds(&st);

    // A quad halfway through a linear tween from x 540 to x 600.
    auto moving = st.add<Quad>(30, 30, 0xFF00FF);
    moving->setPosition(540, 400);
    TweenOptions lin;
    lin.ease = ease::linear;
    Tweener::main().to(moving, 1.0, {{"x", 600.0}}, lin);
    Loop::main().runFor(500);
    EXPECT_NEAR(moving->x(), 570, 2);
    EXPECT_TRUE(Tweener::main().isTweening(moving.get()));

    d.injectTouch(1, TouchPhase::Began, 350, 75);
    EXPECT_EQ(downBtn->image()->texture(), downBtn->downState());

    auto shot = d.screenshot();
    shot->savePng(std::string(TUNER_TEST_OUTPUT_DIR) + "/view_whole_page.png");

    // Vertex colours run from red to blue.
    EXPECT_TRUE(near(shot->getPixel32(11, 25), 0xFF0000, 12)) << rgbOf(shot->getPixel32(11, 25));
    EXPECT_TRUE(near(shot->getPixel32(128, 25), 0x0000FF, 12)) << rgbOf(shot->getPixel32(128, 25));
    // The texture's checker.
    EXPECT_TRUE(near(shot->getPixel32(148, 18), 0xFF8000, 3));
    EXPECT_TRUE(near(shot->getPixel32(164, 18), 0xFFFFFF, 3));
    // The shape, and its shadow below and right of its flat bottom edge.
    EXPECT_TRUE(near(shot->getPixel32(220, 33), 0xFFFF00, 3));
    EXPECT_TRUE(near(shot->getPixel32(225, 44), 0x000000, 40)) << rgbOf(shot->getPixel32(225, 44));
    // The ring and its white glow outside it.
    EXPECT_TRUE(near(shot->getPixel32(290 + 14, 25), 0x00FF00, 60)) << rgbOf(shot->getPixel32(304, 25));
    EXPECT_GT(int(shot->getPixel32(290 + 18, 25) >> 16 & 255), 0x60) << rgbOf(shot->getPixel32(308, 25));
    // The black icon came out teal.
    EXPECT_GT(countNear(*shot, {330, 10, 42, 42}, 0x0AABC4, 3), 80);
    EXPECT_EQ(countNear(*shot, {330, 10, 42, 42}, 0x000000, 20), 0);
    // Masks: the quad's right half and the triangle's lower right corner are cut away.
    EXPECT_TRUE(near(shot->getPixel32(30, 75), 0x00FFFF, 3));
    EXPECT_TRUE(near(shot->getPixel32(70, 75), kBackground, 3));
    EXPECT_TRUE(near(shot->getPixel32(105, 60), 0xFFFFFF, 3));
    EXPECT_TRUE(near(shot->getPixel32(135, 90), kBackground, 3));
    // The button at rest shows its colour, the held one white (labels aside).
    EXPECT_GT(countNear(*shot, {160, 55, 120, 40}, 0x454D32, 3), 3000);
    EXPECT_GT(countNear(*shot, {290, 55, 120, 40}, 0xFFFFFF, 3), 3000);
    EXPECT_GT(countNear(*shot, {290, 55, 120, 40}, 0x000000, 60), 40);
    // Every text drew, the seven-segment one included.
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_GT(countNear(*shot, texts[i]->getBounds(&st), 0xFFFFFF, 60), 60) << lines[i].font;
    // The guitar picture fills a good part of its box.
    EXPECT_GT(countInk(*shot, gb), int(gb.width * gb.height * 0.15));
    // The tweened quad is where the tween has it now, not where it started or will end.
    EXPECT_TRUE(near(shot->getPixel32(585, 415), 0xFF00FF, 3));
    EXPECT_TRUE(near(shot->getPixel32(545, 415), kBackground, 3));
}

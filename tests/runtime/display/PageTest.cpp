// One page with every kind of display object, drawn on the GPU and checked by pixels.
#include <gtest/gtest.h>

#include "runtime/display/Display.hpp"
#include "runtime/display/Filters.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Shape.hpp"
#include "runtime/display/TextField.hpp"
#include "DisplayTestUtil.hpp"

using namespace rt;

namespace {

// Counts pixels in `r` whose colour is near `rgb`.
int countNear(const Bitmap& b, Rectangle r, std::uint32_t rgb, int tol = 40) {
    int n = 0;
    for (int y = int(r.y); y < int(r.bottom()); ++y)
        for (int x = int(r.x); x < int(r.right()); ++x) {
            std::uint32_t p = b.getPixel32(x, y);
            bool near = true;
            for (int s = 0; s < 24; s += 8) near &= std::abs(int((p >> s) & 255) - int((rgb >> s) & 255)) <= tol;
            n += near;
        }
    return n;
}

}  // namespace

TEST(Page, EveryPieceDrawsWhereItShould) {
    Display d({.stageWidth = 320, .stageHeight = 240});
    Stage& st = d.stage();
    st.setColor(0x202020);
    st.start();

    // A gradient quad.
    auto grad = st.add<Quad>(100, 20, 0xFF0000);
    grad->setVertexColor(1, 0x0000FF);
    grad->setVertexColor(3, 0x0000FF);
    grad->setPosition(10, 10);

    // A black icon, tinted teal through the app's colour matrix (red passes, green and
    // blue are replaced).
    auto iconBmp = std::make_shared<Bitmap>(20, 20, 0xFF000000);
    auto icon = st.add<Image>(Texture::fromBitmap(iconBmp));
    icon->setPosition(130, 10);
    icon->setFilter(std::make_shared<ColorMatrixFilter>(
        ColorMatrixFilter::Matrix20{1, 0, 0, 0, 10, 0, 0, 0, 0, 171, 0, 0, 0, 0, 196, 0, 0, 0, 1, 1}));

    // A shape with a round rectangle and a circle, with a glow.
    auto shape = st.add<Shape>();
    shape->graphics().beginFill(0xFFFF00);
    shape->graphics().drawRoundRect(0, 0, 40, 30, 10, 10);
    shape->graphics().endFill();
    shape->graphics().lineStyle(2, 0x00FF00);
    shape->graphics().drawCircle(60, 15, 12);
    shape->setPosition(170, 10);
    shape->setFilter(std::make_shared<GlowFilter>(0xFFFFFF, 1, 8, 8, 2));

    // A masked quad: only the left half shows.
    auto masked = st.add<Quad>(60, 20, 0x00FFFF);
    masked->setPosition(10, 50);
    auto mask = std::make_shared<Quad>(30, 20);
    masked->setMask(mask);

    // A polygon mask: a triangle over a white quad.
    auto tri = st.add<Quad>(40, 40, 0xFFFFFF);
    tri->setPosition(100, 50);
    auto triMask = std::make_shared<Shape>();
    triMask->graphics().beginFill(0);
    triMask->graphics().drawPolygon({{0, 0}, {40, 0}, {0, 40}});
    tri->setMask(triMask);

    // Wrapping text with the sharp and flat signs.
    TextFormat fmt;
    fmt.font = "Verdana";
    fmt.size = 18;
    fmt.color = 0xFFFFFF;
    auto text = st.add<TextField>(150, 100, "C♯ and D♭ are one key on a guitar", fmt);
    text->setWordWrap(true);
    text->setPosition(160, 60);
    EXPECT_GT(text->numLines(), 1);

    auto shot = d.screenshot();
    saveShot(*shot, "page");

    EXPECT_PIXEL_NEAR(shot->getPixel32(10, 20), 0xFFFF0000);
    EXPECT_PIXEL_NEAR(shot->getPixel32(109, 20), 0xFF0000FF);
    EXPECT_PIXEL_NEAR(shot->getPixel32(140, 20), 0xFF0AABC4);
    EXPECT_PIXEL_NEAR(shot->getPixel32(190, 25), 0xFFFFFF00);
    EXPECT_GT(shot->getPixel32(167, 25) & 255, 0x50u);  // glow left of the shape, over the dark stage
    EXPECT_PIXEL_NEAR(shot->getPixel32(20, 60), 0xFF00FFFF);
    EXPECT_PIXEL_NEAR(shot->getPixel32(50, 60), 0xFF202020);
    EXPECT_PIXEL_NEAR(shot->getPixel32(105, 55), 0xFFFFFFFF);
    EXPECT_PIXEL_NEAR(shot->getPixel32(135, 85), 0xFF202020);
    EXPECT_GT(countNear(*shot, {160, 60, 150, 100}, 0xFFFFFF), 100);  // some text drawn

    // Nothing changed: the next frame rasterises nothing.
    auto before = displayStats().rasterisations;
    d.screenshot();
    EXPECT_EQ(displayStats().rasterisations, before);
}

#include <gtest/gtest.h>

#include <functional>

#include "DisplayTestUtil.hpp"
#include "runtime/display/Display.hpp"
#include "runtime/display/Filters.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Shape.hpp"

using namespace rt;

TEST(Render, QuadColourAndAlphaBlending) {
    Display d({.stageWidth = 40, .stageHeight = 20});
    d.stage().setColor(0x000000);
    d.stage().start();
    auto red = d.stage().add<Quad>(20, 20, 0xFF0000);
    auto half = d.stage().add<Quad>(20, 20, 0x0000FF);
    half->setX(10);
    half->setAlpha(0.5);
    auto shot = d.screenshot();
    saveShot(*shot, "quad_blend");
    EXPECT_PIXEL_NEAR(shot->getPixel32(5, 10), 0xFFFF0000);
    EXPECT_PIXEL_NEAR(shot->getPixel32(15, 10), 0xFF800080);  // half blue over red
    EXPECT_PIXEL_NEAR(shot->getPixel32(25, 10), 0xFF000080);  // half blue over black
    EXPECT_PIXEL_NEAR(shot->getPixel32(35, 10), 0xFF000000);
}

namespace {
// A 4 x 2 texture: left half green, right half translucent white.
std::shared_ptr<Texture> twoToneTexture(double scale = 1) {
    auto bmp = std::make_shared<Bitmap>(4, 2, 0xFF00FF00);
    bmp->fillRect({2, 0, 2, 2}, 0x80FFFFFF);
    return Texture::fromBitmap(bmp, scale);
}
}  // namespace

TEST(Render, ImageFromScaledTextureOnGpuAndInBitmapAgree) {
    // A texture made at scale 2 is laid out at half its pixel size.
    auto tex = twoToneTexture(2);
    auto img = std::make_shared<Image>(tex);
    EXPECT_DOUBLE_EQ(img->width(), 2);
    img->setSmoothing(false);
    img->setScale(10);  // 20 x 10 on screen
    img->setPosition(5, 5);

    Display d({.stageWidth = 30, .stageHeight = 20});
    d.stage().start();
    d.stage().addChild(img);
    auto gpu = d.screenshot();
    saveShot(*gpu, "image_gpu");

    Bitmap soft(30, 20, 0xFF000000);
    soft.draw(d.stage(), {}, false);
    saveShot(soft, "image_cairo");

    for (auto* b : {gpu.get(), &soft}) {
        EXPECT_PIXEL_NEAR(b->getPixel32(8, 10), 0xFF00FF00);
        EXPECT_PIXEL_NEAR(b->getPixel32(20, 10), 0xFF808080);  // half white over black
        EXPECT_PIXEL_NEAR(b->getPixel32(2, 2), 0xFF000000);
    }
}

TEST(Render, BitmapDrawUsesTheGivenMatrixNotTheObjectsOwnTransform) {
    auto q = std::make_shared<Quad>(2, 2, 0xFF0000);
    q->setPosition(100, 100);
    q->setRotation(1);
    Bitmap b(8, 8);
    b.draw(*q, Matrix::scaling(2, 2).translate(2, 2));
    EXPECT_EQ(b.getPixel32(1, 1), 0u);
    EXPECT_PIXEL_NEAR(b.getPixel32(3, 3), 0xFFFF0000);
    EXPECT_PIXEL_NEAR(b.getPixel32(5, 5), 0xFFFF0000);
    EXPECT_EQ(b.getPixel32(6, 6), 0u);
}

TEST(Render, ResizingTheStageResizesTheTargetAndTellsBothStages) {
    Display d({.stageWidth = 40, .stageHeight = 20});
    d.stage().start();
    std::vector<Point> gpu, native;
    d.stage().addEventListener(ResizeEvent::RESIZE, [&](Event& e) {
        auto& r = static_cast<ResizeEvent&>(e);
        gpu.push_back({r.width(), r.height()});
    });
    d.nativeStage().addEventListener(ResizeEvent::RESIZE, [&](Event& e) {
        auto& r = static_cast<ResizeEvent&>(e);
        native.push_back({r.width(), r.height()});
    });
    // A quad inside a mask that becomes empty draws nothing (an empty clip is not "no clip").
    auto q = d.stage().add<Quad>(60, 60, 0xFFFFFF);
    auto mask = std::make_shared<Quad>(10, 10);
    q->setMask(mask);
    mask->setSize(0, 10);

    d.setStageSize(20, 40);
    EXPECT_EQ(gpu, (std::vector<Point>{{20, 40}}));
    EXPECT_EQ(native, gpu);
    auto shot = d.screenshot();
    EXPECT_EQ(shot->width(), 20);
    EXPECT_EQ(shot->height(), 40);
    EXPECT_EQ(shot->getPixel32(5, 5), 0xFF000000u);
}

TEST(Render, CachedLayersFollowMovesWithoutRedrawingAndRedrawWhenTheirPixelsChange) {
    Display d({.stageWidth = 80, .stageHeight = 40});
    d.stage().start();
    // A quad with a filter and one under a triangle mask that stays in place on the stage.
    auto glowing = d.stage().add<Quad>(10, 10, 0xFF0000);
    glowing->setPosition(5, 5);
    glowing->setFilter(std::make_shared<GlowFilter>(0xFFFFFF, 1, 2, 2, 1));
    auto masked = d.stage().add<Quad>(20, 20, 0x00FF00);
    masked->setPosition(40, 10);
    auto tri = d.stage().add<Shape>();
    tri->graphics().beginFill(0);
    tri->graphics().drawPolygon({{30, 0}, {75, 0}, {30, 40}});  // wider than the quad
    masked->setMask(tri);
    d.screenshot();

    struct Step {
        const char* what;
        std::function<void()> change;
        bool redraws;
    };
    const std::vector<Step> steps = {
        {"whole-pixel move", [&] { glowing->setPosition(25, 15); }, false},
        {"opacity", [&] { glowing->setAlpha(0.5); }, false},
        {"hidden and shown", [&] { glowing->setVisible(false), glowing->setVisible(true); }, false},
        {"half-pixel move", [&] { glowing->setX(25.5); }, true},
        {"new colour", [&] { glowing->setColor(0x0000FF); }, true},
        {"masked object moves under its mask", [&] { masked->setX(45); }, true},
    };
    for (const auto& s : steps) {
        auto before = displayStats().rasterisations;
        s.change();
        d.screenshot();
        EXPECT_EQ(displayStats().rasterisations != before, s.redraws) << s.what;
    }
    auto shot = d.screenshot();
    EXPECT_GT(shot->getPixel32(30, 20) & 255, 0x40u);  // the moved, recoloured quad, at half opacity
    EXPECT_EQ(shot->getPixel32(10, 10), 0xFF000000u);  // nothing left where it was
    // The triangle cuts the quad where the mask is, not where it was relative to the quad.
    EXPECT_PIXEL_NEAR(shot->getPixel32(47, 12), 0xFF00FF00);
    EXPECT_EQ(shot->getPixel32(58, 18), 0xFF000000u);
}

TEST(Render, DrawCallsCountOneBatchPerRunOfOneTexture) {
    Display d({.stageWidth = 40, .stageHeight = 40});
    d.stage().start();
    auto a = Texture::fromBitmap(std::make_shared<Bitmap>(4, 4, 0xFFFF0000));
    auto b = Texture::fromBitmap(std::make_shared<Bitmap>(4, 4, 0xFF00FF00));
    // Three plain quads share a batch; then a, a, b, a: three more runs.
    for (int i = 0; i < 3; ++i) d.stage().add<Quad>(4, 4, 0x0000FF)->setX(i * 5);
    for (auto* t : {&a, &a, &b, &a}) d.stage().add<Image>(*t)->setY(10);
    auto before = displayStats();
    d.render();
    EXPECT_EQ(displayStats().quads - before.quads, 7u);
    EXPECT_EQ(displayStats().drawCalls - before.drawCalls, 4u);
}

namespace {
const char* nameOf(RendererChoice r) {
    return r == RendererChoice::Gl ? "gl" : "software";
}
}  // namespace

TEST(Render, StackedQuadsCoverThePixelsWhoseCentresTheyHoldOnBothRenderers) {
    // Edges between pixel centres, on them and just either side: each row is the colour of
    // the quad holding its centre, with no row left between neighbours.
    const double edges[] = {2.6, 9.4, 15.5, 21.49, 30.51, 37.2};
    const std::uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF};
    for (RendererChoice r : {RendererChoice::Gl, RendererChoice::Software}) {
        SCOPED_TRACE(nameOf(r));
        Display d({.stageWidth = 20, .stageHeight = 40, .renderer = r});
        d.stage().setColor(0x000000);
        d.stage().start();
        for (int i = 0; i < 5; ++i) {
            auto q = d.stage().add<Quad>(12.7, edges[i + 1] - edges[i], colours[i]);
            q->setPosition(3.4, edges[i]);
        }
        auto shot = d.screenshot();
        saveShot(*shot, std::string("stacked_quads_") + nameOf(r));
        for (int y = 0; y < 40; ++y) {
            std::uint32_t want = 0xFF000000;
            for (int i = 0; i < 5; ++i)
                if (y + 0.5 >= edges[i] && y + 0.5 < edges[i + 1]) want = 0xFF000000 | colours[i];
            EXPECT_PIXEL_NEAR(shot->getPixel32(10, y), want) << "row " << y;
        }
        // Columns: 3.4 .. 16.1 holds the centres of columns 3 to 15.
        EXPECT_PIXEL_NEAR(shot->getPixel32(2, 20), 0xFF000000);
        EXPECT_PIXEL_NEAR(shot->getPixel32(3, 20), 0xFF0000FF);
        EXPECT_PIXEL_NEAR(shot->getPixel32(15, 20), 0xFF0000FF);
        EXPECT_PIXEL_NEAR(shot->getPixel32(16, 20), 0xFF000000);
    }
}

TEST(Render, ScaledImageReachingPastTheStageLooksTheSameOnBothRenderers) {
    // A smooth 16 x 16 gradient shown five times its size from off the stage's top left
    // corner, whole and then again under a small changed area.
    auto bmp = std::make_shared<Bitmap>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) bmp->setPixel32(x, y, 0xFF000000u | (16u * x) << 16 | (16u * y) << 8 | 0x40);
    auto tex = Texture::fromBitmap(bmp);
    std::shared_ptr<Bitmap> shots[2][2];
    for (int k = 0; k < 2; ++k) {
        const RendererChoice r = k ? RendererChoice::Software : RendererChoice::Gl;
        Display d({.stageWidth = 40, .stageHeight = 30, .renderer = r});
        d.stage().start();
        auto img = d.stage().add<Image>(tex);
        img->setScale(5);
        img->setPosition(-13.3, -21.7);
        auto dot = d.stage().add<Quad>(2, 2, 0xFFFFFF);
        dot->setPosition(20, 10);
        shots[k][0] = d.screenshot();
        dot->setPosition(22, 12);
        shots[k][1] = d.screenshot();
        saveShot(*shots[k][1], std::string("scaled_past_stage_") + nameOf(r));
    }
    for (int s = 0; s < 2; ++s)
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const std::uint32_t gl = shots[0][s]->getPixel32(x, y), sw = shots[1][s]->getPixel32(x, y);
                int worst = 0;
                for (int c = 0; c < 24; c += 8)
                    worst = std::max(worst, std::abs(int(gl >> c & 255) - int(sw >> c & 255)));
                // The dot's own edges may fall a pixel apart; the picture around them may not.
                const bool nearDot = x >= 19 && x <= 24 && y >= 9 && y <= 14;
                if (!nearDot) {
                    ASSERT_LE(worst, 6) << "shot " << s << " at " << x << "," << y;
                }
            }
}

TEST(Render, OnePictureShownAtSeveralSizesInOneFrameDrawsEachAsGlDoes) {
    // Red left half, green right half: each copy must show its own halves where GL does.
    auto bmp = std::make_shared<Bitmap>(4, 4, 0xFFFF0000);
    bmp->fillRect({2, 0, 2, 4}, 0xFF00FF00);
    auto tex = Texture::fromBitmap(bmp);
    const double scales[] = {2, 5, 3, 5};
    std::shared_ptr<Bitmap> shots[2];
    for (int k = 0; k < 2; ++k) {
        Display d({.stageWidth = 80, .stageHeight = 24, .renderer = k ? RendererChoice::Software : RendererChoice::Gl});
        d.stage().start();
        double x = 0;
        for (double s : scales) {
            auto img = d.stage().add<Image>(tex);
            img->setSmoothing(false);
            img->setScale(s);
            img->setPosition(x, 2);
            x += 4 * s + 1;
        }
        shots[k] = d.screenshot();
        saveShot(*shots[k], std::string("one_picture_sizes_") + (k ? "software" : "gl"));
    }
    double x = 0;
    for (double s : scales) {
        SCOPED_TRACE(s);
        const int left = int(x + s), right = int(x + 3 * s), y = 2 + int(2 * s);
        EXPECT_PIXEL_NEAR(shots[1]->getPixel32(left, y), shots[0]->getPixel32(left, y));
        EXPECT_PIXEL_NEAR(shots[1]->getPixel32(right, y), shots[0]->getPixel32(right, y));
        EXPECT_PIXEL_NEAR(shots[0]->getPixel32(left, y), 0xFFFF0000);
        EXPECT_PIXEL_NEAR(shots[0]->getPixel32(right, y), 0xFF00FF00);
        x += 4 * s + 1;
    }
}

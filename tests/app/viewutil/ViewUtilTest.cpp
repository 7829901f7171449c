/*
 * Checks how stage size and DPI turn into layout units, and how colours, tints, bitmaps and
 * cropped text come out, down to single pixels. A test that depends on the screen first makes a
 * Device, which replaces the shared facade, view helpers and DPI and puts them back when it leaves
 * scope. Several tests run a table of cases in a loop. The bitmap cache also outlives a test, so
 * its test clears it at both ends.
 */
#include <gtest/gtest.h>

#include "core/MainFacade.hpp"
#include "runtime/anim/VectorArt.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Screen.hpp"
#include "runtime/display/Stage.hpp"
#include "view/BitmapUtil.hpp"
#include "view/Sizes.hpp"
#include "view/TextUtils.hpp"
#include "view/ViewUtils.hpp"
#include "view/getDP.hpp"
#include "view/getDPIScale.hpp"
#include "view/getNewSize.hpp"
#include "view/getPixels.hpp"

namespace {

// A device: a native stage of the given size at the given DPI, held by the facade.
struct Device {
    std::shared_ptr<rt::NativeStage> stage;
    // The shared objects are dropped before the new DPI and stage go in, so nothing computed for
    // an earlier device is carried over. The DPI comes before init because the density scale does
    // not follow later changes.
    Device(double w, double h, double dpi) {
        MainFacade::resetForTests();
        ViewUtils::resetForTests();
        rt::Screen::setDpi(dpi);
        stage = std::make_shared<rt::NativeStage>(w, h);
        MainFacade::instance().init(stage);
    }
    // Puts back 160, the density at which one dp is one pixel, so that a later test in the same
    // process does not inherit this device.
    ~Device() {
        rt::Screen::setDpi(160);
        ViewUtils::resetForTests();
        MainFacade::resetForTests();
    }
};

}  // namespace

TEST(Sizes, LayoutUnitsFromTheStageAndTheDensity) {
    struct Case {
        double w, h, dpi;
        double dpiScale, tabWidth, iconWidth, bannerBorder, radioH, comboH;
    };
    // The tab is the smaller of a fifth of the short side and 90 x scale: 1080 / 5 = 216 beats
    // 270, while at 480 wide 90 beats 96. Icon, border and radio heights are 0.65, 0.15 and 0.25
    // of the tab; the combo height is half of it, at most 46.
    const Case cases[] = {
        {1080, 1920, 480, 3, 216, 140.4, 32.4, 54, 46},
        {480, 800, 160, 1, 90, 58.5, 13.5, 22.5, 45},
        {320, 480, 120, 1, 64, 41.6, 9.6, 16, 32},  // low density is not shrunk
        {1600, 2560, 440, 2.75, 247.5, 160.875, 37.125, 61.875, 46},
        {1600, 2560, 479.9, 479.0 / 160, 2 * 45 * 479.0 / 160, 0.65 * 90 * 479.0 / 160, 0.15 * 90 * 479.0 / 160,
         0.25 * 90 * 479.0 / 160, 46},  // the DPI's fraction is dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.dpi);
        Device d(c.w, c.h, c.dpi);
        Sizes s(d.stage);
        EXPECT_DOUBLE_EQ(getDPIScale(), c.dpiScale);
        EXPECT_DOUBLE_EQ(s.tabWidth, c.tabWidth);
        EXPECT_DOUBLE_EQ(s.iconWidth, c.iconWidth);
        EXPECT_DOUBLE_EQ(s.tabGap, c.iconWidth);
        EXPECT_DOUBLE_EQ(s.bannerBorder, c.bannerBorder);
        EXPECT_DOUBLE_EQ(s.radioH(), c.radioH);
        EXPECT_DOUBLE_EQ(s.comboH(), c.comboH);
        EXPECT_DOUBLE_EQ(getNewSize(10), 10 * c.dpiScale);
    }
}

TEST(Sizes, RotationMovesTheLiveLengthsButNotTheUnits) {
    Device d(480, 800, 160);
    Sizes s(d.stage);
    EXPECT_DOUBLE_EQ(s.minLength(), 480);
    EXPECT_DOUBLE_EQ(s.getStageMinPercent(0.5), 240);
    // After this the short side is 300, and a fifth of it would give a tab of 60; tabWidth must
    // still be the 90 worked out when s was made.
    d.stage->setSize(800, 300);
    EXPECT_DOUBLE_EQ(s.minLength(), 300);
    EXPECT_DOUBLE_EQ(s.maxLength(), 800);
    EXPECT_DOUBLE_EQ(s.minLength2(), 800 / 1.8);
    EXPECT_DOUBLE_EQ(s.tabWidth, 90);
    EXPECT_FALSE(s.isPortraitOnly());
    d.stage->setSize(400, 800);
    EXPECT_TRUE(s.isPortraitOnly());
}

TEST(Density, PixelsAndDpAreInversesWithoutALowerBound) {
    Device d(320, 480, 120);
    // At 120 DPI a pixel is 160 / 120 dp, so 120 pixels are 160 dp. The density scale would be
    // 0.75 here but stops at 1, which is why it can't stand in for these two functions.
    EXPECT_DOUBLE_EQ(getDP(120), 160);
    EXPECT_DOUBLE_EQ(getPixels(160), 120);
    EXPECT_DOUBLE_EQ(getDPIScale(), 1);
    // They read the DPI at each call; the density scale stays as it was made.
    rt::Screen::setDpi(320);
    EXPECT_DOUBLE_EQ(getDP(320), 160);
    // 77 pixels are 38.5 dp at 320 DPI; the way back gives 77 only because neither step rounds.
    EXPECT_DOUBLE_EQ(getPixels(getDP(77)), 77);
    EXPECT_DOUBLE_EQ(getDPIScale(), 1);
}

TEST(ViewUtils, StageScalesAndFitBounds) {
    Device d(900, 500, 160);
    auto& v = ViewUtils::instance();
    EXPECT_DOUBLE_EQ(v.realLevelScale, 1.25);
    EXPECT_DOUBLE_EQ(v.levelScale, 1.5);
    EXPECT_DOUBLE_EQ(v.realBackScale, 1.5);
    EXPECT_DOUBLE_EQ(v.getRelW(0.5), 450);
    EXPECT_DOUBLE_EQ(v.getRelH(0.1), 50);
    // The 100 x 100 content is scaled by 2 to cover the 200 x 100 area, not to fit inside it. The
    // 100 pixels too many are split evenly above and below, hence y = -50.
    auto r = ViewUtils::getFitBounds(200, 100, 100, 100);
    EXPECT_EQ(r, (rt::Rectangle{0, -50, 200, 200}));
}

TEST(ViewUtils, ClosenessColourRamp) {
    struct Case {
        double t;
        int r, g;
    };
    // Red to yellow up to 0.5, then yellow to green. At 0.25 green is 255 x 0.5 = 127.5, cut to
    // 127; at 0.6 red is 255 x 0.8 = 204. Values outside 0..1 give the end colours.
    const Case cases[] = {{0, 255, 0}, {0.25, 255, 127}, {0.5, 255, 255}, {0.6, 204, 255}, {0.75, 127, 255},
                          {1, 0, 255}, {-1, 255, 0},     {2, 0, 255}};
    for (auto c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(ViewUtils::getColorByPercent(c.t), std::uint32_t(c.r << 16 | c.g << 8));
    }
}

TEST(ViewUtils, TintGivesBlackArtExactlyTheColour) {
    auto art = rt::VectorArt::fromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
        <rect width="10" height="10" fill="#000000"/></svg>)");
    auto red = rt::VectorArt::fromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
        <rect width="10" height="10" fill="#FF0000"/></svg>)");
    ASSERT_TRUE(art && red);
    art->setFilter(ViewUtils::getColorfilterF(10, 171, 196));
    // 10, 171 and 196 are 0A, AB and C4 in hex, so black art must come out as the tint itself,
    // fully opaque.
    EXPECT_EQ(BitmapUtil::createBitmap(*art, 2)->getPixel32(5, 5), 0xFF0AABC4u);
    red->setFilter(ViewUtils::getColorfilter(255, 255, 255));
    EXPECT_EQ(BitmapUtil::createBitmap(*red, 1)->getPixel32(5, 5), 0xFFFFFFFFu);
    // The source's red passes through: red art under the teal tint keeps red 255.
    red->setFilter(ViewUtils::getColorfilter(10, 171, 196));
    EXPECT_EQ(BitmapUtil::createBitmap(*red, 1)->getPixel32(5, 5), 0xFFFFABC4u);
}

TEST(BitmapUtil, SizeOffsetsAndCacheByKey) {
    // An entry left under the same key would be returned instead of a new bitmap, and the cache
    // count below would be off.
    BitmapUtil::clearCacheForTests();
    rt::Sprite holder;
    auto q = std::make_shared<rt::Quad>(10.2, 5, 0xFFFFFF);
    holder.addChild(q);
    auto a = BitmapUtil::createBitmap(holder, 2, "badge");
    // The width 10.2 is rounded up to 11 before scaling, then two spare pixels are added: 11 x 2 +
    // 2 = 24.
    EXPECT_EQ(a->width(), 24);
    EXPECT_EQ(a->height(), 12);
    auto b = BitmapUtil::createBitmap(holder, 4, "badge");
    EXPECT_EQ(a, b);  // shared, and the new scale is ignored
    EXPECT_EQ(b->width(), 24);
    EXPECT_NE(BitmapUtil::createBitmap(holder, 2), a);  // no key, no cache
    EXPECT_EQ(BitmapUtil::cacheSize(), 1u);

    // The bounds' top-left lands at (tx, ty) x scale, whatever the object's own origin.
    q->setPosition(3, 4);
    // The offset (1, 0.5) becomes 2 and 1 pixels and enlarges the bitmap by as much. The quad's
    // own position (3, 4) must not count, so its first white pixel is (2, 1).
    auto c = BitmapUtil::createBitmap(holder, 2, {}, 1, 0.5);
    EXPECT_EQ(c->width(), 11 * 2 + 2 + 2);
    EXPECT_EQ(c->height(), 5 * 2 + 1 + 2);
    EXPECT_EQ(c->getPixel32(1, 1), 0u);
    EXPECT_EQ(c->getPixel32(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(c->getPixel32(2, 0), 0u);

    // Nonsense scales fall back to 1 rather than making an empty or huge bitmap.
    EXPECT_EQ(BitmapUtil::createBitmap(holder, std::nan(""))->width(), 11 + 2);
    EXPECT_EQ(BitmapUtil::createBitmap(holder, -3)->width(), 11 + 2);
    BitmapUtil::clearCacheForTests();
}

TEST(TextUtils, CropTextCountsUtf16Units) {
    struct Case {
        std::string text;
        int max;
        std::string want;
    };
    // Text over the limit keeps max - 3 units and gets three dots, so the result is never longer
    // than max. With 18, 15 letters stay; with 5, two units stay, which is one whole clef and not
    // half of a surrogate pair.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRS", 18, "ABCDEFGHIJKLMNO..."},  // 19 characters
        {"ABCDEFGHIJKLMNOPQR", 18, "ABCDEFGHIJKLMNOPQR"},   // 18 stay
        {"Open G Tuning (D G D G B D)", 27, "Open G Tuning (D G D G B D)"},
        {"D\xE2\x99\xAF Tuniing, a long long name", 18, "D\xE2\x99\xAF Tuniing, a l..."},  // ♯ is one unit
        {"\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E", 5, "\xF0\x9D\x84\x9E..."},  // two units each
        {"", 18, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TextUtils::cropText(c.text, c.max), c.want) << c.text;
}

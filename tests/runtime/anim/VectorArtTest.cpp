/*
 * Checks that SVG art loads whole or by element id, keeps its document coordinates and draws
 * correctly at a scale, and that bad input gives null. The second test goes through the embedded
 * icons: the needed names exist, each icon parses with a width above zero, and those meant for
 * tinting contain no red. That last check reads back every pixel drawn.
 */
#include <gtest/gtest.h>

#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/anim/VectorArt.hpp"
#include "runtime/display/Bitmap.hpp"

using namespace rt;

TEST(VectorArt, DocumentOrElementBoundsAndDrawingAtAScale) {
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
        <rect id="a" x="10" y="5" width="10" height="10" fill="#000"/></svg>)";
    auto whole = VectorArt::fromSvg(svg);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->getBounds(whole.get()), (Rectangle{0, 0, 40, 20}));
    auto a = VectorArt::fromSvg(svg, "a");
    ASSERT_TRUE(a);
    // A single element keeps its place in the document and is not moved to the origin.
    EXPECT_EQ(a->getBounds(a.get()), (Rectangle{10, 5, 10, 10}));

    Bitmap bmp(80, 40);
    // At scale 2 the rectangle covers x from 20 to 40, so 30 is inside while 19 and 41 lie just
    // outside.
    bmp.draw(*whole, Matrix::scaling(2, 2));
    EXPECT_EQ(bmp.getPixel32(30, 15), 0xFF000000u);
    EXPECT_EQ(bmp.getPixel32(19, 15), 0u);
    EXPECT_EQ(bmp.getPixel32(41, 15), 0u);

    std::string err;
    EXPECT_EQ(VectorArt::fromSvg(svg, "b", &err), nullptr);
    EXPECT_NE(err.find("\"b\""), std::string::npos);
    EXPECT_EQ(VectorArt::fromSvg("not svg", {}, &err), nullptr);
    EXPECT_EQ(VectorArt::fromFile("/nonexistent.svg", {}, &err), nullptr);
}

TEST(EmbeddedIcons, EveryIconParsesAndTintedOnesAreBlack) {
    auto names = resources::iconNames();
    // The list is a minimum: further icons are allowed, and the loop below checks them too.
    for (const char* wanted : {"TunerIcon", "chordsicon", "metronomeIcon", "seittingsIcon", "SettingsGearButton",
                               "MicButton", "VolumeSlider2", "closeIcon", "shareIcon", "bookmarkFull", "bookmarkEmpty",
                               "playIcon", "pauseIcon", "listIcon", "favoritesIcon", "magnifierIcon", "handPicture"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    for (auto& n : names) {
        auto art = resources::icon(n);
        ASSERT_TRUE(art) << n;
        EXPECT_GT(art->width(), 0) << n;
    }
    EXPECT_EQ(resources::icon("noSuchIcon"), nullptr);
    EXPECT_EQ(resources::icon("playIcon")->width(), 260);  // its users scale it by p / 260

    // Icons tinted by the colour filter must have red 0 everywhere they draw.
    for (const char* tinted : {"TunerIcon", "chordsicon", "metronomeIcon", "seittingsIcon", "listIcon",
                               "favoritesIcon", "magnifierIcon"}) {
        auto art = resources::icon(tinted);
        Bitmap bmp(int(art->width()), int(art->height()));
        bmp.draw(*art);
        int drawn = 0;
        for (int y = 0; y < bmp.height(); ++y)
            for (int x = 0; x < bmp.width(); ++x) {
                auto p = bmp.getPixel32(x, y);
                // Fully transparent pixels are skipped, since they show no colour.
                if (p >> 24) {
                    ++drawn;
                    // The tint lets the source's red through, so any red here would shift the
                    // final colour.
                    ASSERT_EQ((p >> 16) & 0xFF, 0u) << tinted << " at " << x << "," << y;
                }
            }
        // Without this an icon that draws nothing would pass the red check.
        EXPECT_GT(drawn, 100) << tinted;
    }
}

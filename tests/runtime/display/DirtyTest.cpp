// What a change marks for drawing: a property set to the value it already has marks
// nothing (the stage's version, which decides whether a frame is drawn, stays put), and a
// frame draws again only the rectangles that changed.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/display/Display.hpp"
#include "runtime/display/Filters.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Shape.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/TextField.hpp"
#include "DisplayTestUtil.hpp"

namespace {

// How many pixels of two pictures of one size are not near each other.
int differingPixels(const rt::Bitmap& a, const rt::Bitmap& b) {
    int n = 0;
    // The loops take their bounds from `a`, so both pictures must have the same size.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += !pixelNear("", "", a.getPixel32(x, y), b.getPixel32(x, y));
    return n;
}

// The starting state that the `same` setters below repeat. Values set here and in those setters
// belong together: change the quad's alpha from 0.5 here, for instance, and the "alpha" row would
// mark the stage where it must not.
struct Objects {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(100, 100, 0x112233);
    std::shared_ptr<rt::Quad> quad = std::make_shared<rt::Quad>(10, 20, 0x00FF00);
    std::shared_ptr<rt::Image> image = std::make_shared<rt::Image>(nullptr);
    std::shared_ptr<rt::TextField> text = std::make_shared<rt::TextField>(50, 20, "A2");
    std::shared_ptr<rt::Filter> glow = std::make_shared<rt::GlowFilter>();
    Objects() {
        // All three objects have to be on the stage, since the test watches only the stage's
        // version for their changes.
        stage->addChild(quad);
        stage->addChild(image);
        stage->addChild(text);
        quad->setPosition(5, 6);
        quad->setAlpha(0.5);
        quad->setFilter(glow);
        quad->setVertexAlpha(2, 0.25);
        text->setAutoSize(rt::TextField::AutoSize::Left);
    }
};

// One property under test. `name` becomes part of the test's name, so it must be unique and made
// of letters and digits.
struct Setter {
    const char* name;
    std::function<void(Objects&)> same;     // the value it has
    std::function<void(Objects&)> changed;  // another value
};

class SameValue : public ::testing::TestWithParam<Setter> {};

TEST_P(SameValue, MarksNothingWhileANewValueMarksTheStage) {
    Objects o;
    // Read after the setup, whose own changes must not count. The `same` setter has to leave this
    // number alone, so the `changed` setter can be compared with it as well.
    const auto v = o.stage->version();
    GetParam().same(o);
    EXPECT_EQ(o.stage->version(), v);
    GetParam().changed(o);
    EXPECT_NE(o.stage->version(), v);
}

// Some rows reach their value indirectly. Text alpha 7 is held to the range and ends at the 1 it
// already has. The filter list {glow, nullptr} counts as the glow alone. The "numberProperty" row
// repeats the colour by name but changes the rotation, which shows that both go through the same
// marking.
INSTANTIATE_TEST_SUITE_P(
    Properties, SameValue,
    ::testing::Values(
        Setter{"color", [](Objects& o) { o.quad->setColor(0x00FF00); }, [](Objects& o) { o.quad->setColor(0x00FF01); }},
        Setter{"cornerColor", [](Objects& o) { o.quad->setVertexColor(3, 0x00FF00); },
               [](Objects& o) { o.quad->setVertexColor(3, 0xFF0000); }},
        Setter{"cornerAlpha", [](Objects& o) { o.quad->setVertexAlpha(2, 0.25); },
               [](Objects& o) { o.quad->setVertexAlpha(2, 0.5); }},
        Setter{"size", [](Objects& o) { o.quad->setSize(10, 20); }, [](Objects& o) { o.quad->setSize(10, 21); }},
        Setter{"position", [](Objects& o) { o.quad->setPosition(5, 6); }, [](Objects& o) { o.quad->setX(7); }},
        Setter{"scale", [](Objects& o) { o.quad->setScale(1); }, [](Objects& o) { o.quad->setScale(2); }},
        Setter{"alpha", [](Objects& o) { o.quad->setAlpha(0.5); }, [](Objects& o) { o.quad->setAlpha(0.6); }},
        Setter{"alphaKeptWithinRange", [](Objects& o) { o.text->setAlpha(7); }, [](Objects& o) { o.text->setAlpha(0); }},
        Setter{"visible", [](Objects& o) { o.quad->setVisible(true); }, [](Objects& o) { o.quad->setVisible(false); }},
        Setter{"numberProperty", [](Objects& o) { o.quad->setNumberProperty("color", 0x00FF00); },
               [](Objects& o) { o.quad->setNumberProperty("rotation", 1); }},
        Setter{"filters", [](Objects& o) { o.quad->setFilters({o.glow, nullptr}); },
               [](Objects& o) { o.quad->setFilters({}); }},
        Setter{"smoothing", [](Objects& o) { o.image->setSmoothing(true); },
               [](Objects& o) { o.image->setSmoothing(false); }},
        Setter{"stageColor", [](Objects& o) { o.stage->setColor(0x112233); },
               [](Objects& o) { o.stage->setColor(0x112234); }},
        Setter{"text", [](Objects& o) { o.text->setText("A2"); }, [](Objects& o) { o.text->setText("A3"); }},
        Setter{"textFormat", [](Objects& o) { o.text->setFormat(o.text->format()); },
               [](Objects& o) {
                   // Works on a copy in which only the colour differs, so a single changed field
                   // must be enough to mark the stage.
                   auto f = o.text->format();
                   f.color = 0xFF0000;
                   o.text->setFormat(f);
               }},
        Setter{"autoSize", [](Objects& o) { o.text->setAutoSize(rt::TextField::AutoSize::Left); },
               [](Objects& o) { o.text->setAutoSize(rt::TextField::AutoSize::None); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Only the rectangles that changed are drawn again, over the kept picture of the last
// frame: after each change the picture equals a whole redraw, on both renderers.
namespace {

// A small stage with the things that make partial drawing hard: a mask, a glow, a translucent
// cover, text and a vector shape, all over a patterned background. The changes reach the parts
// through the public members.
struct Scene {
    rt::Display& d;
    std::shared_ptr<rt::Image> back;
    std::shared_ptr<rt::DisplayObjectContainer> strip = std::make_shared<rt::DisplayObjectContainer>();
    std::shared_ptr<rt::Quad> note = std::make_shared<rt::Quad>(30, 20, 0xFF0000);
    std::shared_ptr<rt::Quad> other = std::make_shared<rt::Quad>(30, 20, 0x00FF00);
    std::shared_ptr<rt::Quad> glowing = std::make_shared<rt::Quad>(16, 16, 0xFFFFFF);
    std::shared_ptr<rt::Quad> veil = std::make_shared<rt::Quad>(50, 30, 0x0000FF);
    std::shared_ptr<rt::TextField> text = std::make_shared<rt::TextField>(60, 24, "A2");
    std::shared_ptr<rt::Shape> dial = std::make_shared<rt::Shape>();

    explicit Scene(rt::Display& display) : d(display) {
        auto bmp = std::make_shared<rt::Bitmap>(120, 80);
        // Every pixel differs from its neighbours, so a rectangle restored at the wrong place
        // shows up. The largest values are 119 * 2 = 238 and 79 * 3 = 237, so neither runs over
        // into another colour channel.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) bmp->setPixel32(x, y, 0xFF000000u | std::uint32_t(x * 2) << 16 | std::uint32_t(y * 3));
        back = std::make_shared<rt::Image>(rt::Texture::fromBitmap(bmp));
        d.stage().addChild(back);
        strip->addChild(note);
        strip->addChild(other);
        other->setX(60);
        // The mask is 70 wide while `other` covers x 60 to 90 of the strip, so at least part of it
        // is cut away.
        strip->setMask(std::make_shared<rt::Quad>(70, 30, 0));
        strip->setPosition(20, 10);
        d.stage().addChild(strip);
        // A glow reaches past the 16 x 16 quad, so the area to draw again is larger than the quad
        // itself.
        glowing->setFilter(std::make_shared<rt::GlowFilter>(0x00FFFF, 1, 6, 6));
        glowing->setPosition(90, 50);
        d.stage().addChild(glowing);
        text->setPosition(4, 50);
        d.stage().addChild(text);
        dial->graphics().lineStyle(3, 0xFFFF00);
        dial->graphics().drawCircle(60, 60, 12);
        d.stage().addChild(dial);
        // Added last and half transparent: whatever changes beneath it must be drawn again
        // together with it, or the blend comes out wrong.
        veil->setAlpha(0.5);
        veil->setPosition(30, 35);
        d.stage().addChild(veil);
    }
};

// One step in a sequence. The steps run on a single scene, so each starts from the picture the one
// before it left, and their order matters: `other` is removed before it is added back.
struct Change {
    const char* name;
    std::function<void(Scene&)> apply;
};

class PartialRedraw : public ::testing::TestWithParam<rt::RendererChoice> {};

TEST_P(PartialRedraw, EqualsAWholeRedrawAfterEachChange) {
    rt::Display d({.stageWidth = 120, .stageHeight = 80, .renderer = GetParam()});
    d.stage().setColor(0x202020);
    d.stage().start();
    Scene s(d);
    // Draws the first whole picture. Without it the first change would have no kept picture to
    // draw over, and its damage would be the whole stage.
    d.screenshot();
    // `other` comes back as a direct child of the stage, in front of the veil and free of the
    // strip's mask. The dial is hidden in one step and shown again with new contents in a later
    // one.
    const Change changes[] = {
        {"slide inside the mask", [](Scene& s) { s.note->setX(45); }},
        {"recolour", [](Scene& s) { s.other->setColor(0x0000FF); }},
        {"remove", [](Scene& s) { s.other->removeFromParent(); }},
        {"add back elsewhere", [](Scene& s) { s.d.stage().addChild(s.other); }},
        {"move a glowing quad", [](Scene& s) { s.glowing->setPosition(70, 40); }},
        {"text", [](Scene& s) { s.text->setText("D#3"); }},
        {"move a translucent quad", [](Scene& s) { s.veil->setX(40); }},
        {"hide", [](Scene& s) { s.dial->setVisible(false); }},
        {"move the masked container", [](Scene& s) { s.strip->setY(30); }},
        {"redraw a shape", [](Scene& s) {
             s.dial->setVisible(true);
             s.dial->graphics().clear();
             s.dial->graphics().beginFill(0xFF00FF);
             s.dial->graphics().drawRect(50, 5, 20, 10);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(s);
        auto partial = d.screenshot();
        // Stops the test before the next line reads the first rectangle of an empty list.
        ASSERT_FALSE(d.lastDamage().empty());
        EXPECT_LT(d.lastDamage()[0].w * d.lastDamage()[0].h, 120 * 80) << "drew only what changed";
        // A change of the stage itself draws all of it.
        d.stage().setColor(0x202021);
        // The colour ends where it began, so the picture should not change, yet both calls mark
        // the stage. Setting 0x202020 alone would mark nothing, because it is the colour the stage
        // already has.
        d.stage().setColor(0x202020);
        auto whole = d.screenshot();
        ASSERT_EQ(d.lastDamage()[0].w * d.lastDamage()[0].h, 120 * 80);
        // Compared after the whole redraw, which draws the same scene from nothing. Any pixel that
        // differs was left stale or blended wrongly by the partial one.
        const int differing = differingPixels(*partial, *whole);
        EXPECT_EQ(differing, 0);
        if (differing) saveShot(*partial, std::string("partial_") + c.name);
    }
    // The last step ended with a whole redraw and nothing was touched since, so the damage list
    // must be empty.
    d.screenshot();
    EXPECT_TRUE(d.lastDamage().empty()) << "nothing changed, nothing drawn";
}

INSTANTIATE_TEST_SUITE_P(Renderers, PartialRedraw,
                         ::testing::Values(rt::RendererChoice::Gl, rt::RendererChoice::Software),
                         [](const auto& info) {
                             return std::string(info.param == rt::RendererChoice::Gl ? "Gl" : "Software");
                         });

// The window of the software renderer keeps its pixels, so a frame copies into it only
// what changed, scaled as the whole picture is: it shows what a whole copy would.
TEST(PartialRedraw, TheSoftwareRenderersWindowShowsWhatAWholeCopyWould) {
    // The window is smaller than the stage by uneven ratios, 89/120 and 61/80, so the edges of
    // changed rectangles fall between window pixels. That is where a partial copy could round
    // differently from a whole one.
    rt::Display d({.stageWidth = 120, .stageHeight = 80, .windowWidth = 89, .windowHeight = 61,
                   .showWindow = true, .renderer = rt::RendererChoice::Software});
    ASSERT_EQ(d.rendererName(), "software");
    d.stage().setColor(0x202020);
    d.stage().start();
    Scene s(d);
    // Lets the first frames fill the window before any change is made.
    rt::Loop::main().runFor(50);
    // Each lambda has a type of its own, so they are wrapped in std::function to share one list.
    for (auto move : {std::function<void()>([&] { s.note->setX(45); }), std::function<void()>([&] { s.veil->setX(41); }),
                      std::function<void()>([&] { s.text->setText("G3"); })}) {
        move();
        // At sixty frames a second a frame comes about every 16.7 ms, so 20 ms always contains at
        // least one.
        rt::Loop::main().runFor(20);
        ASSERT_LT(d.lastDamage()[0].w * d.lastDamage()[0].h, 120 * 80);
        // Taken before the stage colour is touched, while the window still shows the result of the
        // partial copy.
        auto partial = d.windowPixels();
        d.stage().setColor(0x202021);
        // Gives the other colour a frame of its own, so the window is fully repainted twice and
        // keeps nothing of the partial copy.
        rt::Loop::main().runFor(20);
        d.stage().setColor(0x202020);
        rt::Loop::main().runFor(20);
        auto whole = d.windowPixels();
        saveShot(*whole, "window_software");
        EXPECT_EQ(differingPixels(*partial, *whole), 0);
    }
}

// More changed areas than passes: the ones close together are drawn as one, and areas far
// apart stay apart (a needle and a meter at opposite ends of the stage are not half of it).
TEST(PartialRedraw, ManyScatteredChangesAreDrawnAsSmallAreas) {
    rt::Display d({.stageWidth = 2400, .stageHeight = 1500, .renderer = rt::RendererChoice::Software});
    d.stage().start();
    std::vector<std::shared_ptr<rt::Quad>> dots;
    // Twelve dots, 600 pixels apart in both directions: x is 100, 700, 1300 or 1900, and y is 100,
    // 700 or 1300.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            dots.push_back(d.stage().add<rt::Quad>(4, 4, 0xFFFFFF));
            dots.back()->setPosition(100 + 600 * col, 100 + 600 * row);
        }
    d.screenshot();
    // A move by one pixel dirties both the old and the new place of a dot, which together make one
    // small area.
    for (auto& dot : dots) dot->setX(dot->x() + 1);
    d.screenshot();
    const auto& rects = d.lastDamage();
    ASSERT_FALSE(rects.empty());
    // Twelve areas have to fit in eight rectangles, so some must be joined. Four joined pairs of
    // direct neighbours cost about 4 * 608 * 8 = 19456 pixels and the four dots left over 256
    // more, which stays below the limit checked next. One diagonal pair would already take 608 *
    // 608 = 369664.
    EXPECT_LE(rects.size(), 8u);
    std::int64_t drawn = 0;
    for (const SDL_Rect& r : rects) drawn += std::int64_t(r.w) * r.h;
    // Twelve areas of 8 x 8, and no union spanning more than two neighbours.
    EXPECT_LT(drawn, 30000) << rects.size() << " rectangles, first " << rects[0].x << "," << rects[0].y << " "
                            << rects[0].w << "x" << rects[0].h;
}

}  // namespace

// Headless, frames only count what changed and draw nothing: a screenshot after a change
// and some frames shows what a display that never drew the old picture shows. The native
// stage draws over a started GPU stage, as the app's start-up screens do.
namespace {

// The contents of both stages: `gpuNote` sits on the GPU stage, the others belong to the native
// stage drawn over it.
struct Layers {
    std::shared_ptr<rt::Quad> gpuNote = std::make_shared<rt::Quad>(30, 20, 0xFF0000);
    std::shared_ptr<rt::Quad> backdrop = std::make_shared<rt::Quad>(120, 80, 0x222222);
    std::shared_ptr<rt::Quad> bar = std::make_shared<rt::Quad>(40, 10, 0x00FF00);
    std::shared_ptr<rt::Quad> notice = std::make_shared<rt::Quad>(60, 40, 0xFFFFFF);

    explicit Layers(rt::Display& d) {
        d.stage().setColor(0x101010);
        d.nativeStage().setColor(0x303030);
        d.stage().start();
        gpuNote->setPosition(10, 10);
        d.stage().addChild(gpuNote);
        // Covers the whole stage at half strength, so a change to the GPU stage beneath still
        // shows in the picture.
        backdrop->setAlpha(0.5);
        d.nativeStage().addChild(backdrop);
        bar->setPosition(40, 60);
        d.nativeStage().addChild(bar);
        // Placed but not added: three of the changes put it on the native stage themselves.
        notice->setPosition(30, 20);
    }
};

struct LayerChange {
    const char* name;
    std::function<void(rt::Display&, Layers&)> apply;
};

// Each change is tried with no time and with 100 ms of frames before the final screenshot. The
// frames may take note of what changed, but must not lose it, since nothing has been drawn yet.
TEST(HeadlessRender, AfterFramesEqualsAFreshRender) {
    const LayerChange changes[] = {
        {"native child added", [](rt::Display& d, Layers& l) { d.nativeStage().addChild(l.notice); }},
        {"native child replaced",
         [](rt::Display& d, Layers& l) {
             l.bar->removeFromParent();
             l.backdrop->removeFromParent();
             d.nativeStage().addChild(l.notice);
         }},
        {"native child moved", [](rt::Display&, Layers& l) { l.bar->setX(70); }},
        {"native stage recoloured", [](rt::Display& d, Layers&) { d.nativeStage().setColor(0x404040); }},
        {"gpu child moved under the native stage", [](rt::Display&, Layers& l) { l.gpuNote->setX(50); }},
        {"both change",
         [](rt::Display& d, Layers& l) {
             l.gpuNote->setColor(0x0000FF);
             d.nativeStage().addChild(l.notice);
         }},
    };
    for (const LayerChange& c : changes)
        for (double framesMs : {0.0, 100.0}) {
            SCOPED_TRACE(std::string(c.name) + (framesMs > 0 ? ", frames between" : ", no frame between"));
            // The same change after the same frames, on a display that drew the picture
            // before it or on one that did not.
            auto picture = [&](bool drawnBefore) {
                rt::Display d({.stageWidth = 120, .stageHeight = 80});
                Layers l(d);
                rt::Loop::main().runFor(50);
                // The one difference between the two runs: with it the display holds a picture
                // from before the change, without it the final screenshot is its first.
                if (drawnBefore) d.screenshot();
                c.apply(d, l);
                rt::Loop::main().runFor(framesMs);
                return d.screenshot();
            };
            auto later = picture(true), fresh = picture(false);
            // `fresh` has no older picture to reuse, so it is the reference. A difference means
            // the earlier screenshot left something behind in `later`.
            const int differing = differingPixels(*later, *fresh);
            EXPECT_EQ(differing, 0);
            if (differing) saveShot(*later, std::string("headless_later_") + c.name);
        }
}

}  // namespace

/*
 * Builds small zip bundles in memory, loads them and checks the clips made from them: frames,
 * child positions, text fields, error reasons and delivery through the event loop. One SVG and one
 * manifest serve as the good bundle, and the failure cases swap out one part at a time. Layout is
 * checked by bounds in the clip's own coordinates, artwork by drawing the clip and reading pixels.
 * The last test loads the embedded bundle instead, checks what the screens rely on, and saves
 * pictures of some clips to the test output folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ZipFixture.hpp"
#include "runtime/anim/AnimBundle.hpp"
#include "runtime/anim/AnimConverter.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/anim/SvgDocument.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Image.hpp"

using namespace rt;

namespace {

// A two-frame clip with a named shape, an anchor, a nested two-frame clip and a text.
const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">
  <rect id="f1" x="0" y="0" width="200" height="100" fill="#ff0000"/>
  <rect id="f2" x="10" y="10" width="50" height="50" fill="#00ff00"/>
  <rect id="dot" x="120" y="20" width="20" height="30" fill="#0000ff"/>
  <rect id="mark" x="150" y="60" width="30" height="30" fill="#fff" opacity="0"/>
  <rect id="b_idle" x="20" y="70" width="40" height="20" fill="#888"/>
  <rect id="b_sel" x="22" y="72" width="40" height="20" fill="#0AABC4"/>
</svg>)";

// Boxes are in the SVG's coordinates at each depth: the text \"cap\" sits inside \"but\", yet its
// box [30, 75, 20, 10] is measured from the document's corner. The layer names must match ids in
// the SVG above.
const char* kManifest = R"({"clips": {"Box": {"svg": "box.svg",
  "frames": [{"layer": "f1", "label": "up"}, {"layer": "f2", "label": "down"}],
  "children": [{"name": "dot"}, {"name": "mark", "anchor": true},
               {"name": "but", "frames": [{"layer": "b_idle"}, {"layer": "b_sel"}],
                "children": [{"name": "cap", "text": {"box": [30, 75, 20, 10], "size": 8, "color": "#FFFFFF",
                                                       "align": "center", "text": "ok", "pivotX": 6}}]}]}}})";

// Either part can be replaced alone, so a failure case differs from the good bundle in just one
// thing.
std::vector<std::uint8_t> fixture(const std::string& manifest = kManifest, const std::string& svg = kSvg) {
    return makeZip({{"manifest.json", manifest}, {"box.svg", svg}});
}

// Note the order: here the error pointer comes before the content scale, while AnimBundle::load
// takes the content scale first.
std::shared_ptr<AnimBundle> load(const std::vector<std::uint8_t>& zip, double scale, std::string* err = nullptr,
                                 double content = 1) {
    return AnimBundle::load(zip, scale, content, err);
}

void expectRect(const Rectangle& got, const Rectangle& want, double tol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.width, want.width, tol);
    EXPECT_NEAR(got.height, want.height, tol);
}

// A picture of a clip on the app's dark background, for looking at.
void saveShot(const DisplayObject& clip, const std::string& name) {
    // Sized by the right and bottom edges, not by width and height, because drawing starts at the
    // clip's origin: art that begins at x = 10 needs those 10 pixels too.
    Bitmap shot(int(std::ceil(clip.getBounds(&clip).right())), int(std::ceil(clip.getBounds(&clip).bottom())),
                0xFF181C21);
    shot.draw(clip);
    shot.savePng(std::string(TUNER_TEST_OUTPUT_DIR) + "/anim-" + name + ".png");
}

}  // namespace

TEST(AnimBundle, ClipHasFramesByNumberAndLabel) {
    auto bundle = load(fixture(), 1);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->linkages(), std::vector<std::string>{"Box"});
    auto clip = bundle->createClip("Box");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->totalFrames(), 2);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(clip->currentLabel(), "up");
    // Frame numbers start at 1. A known label moves the clip and returns true; an unknown one
    // returns false and leaves the current frame alone.
    EXPECT_TRUE(clip->gotoAndStop("down"));
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_FALSE(clip->gotoAndStop("nope"));
    EXPECT_EQ(clip->currentFrame(), 2);
    clip->gotoAndStop(7);  // brought inside 1..2
    EXPECT_EQ(clip->currentFrame(), 2);
    clip->gotoAndStop(0);
    EXPECT_EQ(clip->currentFrame(), 1);

    // The frame shows its own artwork: draw the clip and read the pixels back.
    auto pixelsAt = [&](double x, double y) {
        // A new transparent bitmap for each reading, so a pixel of 0 really means that the current
        // frame draws nothing there.
        Bitmap bmp(200, 100);
        bmp.draw(*clip);
        return bmp.getPixel32(int(x), int(y));
    };
    EXPECT_EQ(pixelsAt(100, 5), 0xFFFF0000u);
    // The point (100, 5) lies in the red f1 but outside the green f2, which covers 10 to 60 both
    // ways. It must turn transparent, which shows that f1 is hidden and not merely covered.
    clip->gotoAndStop(2);
    EXPECT_EQ(pixelsAt(100, 5), 0u);
    EXPECT_EQ(pixelsAt(30, 30), 0xFF00FF00u);
    // Named children stay across frames, above the frame art.
    EXPECT_EQ(pixelsAt(130, 30), 0xFF0000FFu);
}

TEST(AnimBundle, ChildrenKeepTheirPlaceAndSizeAtEveryScale) {
    for (double scale : {1.0, 0.75, 0.5}) {
        SCOPED_TRACE(scale);
        auto bundle = load(fixture(), scale, nullptr, 2);  // density 2: sharper pictures, same layout
        ASSERT_TRUE(bundle);
        auto clip = bundle->createClip("Box");
        // One picture pixel is 1 / (scale x density) layout units: at scale 0.5 and density 2 that
        // is a whole unit. The small extra term absorbs floating-point error.
        double tol = 1.0 / (scale * 2) + 1e-9;  // pictures snap to whole pixels
        auto dot = clip->getChildByName("dot");
        ASSERT_TRUE(dot);
        expectRect(dot->getBounds(clip.get()), {120 * scale, 20 * scale, 20 * scale, 30 * scale}, tol);
        EXPECT_DOUBLE_EQ(dot->x(), 120 * scale);
        // Anchors are exact and draw nothing.
        auto mark = clip->getChildByName("mark");
        ASSERT_TRUE(mark);
        expectRect(mark->getBounds(clip.get()), {150 * scale, 60 * scale, 30 * scale, 30 * scale}, 1e-9);
        // An anchor marks a place for other code to use, so it must neither show nor catch
        // touches.
        EXPECT_EQ(mark->alpha(), 0);
        EXPECT_FALSE(mark->touchable());
        // A nested clip is placed at the union of its frames and has its own frames.
        auto but = clip->findChildAs<MovieClip>("but");
        ASSERT_TRUE(but);
        EXPECT_EQ(but->totalFrames(), 2);
        // b_idle starts at (20, 70) and b_sel at (22, 72), so the union starts at (20, 70). The
        // clip keeps this position on both frames, and frame 2 shows its art 2 units further in,
        // as the bounds below confirm.
        EXPECT_DOUBLE_EQ(but->x(), 20 * scale);
        EXPECT_DOUBLE_EQ(but->y(), 70 * scale);
        but->gotoAndStop(2);
        expectRect(but->getBounds(clip.get()), {22 * scale, 72 * scale, 40 * scale, 20 * scale}, tol);
        // Texts are found below nested clips, with the box given in the manifest.
        auto cap = clip->findChild("cap");
        ASSERT_TRUE(cap);
        expectRect(cap->getBounds(clip.get()), {30 * scale, 75 * scale, 20 * scale, 10 * scale}, tol);
        EXPECT_EQ(clip->findChild("absent"), nullptr);
    }
}

TEST(AnimBundle, TextFactoryHookBuildsTextChildren) {
    std::vector<AnimTextElement> seen;
    // The hook is shared by all bundles, not owned by one. It receives the element in unscaled
    // units plus the scale, so the factory has to multiply the sizes itself.
    AnimBundle::setTextFactory([&](const AnimTextElement& t, double scale, double) {
        seen.push_back(t);
        auto q = std::make_shared<Quad>(t.width * scale, t.height * scale);
        // At scale 0.5 the pivot of 6 is 3 units. Unless the placement makes up for it, the box
        // would start at x = 12 instead of 15.
        q->setPivotX(t.pivotX * scale);  // as the app's text field does
        return q;
    });
    auto bundle = load(fixture(), 0.5);
    auto clip = bundle->createClip("Box");
    // Taken out as soon as the clip exists and before any ASSERT can leave the test: the lambda
    // refers to the local list, which would be gone for later clips.
    AnimBundle::setTextFactory(nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "ok");
    EXPECT_EQ(seen[0].align, "center");
    EXPECT_EQ(seen[0].color, 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(seen[0].size, 8);
    auto cap = clip->findChild("cap");
    ASSERT_TRUE(cap);
    // The pivot does not move the box.
    expectRect(cap->getBounds(clip.get()), {15, 37.5, 10, 5}, 1e-9);
}

TEST(AnimBundle, BadBundlesGiveAReasonAndNoBundle) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> zip;
        double scale;
        const char* reason;
    };
    const std::string badRef = R"({"clips": {"Box": {"svg": "box.svg", "frames": [{"layer": "missing"}]}}})";
    const std::string noSvg = R"({"clips": {"Box": {"svg": "other.svg"}}})";
    const std::string badText = R"({"clips": {"Box": {"svg": "box.svg", "children": [{"name": "t", "text": {"box": [1, 2]}}]}}})";
    const std::string deep = [] {
        std::string j = R"({"name": "c"})";
        // Each round wraps the previous child in another one, giving 13 levels below Box.
        for (int i = 0; i < 12; ++i) j = R"({"name": "c", "children": [)" + j + "]}";
        return R"({"clips": {"Box": {"svg": "box.svg", "children": [)" + j + "]}}}";
    }();
    // Many big pictures: each is allowed alone, together they are not.
    const std::string big = [] {
        std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">)";
        // At scale 4 each picture is 4000 x 4000, 16 million pixels. The sum over the layers is
        // what has to be refused.
        for (const char* id : {"f1", "f2", "dot", "mark", "b_idle", "b_sel"})
            svg += std::string("<rect id=\"") + id + "\" width=\"1000\" height=\"1000\"/>";
        return svg + "</svg>";
    }();
    // Text boxes are drawn into pictures when a clip is made: bounded like the pictures.
    auto textBox = [](const std::string& box) {
        // The box is pasted in as raw JSON, so a case can use values such as 1e300 that don't fit
        // an int.
        return R"({"clips": {"Box": {"svg": "box.svg", "children": [{"name": "t", "text": {"box": )" + box +
               R"(, "text": "x"}}]}}})";
    };
    // The reason is a fragment that the message must contain. Where possible it names the culprit,
    // such as the file, the layer or the text, so that a bundle's author can find it.
    std::vector<Case> cases = {
        {"not a zip", {'h', 'e', 'l', 'l', 'o'}, 1, "not a zip"},
        {"text box 1e6 wide and high", fixture(textBox("[0, 0, 1e6, 1e6]")), 1, "\"t\" is too large"},
        {"text box wider than an int", fixture(textBox("[0, 0, 1e300, 10]")), 1, "\"t\" is too large"},
        {"text box far away", fixture(textBox("[1e12, 0, 10, 10]")), 1, "\"t\" is too large"},
        {"text box too large at this scale", fixture(textBox("[0, 0, 2000, 10]")), 8, "\"t\" is too large"},
        {"empty", {}, 1, "manifest.json"},
        {"no manifest", makeZip({{"box.svg", kSvg}}), 1, "manifest.json"},
        {"manifest not JSON", fixture("{oops"), 1, "manifest.json"},
        {"no clips", fixture(R"({"clips": {}})"), 1, "clips"},
        {"missing element", fixture(badRef), 1, "missing"},
        {"missing SVG file", fixture(noSvg), 1, "other.svg"},
        {"SVG not SVG", fixture(kManifest, "<html/>"), 1, "box.svg"},
        {"text without a box", fixture(badText), 1, "box"},
        {"nested too deeply", fixture(deep), 1, "deeply"},
        {"scale 0", fixture(), 0, "scale"},
        {"scale NaN", fixture(), std::nan(""), "scale"},
        {"huge scale", fixture(), 1e9, "scale"},
        {"pictures too large", fixture(kManifest, big), 4, "too large"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh string for each case, so a message from the previous one can't satisfy the
        // check.
        std::string err;
        EXPECT_EQ(load(c.zip, c.scale, &err), nullptr);
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}

TEST(AnimBundle, UnknownLinkageGivesNoClip) {
    auto bundle = load(fixture(), 1);
    ASSERT_TRUE(bundle);
    // An unknown name is an ordinary answer, a null clip, and callers have to check for it.
    EXPECT_EQ(bundle->createClip("guitScreenUkulele"), nullptr);
    EXPECT_FALSE(bundle->hasClip(""));
}

TEST(AnimConverter, ReportsCompletionOrErrorThroughTheLoop) {
    AnimConverter conv;
    int completes = 0;
    std::string error;
    conv.addEventListener(AnimConverter::COMPLETE, [&](Event&) { ++completes; });
    conv.addEventListener(AnimConverter::ERROR, [&](Event& e) {
        if (auto s = eventData<std::string>(e)) error = *s;
    });
    conv.convert(fixture(), 0.75);
    EXPECT_EQ(completes, 0);  // never inside the call
    // The listeners run only when the loop turns, so a caller may still add them after convert
    // returns.
    Loop::main().runFor(1);
    EXPECT_EQ(completes, 1);
    ASSERT_TRUE(conv.bundle());
    EXPECT_DOUBLE_EQ(conv.bundle()->scale(), 0.75);

    // The same converter is used again after a success. The failure must clear the earlier bundle,
    // or a caller could go on with old artwork.
    conv.convert({1, 2, 3}, 1);
    Loop::main().runFor(1);
    EXPECT_EQ(completes, 1);
    EXPECT_NE(error.find("not a zip"), std::string::npos);
    EXPECT_EQ(conv.bundle(), nullptr);

    // A converter that goes away before its turn reports nothing and does not crash.
    {
        AnimConverter gone;
        gone.convert(fixture(), 1);
    }
    Loop::main().runFor(1);
}

// The shipped bundle: every clip the screens take, with the children and frames they use.
TEST(ShippedBundle, HoldsTheClipsTheScreensUse) {
    std::string err;
    auto bundle = AnimBundle::load(resources::animBundle(), 1, 1, &err);
    ASSERT_TRUE(bundle) << err;
    struct Picture {
        const char* linkage;
        int strings;
    };
    for (auto [linkage, strings] : {Picture{"guitScreen", 6}, Picture{"guitScreenBass", 4}, Picture{"guitScreenBanjo", 4}}) {
        SCOPED_TRACE(linkage);
        auto clip = bundle->createClip(linkage);
        ASSERT_TRUE(clip);
        // The tuner lays a picture out by its bounds (centred, bottom on the view's edge) and
        // picks the conversion scale for a picture 713 high: the bounds are the whole canvas.
        EXPECT_EQ(clip->getBounds(clip.get()), (Rectangle{0, 0, 640, 713}));
        // Collects the different anchor widths; a single entry at the end means that all strings
        // agree exactly.
        std::set<double> anchorSizes;
        for (int k = 1; k <= strings; ++k) {
            auto ns = clip->findChild("ns" + std::to_string(k));
            auto but = clip->findChildAs<MovieClip>("soundBut" + std::to_string(k));
            ASSERT_TRUE(ns && but) << k;
            EXPECT_EQ(but->totalFrames(), 2);
            EXPECT_GT(ns->width(), 20);
            anchorSizes.insert(ns->width());
            // The badge anchor lies beside its button, not on top of it.
            auto a = ns->getBounds(clip.get()), b = but->getBounds(clip.get());
            EXPECT_TRUE(a.intersection(b).isEmpty()) << k;
            // A tap on the button reaches it: no anchor or other child lies over it.
            auto hit = clip->hitTest({b.x + b.width / 2, b.y + b.height / 2});
            // The hit may be something nested inside the button, so its parents are climbed until
            // the button is found. Ending at null means that something else took the tap.
            const DisplayObject* o = hit.get();
            while (o && o != but.get()) o = o->parent();
            EXPECT_TRUE(o) << "soundBut" << k;
        }
        EXPECT_EQ(anchorSizes.size(), 1u);  // one badge size per instrument
        // One number past the last string must be absent, so the picture has no more badges than
        // the instrument has strings.
        EXPECT_EQ(clip->findChild("ns" + std::to_string(strings + 1)), nullptr);
        auto gear = clip->findChild("gearAnchor");
        ASSERT_TRUE(gear);
        EXPECT_GT(gear->width(), 0);
        // Changed only after the geometry checks, so that the saved picture shows one button in
        // its second frame beside the others.
        clip->findChildAs<MovieClip>("soundBut1")->gotoAndStop(2);
        saveShot(*clip, linkage);
    }
    auto toggle = bundle->createClip("ToggleButton");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->totalFrames(), 2);
    auto noise = bundle->createClip("NoiceCancelButton");
    ASSERT_TRUE(noise);
    // The whole list is compared, so the order of the labels counts as well as their names.
    EXPECT_EQ(noise->frameLabels(), (std::vector<std::string>{"up", "down", "selected"}));

    auto rate = bundle->createClip("RateUs");
    ASSERT_TRUE(rate);
    for (int i = 1; i <= 5; ++i) {
        auto star = rate->findChildAs<MovieClip>("star" + std::to_string(i));
        ASSERT_TRUE(star) << i;
        // A true result is the proof that the star has this label; both are needed to switch it on
        // and off.
        EXPECT_TRUE(star->gotoAndStop("down"));
        EXPECT_TRUE(star->gotoAndStop("up"));
    }
    auto rateBut = rate->findChildAs<MovieClip>("rateBut");
    ASSERT_TRUE(rateBut);
    EXPECT_TRUE(rateBut->getChildByName("rateTxtfld"));
    rate->findChildAs<MovieClip>("star4")->gotoAndStop("down");
    saveShot(*rate, "RateUs");
    toggle->gotoAndStop(2);
    saveShot(*toggle, "ToggleButton-on");
}

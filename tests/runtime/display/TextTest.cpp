#include <gtest/gtest.h>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/TextField.hpp"
#include "DisplayTestUtil.hpp"

using namespace rt;

namespace {
TextFormat fmt(double size = 16) {
    TextFormat f;
    f.font = "Verdana";
    f.size = size;
    f.color = 0xFFFFFF;
    return f;
}
}  // namespace

TEST(Text, WrapsAndAutoSizesAndScrollsByLines) {
    TextField t(120, 40, "one two three four five six seven eight nine ten", fmt());
    EXPECT_EQ(t.numLines(), 1);
    EXPECT_GT(t.textWidth(), 120);
    t.setWordWrap(true);
    int lines = t.numLines();
    EXPECT_GE(lines, 3);
    EXPECT_LE(t.textWidth(), 120 - 2 * TextField::GUTTER);

    // Two lines fit in 40: the last useful first line leaves the rest visible.
    EXPECT_GT(t.maxScrollV(), 1);
    int scrolls = 0;
    t.addEventListener(TextField::SCROLL, [&](Event&) { ++scrolls; });
    t.setScrollV(100);
    EXPECT_EQ(t.scrollV(), t.maxScrollV());
    EXPECT_EQ(t.bottomScrollV(), lines);
    EXPECT_EQ(scrolls, 1);

    t.setAutoSize(TextField::AutoSize::Left);  // wrapping: only the height follows
    EXPECT_DOUBLE_EQ(t.boxWidth(), 120);
    EXPECT_NEAR(t.boxHeight(), t.textHeight() + 2 * TextField::GUTTER, 1e-9);
    EXPECT_EQ(t.maxScrollV(), 1);

    TextField single(10, 10, "Loading...", fmt(24));
    single.setAutoSize(TextField::AutoSize::Both);
    EXPECT_NEAR(single.boxWidth(), single.textWidth() + 4, 1e-9);
    EXPECT_GT(single.textHeight(), 24);
}

TEST(Text, AlignmentAndSymbolFallbackDrawInk) {
    // ♯ and ♭ are not in every font: they must still draw (from the fallback font).
    auto ink = [](const std::string& text, const std::string& align, const std::string& font) {
        TextFormat f = fmt(20);
        f.align = align;
        f.font = font;
        TextField t(200, 30, text, f);
        Bitmap b(200, 30);
        b.draw(t);
        int minX = 1000, count = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x)
                if ((b.getPixel32(x, y) >> 24) > 128) {
                    minX = std::min(minX, x);
                    ++count;
                }
        return std::pair{minX, count};
    };
    for (const char* font : {"Roboto Medium", "Digit", "Helvetica", "Verdana"}) {
        TextFormat f = fmt(20);
        f.font = font;
        EXPECT_EQ(TextField(100, 30, "A♯ B♭", f).missingGlyphs(), 0) << font;
        EXPECT_EQ(TextField(100, 30, "\u4E00", f).missingGlyphs(), 1) << font;  // no bundled font has it
        EXPECT_GT(ink("♯", "left", font).second, 10) << font;
    }
    auto left = ink("E", "left", "Verdana"), centre = ink("E", "center", "Verdana"), right = ink("E", "right", "Verdana");
    EXPECT_LT(left.first, 10);
    EXPECT_NEAR(centre.first, 95, 10);
    EXPECT_GT(right.first, 180);
}

TEST(Text, LetterSpacingChangesTheTextWidthByOneStepPerLetter) {
    auto f = fmt(20);
    TextField plain(400, 40, "Standard", f);
    f.letterSpacing = -1;
    TextField tight(400, 40, "Standard", f);
    // Pango adds the spacing after each of the eight letters.
    EXPECT_NEAR(plain.textWidth() - tight.textWidth(), 8, 1.5);
}

// The scroll range of a long text, from one walk over its lines, and a new text that
// clamps the scroll position against its own lines rather than the old text's.
TEST(Text, ScrollRangeOfALongTextAndOfANewText) {
    std::string text;
    for (int i = 1; i <= 300; ++i) text += "line " + std::to_string(i) + "\n";
    text.pop_back();
    TextField t(200, 10, text, fmt());
    ASSERT_EQ(t.numLines(), 300);
    const double line = t.textHeight() / 300;
    t.setSize(200, 10 * line + 2 * TextField::GUTTER + 0.25);  // room for 10 lines
    EXPECT_EQ(t.maxScrollV(), 291);
    EXPECT_EQ(t.bottomScrollV(), 10);
    t.setScrollV(200);
    EXPECT_EQ(t.bottomScrollV(), 209);
    t.setScrollV(1000);
    EXPECT_EQ(t.scrollV(), 291);
    EXPECT_EQ(t.bottomScrollV(), 300);

    t.setText("one\ntwo\nthree");
    EXPECT_EQ(t.scrollV(), 1);
    EXPECT_EQ(t.maxScrollV(), 1);
    EXPECT_EQ(t.bottomScrollV(), 3);
}

// A long word-wrapped text is laid out in pieces of whole paragraphs: its lines, height,
// scroll range and picture are those of one layout. The reference separates the same
// paragraphs with U+2029, which Pango breaks alike but the pieces are not cut at.
TEST(Text, LongWrappedTextLaysOutAsOneLayoutWould) {
    TextFormat f = fmt(16);
    f.leading = 3;
    f.align = "center";
    std::string text, reference;
    for (int i = 1; i <= 60; ++i) {
        std::string p = "Paragraph " + std::to_string(i) + ":";
        for (int w = 0; w < i % 7 + 3; ++w) p += " the tuner listens only while its screen is open";
        text += (i > 1 ? "\n" : "") + p;
        reference += (i > 1 ? "\u2029" : "") + p;
    }
    ASSERT_GT(text.size(), 8000u);  // several pieces
    TextField whole(300, 400, text, f), one(300, 400, reference, f);
    for (TextField* t : {&whole, &one}) t->setWordWrap(true);
    ASSERT_GT(one.numLines(), 200);
    EXPECT_EQ(whole.numLines(), one.numLines());
    EXPECT_EQ(whole.textHeight(), one.textHeight());
    EXPECT_EQ(whole.textWidth(), one.textWidth());
    EXPECT_EQ(whole.maxScrollV(), one.maxScrollV());
    for (int line : {1, 50, 150, 1000}) {
        whole.setScrollV(line);
        one.setScrollV(line);
        EXPECT_EQ(whole.scrollV(), one.scrollV()) << line;
        EXPECT_EQ(whole.bottomScrollV(), one.bottomScrollV()) << line;
    }

    // Drawn from the middle of the text: the same picture.
    whole.setScrollV(120);
    one.setScrollV(120);
    Bitmap a(300, 400), b(300, 400);
    a.draw(whole);
    b.draw(one);
    saveShot(a, "text-long-wrapped");
    int differing = 0, ink = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x) {
            differing += a.getPixel32(x, y) != b.getPixel32(x, y);
            ink += (a.getPixel32(x, y) >> 24) > 128;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(ink, 1000);
}

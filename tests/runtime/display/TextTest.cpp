#include <gtest/gtest.h>

#include <algorithm>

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

// A long word-wrapped text is laid out in pieces: its lines, height, scroll range and
// picture are those of one layout, for many paragraphs, for one long paragraph (cut where
// its lines end) and for one long word (cut between characters of two bytes).
struct TextMeasures {
    int lines, maxScroll;
    double width, height;
    std::vector<int> bottoms;
    std::vector<std::uint32_t> pixels;
    bool operator==(const TextMeasures&) const = default;
};

TextMeasures measureLongText(const std::string& text, const std::string& align, std::size_t pieceBytes) {
    TextField::setPieceBytesForTests(pieceBytes);
    TextFormat f = fmt(16);
    f.leading = 3;
    f.align = align;
    TextField t(300, 400, text, f);
    t.setWordWrap(true);
    TextMeasures m{t.numLines(), t.maxScrollV(), t.textWidth(), t.textHeight(), {}, {}};
    for (int line : {1, 50, 150, 1000}) {
        t.setScrollV(line);
        m.bottoms.push_back(t.bottomScrollV());
    }
    t.setScrollV(120);  // drawn from the middle of the text
    Bitmap b(300, 400);
    b.draw(t);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x) m.pixels.push_back(b.getPixel32(x, y));
    TextField::setPieceBytesForTests(2048);
    return m;
}

TEST(Text, LongWrappedTextLaysOutAsOneLayoutWould) {
    std::string paragraphs, words, word;
    for (int i = 1; i <= 60; ++i) {
        std::string p = "Paragraph " + std::to_string(i) + ":";
        for (int w = 0; w < i % 7 + 3; ++w) p += " the tuner listens only while its screen is open";
        paragraphs += (i > 1 ? "\n" : "") + p;
        words += (i > 1 ? " " : "") + p;
    }
    for (int i = 0; i < 3000; ++i) word += "\xc3\xa9";  // é
    const struct {
        const char* name;
        const std::string& text;
        const char* align;
    } cases[] = {{"paragraphs", paragraphs, "center"}, {"one paragraph", words, "left"},
                 {"one paragraph, centred", words, "center"}, {"one word", word, "right"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextMeasures one = measureLongText(c.text, c.align, std::size_t(-1));
        const TextMeasures pieces = measureLongText(c.text, c.align, 2048);
        EXPECT_GT(one.lines, 100);
        EXPECT_EQ(pieces.lines, one.lines);
        EXPECT_EQ(pieces.height, one.height);
        EXPECT_EQ(pieces.width, one.width);
        EXPECT_EQ(pieces.maxScroll, one.maxScroll);
        EXPECT_EQ(pieces.bottoms, one.bottoms);
        EXPECT_TRUE(pieces.pixels == one.pixels);
        EXPECT_GT(std::count_if(one.pixels.begin(), one.pixels.end(), [](std::uint32_t p) { return (p >> 24) > 128; }),
                  1000);
    }
}

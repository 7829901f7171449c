// Text laid out by Pango in a box: one format for the whole text (family, size, colour,
// bold, italic, underline, alignment, leading), word wrap, auto-size, measured text size
// and scrolling by lines. Like the phone's text fields there is a 2-pixel gutter on every
// side of the text inside the box; textWidth/textHeight exclude it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Painter.hpp"

typedef struct _PangoLayout PangoLayout;

namespace rt {

struct TextFormat {
    std::string font = "Verdana";
    double size = 12;
    std::uint32_t color = 0x000000;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // "left", "center", "right", "justify".
    std::string align = "left";
    // "top", "center", "bottom": where the text sits in a box taller than it.
    std::string verticalAlign = "top";
    // Extra space between lines, in pixels.
    double leading = 0;
    // Extra space between letters, in pixels (negative tightens).
    double letterSpacing = 0;
    bool operator==(const TextFormat&) const = default;
};

class TextField : public DisplayObject, public VectorContent {
public:
    static constexpr const char* SCROLL = "scroll";
    static constexpr double GUTTER = 2;

    enum class AutoSize {
        None,
        // Width and height follow the text (height only when word-wrapping), keeping the
        // left edge, the centre or the right edge in place.
        Left,
        Center,
        Right,
        // Only the height follows the text.
        Vertical,
        // Width and height follow the text, whatever the wrapping.
        Both,
    };

    explicit TextField(double width = 100, double height = 100, std::string text = "", TextFormat format = {});
    ~TextField() override;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const TextFormat& format() const { return format_; }
    void setFormat(const TextFormat& format);

    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool w);
    bool multiline() const { return multiline_; }
    // Without multiline, line breaks in the text show as spaces.
    void setMultiline(bool m);
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);

    // The box; setting width or height sets the box, not the scale.
    double boxWidth() const { return w_; }
    double boxHeight() const { return h_; }
    void setWidth(double w) override;
    void setHeight(double h) override;
    void setSize(double w, double h);

    // Size of the laid-out text in pixels, without the gutter.
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    // Characters that no registered font can draw (shown as boxes).
    int missingGlyphs() const;

    // The first visible line, from 1; maxScrollV is its largest useful value.
    int scrollV() const { return scrollV_; }
    void setScrollV(int line);
    int maxScrollV() const;
    int bottomScrollV() const;

    // Long word-wrapped text is laid out in pieces of about this many bytes (2048); tests
    // compare against one piece.
    static void setPieceBytesForTests(std::size_t bytes);

    Rectangle vectorBounds() const override { return {0, 0, w_, h_}; }
    void paintVector(cairo_t* cr) const override;
    std::uint64_t vectorVersion() const override { return contentVersion_; }

protected:
    Rectangle localBounds() const override { return {0, 0, w_, h_}; }
    void render(Painter& painter, const Matrix& toTarget, double alpha) const override;

private:
    // The text laid out: one Pango layout, or for word-wrapped text a stack of layouts of
    // whole paragraphs; `top` is where a layout starts, in Pango units.
    struct Block {
        PangoLayout* layout;
        int top;
    };
    const std::vector<Block>& layout() const;
    // The laid-out text's logical size in whole pixels, rounded as Pango rounds a layout's.
    struct Extent {
        double width, height;
    };
    Extent logicalSize() const;
    void changed(bool relayout);
    void applyAutoSize();
    // Top of each line in layout pixels (index 0 = first line) and the total height.
    double lineTop(int index) const;
    struct LineSpan {
        double top, bottom;
    };
    // Every line's place, measured in one walk over the layout and kept with it: asking
    // the layout for line i walks all lines before it, so doing that per line was
    // quadratic in the number of lines.
    const std::vector<LineSpan>& lines() const;

    std::string text_;
    TextFormat format_;
    double w_, h_;
    bool wordWrap_ = false, multiline_ = true;
    AutoSize autoSize_ = AutoSize::None;
    int scrollV_ = 1;
    std::uint64_t contentVersion_ = 1;
    mutable std::vector<Block> blocks_;
    mutable bool layoutValid_ = false;
    mutable std::vector<LineSpan> lines_;
    mutable bool linesValid_ = false;
};

}  // namespace rt

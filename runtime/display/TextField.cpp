#include "runtime/display/TextField.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "runtime/core/Escape.hpp"
#include "runtime/display/FontRegistry.hpp"

namespace rt {

namespace {

// A context not tied to any surface, for measuring.
PangoContext* measureContext() {
    static PangoContext* ctx = nullptr;
    static PangoFontMap* map = nullptr;
    fonts::ensureReady();
    PangoFontMap* current = pango_cairo_font_map_get_default();
    if (!ctx || map != current) {
        if (ctx) g_object_unref(ctx);
        map = current;
        ctx = pango_font_map_create_context(map);
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(ctx, fo);
        cairo_font_options_destroy(fo);
    }
    return ctx;
}

}  // namespace

TextField::TextField(double width, double height, std::string text, TextFormat format)
    : text_(std::move(text)), format_(std::move(format)), w_(width), h_(height) {}

TextField::~TextField() {
    for (const Block& b : blocks_) g_object_unref(b.layout);
}

void TextField::changed(bool relayout) {
    if (relayout) layoutValid_ = false;
    ++contentVersion_;
    applyAutoSize();
    setRequiresRedraw();
}

void TextField::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    layoutValid_ = false;  // the scroll position is kept within the new text's lines
    scrollV_ = std::clamp(scrollV_, 1, std::max(1, maxScrollV()));
    changed(true);
}

void TextField::setFormat(const TextFormat& format) {
    if (format == format_) return;
    format_ = format;
    changed(true);
}

void TextField::setWordWrap(bool w) {
    if (w == wordWrap_) return;
    wordWrap_ = w;
    changed(true);
}

void TextField::setMultiline(bool m) {
    if (m == multiline_) return;
    multiline_ = m;
    changed(true);
}

void TextField::setAutoSize(AutoSize a) {
    if (a == autoSize_) return;
    autoSize_ = a;
    changed(false);
}

void TextField::setWidth(double w) { setSize(w, h_); }
void TextField::setHeight(double h) { setSize(w_, h); }

void TextField::setSize(double w, double h) {
    w = std::max(0.0, w);
    h = std::max(0.0, h);
    if (w == w_ && h == h_) return;
    bool relayout = w != w_ && wordWrap_;
    if (w != w_) layoutValid_ = false;  // alignment depends on the width
    w_ = w;
    h_ = h;
    changed(relayout);
}

namespace {

// Pango measures, for every paragraph of a layout, the text from that paragraph to the end
// of the layout, and shapes again the rest of a paragraph at each of its line breaks: a
// layout costs its paragraphs times its length, and a paragraph its lines times its length.
// Word-wrapped text is therefore laid out as a stack of layouts of about this many bytes:
// whole paragraphs, and a longer paragraph cut where one of its lines ends.
std::size_t pieceBytes = 2048;

// The text cut at line breaks (which go) into runs of whole paragraphs of at most
// pieceBytes, a longer paragraph being a run of its own.
std::vector<std::string_view> paragraphRuns(std::string_view text) {
    std::vector<std::string_view> runs;
    std::size_t start = 0, end = 0;  // the run so far: [start, end)
    for (std::size_t at = 0;;) {
        std::size_t next = text.find('\n', at);
        const std::size_t paraEnd = next == std::string_view::npos ? text.size() : next;
        if (paraEnd - start > pieceBytes && end > start) {
            runs.push_back(text.substr(start, end - start - 1));  // without its final break
            start = at;
        }
        end = paraEnd + 1;
        if (next == std::string_view::npos) break;
        at = next + 1;
    }
    runs.push_back(text.substr(start));
    return runs;
}

}  // namespace

void TextField::setPieceBytesForTests(std::size_t bytes) { pieceBytes = bytes; }

const std::vector<TextField::Block>& TextField::layout() const {
    if (!blocks_.empty() && layoutValid_) return blocks_;
    std::string shown = text_;
    if (!multiline_) std::replace_if(shown.begin(), shown.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    else {
        // "\r\n" and lone "\r" are line breaks too.
        std::string t;
        t.reserve(shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == '\r') {
                t += '\n';
                if (i + 1 < shown.size() && shown[i + 1] == '\n') ++i;
            } else t += shown[i];
        }
        shown.swap(t);
    }
    // Pango warns about text that is not UTF-8 once per layout, and lays none of it out.
    if (!isValidUtf8(shown)) shown = makeValidUtf8(shown);

    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, format_.font.empty() ? "sans-serif" : format_.font.c_str());
    pango_font_description_set_absolute_size(fd, std::max(1.0, format_.size) * PANGO_SCALE);
    pango_font_description_set_weight(fd, format_.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(fd, format_.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    PangoAttrList* attrs = pango_attr_list_new();
    if (format_.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (format_.letterSpacing != 0 && std::isfinite(format_.letterSpacing))
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(int(format_.letterSpacing * PANGO_SCALE)));
    const int spacing = int(format_.leading * PANGO_SCALE);
    const double inner = std::max(1.0, w_ - 2 * GUTTER);
    PangoAlignment al = PANGO_ALIGN_LEFT;
    if (format_.align == "center") al = PANGO_ALIGN_CENTER;
    else if (format_.align == "right") al = PANGO_ALIGN_RIGHT;
    const bool justify = format_.align == "justify";
    auto configure = [&](PangoLayout* lay, std::string_view text) {
        pango_layout_set_text(lay, text.data(), int(text.size()));
        pango_layout_set_font_description(lay, fd);
        pango_layout_set_attributes(lay, attrs);
        pango_layout_set_spacing(lay, spacing);
        pango_layout_set_width(lay, wordWrap_ ? int(inner * PANGO_SCALE) : -1);
        pango_layout_set_wrap(lay, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(lay, al);
        pango_layout_set_justify(lay, justify);
    };

    // Unwrapped lines are aligned within the widest of them, so they stay in one layout.
    std::vector<std::string_view> pieces;
    if (!wordWrap_) pieces.push_back(shown);
    PangoLayout* probe = nullptr;
    for (std::string_view run : wordWrap_ ? paragraphRuns(shown) : std::vector<std::string_view>{}) {
        // A long paragraph: lay out a window of it and keep all but the window's last line,
        // whose end the rest of the paragraph may change. Lines of justified text are
        // stretched unless they end a paragraph, so those paragraphs stay whole.
        while (run.size() > pieceBytes && !justify) {
            std::size_t window = pieceBytes;
            // The window ends after a whole word when it can, else on a character boundary.
            const std::size_t space = run.rfind(' ', window - 1);
            if (space != std::string_view::npos && space >= window / 2) window = space + 1;
            else
                while (window > 1 && (static_cast<unsigned char>(run[window]) & 0xC0) == 0x80) --window;
            if (!probe) probe = pango_layout_new(measureContext());
            configure(probe, run.substr(0, window));
            const int n = pango_layout_get_line_count(probe);
            if (n < 2) break;  // one line takes the whole window: keep the paragraph whole
            std::size_t lastStart = static_cast<std::size_t>(pango_layout_get_line_readonly(probe, n - 1)->start_index);
            // The space a wrapped line ends with takes no room; at the end of a piece it would.
            std::size_t keep = lastStart;
            while (keep > 0 && run[keep - 1] == ' ') --keep;
            if (keep == 0) break;
            pieces.push_back(run.substr(0, keep));
            run.remove_prefix(lastStart);
        }
        pieces.push_back(run);
    }
    if (probe) g_object_unref(probe);

    while (blocks_.size() > pieces.size()) {
        g_object_unref(blocks_.back().layout);
        blocks_.pop_back();
    }
    for (auto& b : blocks_) pango_layout_context_changed(b.layout);
    while (blocks_.size() < pieces.size()) blocks_.push_back({pango_layout_new(measureContext()), 0});
    int top = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        configure(blocks_[i].layout, pieces[i]);
        // Stacked as the paragraphs of one layout would be: the line spacing between them.
        blocks_[i].top = top;
        if (i + 1 < pieces.size()) {
            PangoRectangle logical;
            pango_layout_get_extents(blocks_[i].layout, nullptr, &logical);
            top += logical.y + logical.height + spacing;
        }
    }
    pango_font_description_free(fd);
    pango_attr_list_unref(attrs);
    layoutValid_ = true;
    linesValid_ = false;
    return blocks_;
}

const std::vector<TextField::LineSpan>& TextField::lines() const {
    const auto& blocks = layout();
    if (linesValid_) return lines_;
    lines_.clear();
    for (const Block& b : blocks) {
        PangoLayoutIter* it = pango_layout_get_iter(b.layout);
        do {
            PangoRectangle r;
            pango_layout_iter_get_line_extents(it, nullptr, &r);
            lines_.push_back({double(b.top + r.y) / PANGO_SCALE, double(b.top + r.y + r.height) / PANGO_SCALE});
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
    }
    linesValid_ = true;
    return lines_;
}

TextField::Extent TextField::logicalSize() const {
    const auto& blocks = layout();
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        PangoRectangle r;
        pango_layout_get_extents(blocks[i].layout, nullptr, &r);
        if (i == 0 || r.x < x0) x0 = r.x;
        if (i == 0 || r.x + r.width > x1) x1 = r.x + r.width;
        if (i == 0) y0 = blocks[i].top + r.y;
        y1 = blocks[i].top + r.y + r.height;
    }
    PangoRectangle u{x0, y0, x1 - x0, y1 - y0};
    pango_extents_to_pixels(&u, nullptr);
    return {double(u.width), double(u.height)};
}

double TextField::textWidth() const {
    if (text_.empty()) return 0;
    return logicalSize().width;
}

double TextField::textHeight() const {
    if (text_.empty()) return 0;
    return logicalSize().height;
}

int TextField::missingGlyphs() const {
    int n = 0;
    for (const Block& b : layout()) n += pango_layout_get_unknown_glyphs_count(b.layout);
    return n;
}

int TextField::numLines() const { return std::max(1, int(lines().size())); }

double TextField::lineTop(int index) const {
    const auto& l = lines();
    return l[static_cast<std::size_t>(std::clamp(index, 0, int(l.size()) - 1))].top;
}

int TextField::bottomScrollV() const {
    const auto& l = lines();
    const double visibleBottom = lineTop(scrollV_ - 1) + h_ - 2 * GUTTER;
    int last = scrollV_;
    for (std::size_t i = 0; i < l.size(); ++i)
        if (int(i) + 1 >= scrollV_ && l[i].bottom <= visibleBottom + 0.5) last = int(i) + 1;
    return std::max(last, scrollV_);
}

int TextField::maxScrollV() const {
    const auto& l = lines();
    double total = textHeight(), room = h_ - 2 * GUTTER;
    if (total <= room) return 1;
    // The first line from which the rest fits.
    for (std::size_t i = 0; i < l.size(); ++i)
        if (total - l[i].top <= room + 0.5) return int(i) + 1;
    return int(l.size());
}

void TextField::setScrollV(int line) {
    line = std::clamp(line, 1, maxScrollV());
    if (line == scrollV_) return;
    scrollV_ = line;
    ++contentVersion_;
    setRequiresRedraw();
    dispatchEvent(SCROLL);
}

void TextField::applyAutoSize() {
    if (autoSize_ == AutoSize::None) return;
    double tw = textWidth() + 2 * GUTTER, th = textHeight() + 2 * GUTTER;
    if (text_.empty()) th = std::max(0.0, format_.size * 1.2) + 2 * GUTTER;
    bool heightOnly = autoSize_ == AutoSize::Vertical || (wordWrap_ && autoSize_ != AutoSize::Both);
    if (heightOnly) {
        h_ = th;
        return;
    }
    double oldW = w_;
    w_ = tw;
    h_ = th;
    if (autoSize_ == AutoSize::Center) setX(x() + (oldW - w_) / 2);
    else if (autoSize_ == AutoSize::Right) setX(x() + (oldW - w_));
    if (wordWrap_) layoutValid_ = false;
}

void TextField::paintVector(cairo_t* cr) const {
    if (text_.empty()) return;
    const auto& blocks = layout();
    double top = lineTop(scrollV_ - 1);
    double th = textHeight() - top, room = h_ - 2 * GUTTER;
    double dy = 0;
    if (format_.verticalAlign == "center") dy = std::max(0.0, (room - th) / 2);
    else if (format_.verticalAlign == "bottom") dy = std::max(0.0, room - th);
    double dx = 0;
    if (!wordWrap_) {
        // Unwrapped text is aligned in the box by hand (Pango aligns within its own width).
        double tw = textWidth(), inner = w_ - 2 * GUTTER;
        if (format_.align == "center") dx = (inner - tw) / 2;
        else if (format_.align == "right") dx = inner - tw;
    }
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w_, h_);
    cairo_clip(cr);
    std::uint32_t c = format_.color;
    cairo_set_source_rgb(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
    // Laid out once, unhinted, in the measuring context: drawn at any scale without
    // re-laying out, so sizes never depend on where the text was drawn.
    for (const Block& b : blocks) {
        cairo_move_to(cr, GUTTER + dx, GUTTER + dy - top + double(b.top) / PANGO_SCALE);
        pango_cairo_show_layout(cr, b.layout);
    }
    cairo_restore(cr);
}

void TextField::render(Painter& painter, const Matrix& toTarget, double alpha) const {
    if (!text_.empty()) painter.drawVector(*this, toTarget, float(alpha));
}

}  // namespace rt

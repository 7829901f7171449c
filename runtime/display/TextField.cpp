#include "runtime/display/TextField.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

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
    if (layout_) g_object_unref(layout_);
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

PangoLayout* TextField::layout() const {
    if (layout_ && layoutValid_) return layout_;
    if (!layout_) layout_ = pango_layout_new(measureContext());
    else pango_layout_context_changed(layout_);
    std::string shown = text_;
    if (!multiline_) std::replace_if(shown.begin(), shown.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    else {
        // "\r\n" and lone "\r" are line breaks too.
        std::string t;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == '\r') {
                t += '\n';
                if (i + 1 < shown.size() && shown[i + 1] == '\n') ++i;
            } else t += shown[i];
        }
        shown.swap(t);
    }
    pango_layout_set_text(layout_, shown.c_str(), int(shown.size()));
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, format_.font.empty() ? "sans-serif" : format_.font.c_str());
    pango_font_description_set_absolute_size(fd, std::max(1.0, format_.size) * PANGO_SCALE);
    pango_font_description_set_weight(fd, format_.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(fd, format_.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout_, fd);
    pango_font_description_free(fd);
    PangoAttrList* attrs = pango_attr_list_new();
    if (format_.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (format_.letterSpacing != 0 && std::isfinite(format_.letterSpacing))
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(int(format_.letterSpacing * PANGO_SCALE)));
    pango_layout_set_attributes(layout_, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_spacing(layout_, int(format_.leading * PANGO_SCALE));
    double inner = std::max(1.0, w_ - 2 * GUTTER);
    pango_layout_set_width(layout_, wordWrap_ ? int(inner * PANGO_SCALE) : -1);
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    PangoAlignment al = PANGO_ALIGN_LEFT;
    if (format_.align == "center") al = PANGO_ALIGN_CENTER;
    else if (format_.align == "right") al = PANGO_ALIGN_RIGHT;
    pango_layout_set_alignment(layout_, al);
    pango_layout_set_justify(layout_, format_.align == "justify");
    layoutValid_ = true;
    return layout_;
}

double TextField::textWidth() const {
    if (text_.empty()) return 0;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout(), nullptr, &logical);
    return logical.width;
}

double TextField::textHeight() const {
    if (text_.empty()) return 0;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout(), nullptr, &logical);
    return logical.height;
}

int TextField::missingGlyphs() const { return pango_layout_get_unknown_glyphs_count(layout()); }

int TextField::numLines() const { return std::max(1, pango_layout_get_line_count(layout())); }

double TextField::lineTop(int index) const {
    PangoLayoutIter* it = pango_layout_get_iter(layout());
    double top = 0;
    for (int i = 0; i < index; ++i)
        if (!pango_layout_iter_next_line(it)) break;
    PangoRectangle r;
    pango_layout_iter_get_line_extents(it, nullptr, &r);
    top = double(r.y) / PANGO_SCALE;
    pango_layout_iter_free(it);
    return top;
}

int TextField::bottomScrollV() const {
    int n = numLines();
    double visibleBottom = lineTop(scrollV_ - 1) + h_ - 2 * GUTTER;
    int last = scrollV_;
    PangoLayoutIter* it = pango_layout_get_iter(layout());
    for (int i = 0; i < n; ++i) {
        PangoRectangle r;
        pango_layout_iter_get_line_extents(it, nullptr, &r);
        double bottom = double(r.y + r.height) / PANGO_SCALE;
        if (i + 1 >= scrollV_ && bottom <= visibleBottom + 0.5) last = i + 1;
        if (!pango_layout_iter_next_line(it)) break;
    }
    pango_layout_iter_free(it);
    return std::max(last, scrollV_);
}

int TextField::maxScrollV() const {
    int n = numLines();
    double total = textHeight(), room = h_ - 2 * GUTTER;
    if (total <= room) return 1;
    // The first line from which the rest fits.
    for (int i = 0; i < n; ++i)
        if (total - lineTop(i) <= room + 0.5) return i + 1;
    return n;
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
    PangoLayout* lay = layout();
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
    cairo_move_to(cr, GUTTER + dx, GUTTER + dy - top);
    // Laid out once, unhinted, in the measuring context: drawn at any scale without
    // re-laying out, so sizes never depend on where the text was drawn.
    pango_cairo_show_layout(cr, lay);
    cairo_restore(cr);
}

void TextField::render(Painter& painter, const Matrix& toTarget, double alpha) const {
    if (!text_.empty()) painter.drawVector(*this, toTarget, float(alpha));
}

}  // namespace rt

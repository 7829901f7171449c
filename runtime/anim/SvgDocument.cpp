/*
 * Turns SVG text into a document of known size and draws it, or one element of it, through librsvg
 * and cairo. parse() is where documents are made, so the other methods can count on a handle and a
 * finite, positive size. Measuring and painting share one viewport of that size, which keeps the
 * rectangle from inkBounds() in step with what paint() draws; rasterise() relies on that to size
 * its bitmap.
 */
#include "runtime/anim/SvgDocument.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>

#include "runtime/display/Bitmap.hpp"

namespace rt {

namespace {
std::string ref(const std::string& id) { return "#" + id; }
}  // namespace

std::shared_ptr<SvgDocument> SvgDocument::parse(std::string_view svg, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<SvgDocument> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (svg.empty()) return fail("empty SVG");
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
    if (!h) {
        std::string why = err ? err->message : "unreadable SVG";
        if (err) g_error_free(err);
        return fail("not an SVG document: " + why);
    }
    auto doc = std::shared_ptr<SvgDocument>(new SvgDocument);
    doc->handle_ = std::shared_ptr<RsvgHandle>(h, [](RsvgHandle* p) { g_object_unref(p); });
    gdouble w = 0, hgt = 0;
    // The negated comparisons also turn away NaN, for which w > 0 is false. `doc` already owns the
    // handle, so failing here releases it.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hgt) || !(w > 0) || !(hgt > 0) || !std::isfinite(w) ||
        !std::isfinite(hgt))
        return fail("the SVG document has no width and height");
    doc->width_ = w;
    doc->height_ = hgt;
    return doc;
}

bool SvgDocument::hasElement(const std::string& id) const {
    return !id.empty() && rsvg_handle_has_sub(handle_.get(), ref(id).c_str());
}

std::optional<Rectangle> SvgDocument::inkBounds(const std::string& id) const {
    if (id.empty()) return canvas();
    if (!hasElement(id)) return std::nullopt;
    RsvgRectangle viewport{0, 0, width_, height_}, ink{}, logical{};
    GError* err = nullptr;
    if (!rsvg_handle_get_geometry_for_layer(handle_.get(), ref(id).c_str(), &viewport, &ink, &logical, &err)) {
        if (err) g_error_free(err);
        return std::nullopt;
    }
    return Rectangle{ink.x, ink.y, ink.width, ink.height};
}

void SvgDocument::paint(cairo_t* cr, const std::string& id) const {
    RsvgRectangle viewport{0, 0, width_, height_};
    GError* err = nullptr;
    bool ok = id.empty() ? rsvg_handle_render_document(handle_.get(), cr, &viewport, &err)
                         : rsvg_handle_render_layer(handle_.get(), cr, ref(id).c_str(), &viewport, &err);
    if (!ok && err) g_error_free(err);
}

std::shared_ptr<Bitmap> SvgDocument::rasterise(const std::string& id, double scale, Point& origin) const {
    auto ink = inkBounds(id);
    if (!ink || ink->isEmpty() || !(scale > 0)) return nullptr;
    // Ink from x = 1.3 to 3.3 at scale 2 spans 2.6 to 6.6, which becomes 2 to 7: five pixels wide,
    // with no partly covered edge cut off.
    double x0 = std::floor(ink->x * scale), y0 = std::floor(ink->y * scale);
    double x1 = std::ceil(ink->right() * scale), y1 = std::ceil(ink->bottom() * scale);
    auto bmp = std::make_shared<Bitmap>(int(x1 - x0), int(y1 - y0));
    if (bmp->width() == 0 || bmp->height() == 0) return nullptr;
    cairo_surface_t* surface = bmp->createSurface();
    cairo_t* cr = cairo_create(surface);
    // Cairo applies the later call to points first, so a document point p lands at p * scale - x0.
    // The ink edge at 1.3 then falls at 2.6 - 2 = 0.6 in the bitmap.
    cairo_translate(cr, -x0, -y0);
    cairo_scale(cr, scale, scale);
    paint(cr, id);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    bmp->markChanged();
    origin = {x0, y0};
    return bmp;
}

}  // namespace rt

// A parsed SVG document (librsvg): its canvas, the bounds of its elements and drawing of
// the whole document or of one element with cairo. Elements are named by their id.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/display/Geometry.hpp"

typedef struct _cairo cairo_t;
typedef struct _RsvgHandle RsvgHandle;

namespace rt {

class Bitmap;

class SvgDocument {
public:
    // Null, with the reason in `error`, when the text is not an SVG document with a size.
    static std::shared_ptr<SvgDocument> parse(std::string_view svg, std::string* error = nullptr);

    // The document's canvas: (0, 0, width, height) in its own units.
    Rectangle canvas() const { return {0, 0, width_, height_}; }
    bool hasElement(const std::string& id) const;
    // What the element draws (strokes included), in document units; nullopt when there is
    // no such element. An element that draws nothing has an empty rectangle.
    std::optional<Rectangle> inkBounds(const std::string& id) const;

    // Draws the whole document (empty id) or one element in its place in the document,
    // in document units onto `cr` with its current matrix.
    void paint(cairo_t* cr, const std::string& id = {}) const;

    // Rasterises `id` (or the document) at `scale` into a bitmap that covers the drawn
    // pixels, snapped outwards to whole pixels; `origin` receives the bitmap's top-left in
    // document units times `scale`. Null when nothing is drawn.
    std::shared_ptr<Bitmap> rasterise(const std::string& id, double scale, Point& origin) const;

private:
    SvgDocument() = default;
    std::shared_ptr<RsvgHandle> handle_;
    double width_ = 0, height_ = 0;
};

}  // namespace rt

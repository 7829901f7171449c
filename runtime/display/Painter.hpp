// The drawing back end that a display tree renders through: the GPU (SDL renderer) for
// the screen, cairo for drawing into bitmaps. Everything arrives in target pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/display/Geometry.hpp"

typedef struct _cairo cairo_t;

namespace rt {

class Texture;

struct PaintVertex {
    float x, y;     // target pixels
    float u, v;     // 0..1 across the texture
    float r, g, b;  // straight colour, 0..1
    float a;        // alpha, 0..1, with the object's alpha already applied
};

// Vector content (shapes, text): drawn with cairo, directly into a bitmap or through a
// cached raster on the GPU.
class VectorContent {
public:
    virtual ~VectorContent() = default;
    // Bounds in the object's own coordinates.
    virtual Rectangle vectorBounds() const = 0;
    // Draws in the object's own coordinates onto `cr`, whose matrix is already set.
    virtual void paintVector(cairo_t* cr) const = 0;
    // Changes whenever what paintVector draws changes.
    virtual std::uint64_t vectorVersion() const = 0;

    // The GPU's raster of this content: redrawn only when the version or the scale changes.
    struct RasterCache {
        std::shared_ptr<Texture> texture;
        double scale = 0;
        std::uint64_t version = 0;
        Rectangle bounds;
    };
    mutable RasterCache rasterCache;
};

class Painter {
public:
    virtual ~Painter() = default;
    // A quad in corner order top-left, top-right, bottom-right, bottom-left; no texture
    // draws the vertex colours.
    virtual void drawQuad(const PaintVertex (&v)[4], const Texture* texture, bool smoothing) = 0;
    virtual void drawVector(const VectorContent& content, const Matrix& toTarget, float alpha) = 0;
    // Clips to a rectangle of target pixels (intersected with the current clip).
    virtual void pushClip(const Rectangle& targetRect) = 0;
    virtual void popClip() = 0;
    // Target size in pixels.
    virtual int targetWidth() const = 0;
    virtual int targetHeight() const = 0;

    // While the display redraws one changed rectangle of its stage: that rectangle, so
    // objects last drawn elsewhere (DisplayObject::collectDamage) are passed over.
    const Rectangle* damagePass() const { return damagePass_ ? &damageRect_ : nullptr; }
    void setDamagePass(const Rectangle* r) {
        damagePass_ = r != nullptr;
        if (r) damageRect_ = *r;
    }

private:
    bool damagePass_ = false;
    Rectangle damageRect_;
};

}  // namespace rt

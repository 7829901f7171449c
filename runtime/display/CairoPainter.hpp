// Draws a display tree into a Bitmap with cairo: the software compositor behind
// Bitmap::draw, filter and mask layers, and rasterising vector art.
#pragma once

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Painter.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

class CairoPainter : public Painter {
public:
    // `smoothing` false draws every bitmap with nearest pixels, whatever the image asks.
    explicit CairoPainter(Bitmap& target, bool smoothing = true);
    ~CairoPainter() override;
    CairoPainter(const CairoPainter&) = delete;
    CairoPainter& operator=(const CairoPainter&) = delete;

    void drawQuad(const PaintVertex (&v)[4], const Texture* texture, bool smoothing) override;
    void drawVector(const VectorContent& content, const Matrix& toTarget, float alpha) override;
    void pushClip(const Rectangle& targetRect) override;
    void popClip() override;
    int targetWidth() const override { return width_; }
    int targetHeight() const override { return height_; }

    cairo_t* context() { return cr_; }

private:
    Bitmap& target_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    bool smoothing_;
    int width_, height_;
};

// Sets a cairo context's matrix from ours.
void setCairoMatrix(cairo_t* cr, const Matrix& m);

}  // namespace rt

/*
 * Paints quads and vector art into a Bitmap through one cairo context that lives as long as the
 * painter. Quad corners and clip rectangles come in target pixels, so those methods set the
 * identity matrix, while drawVector sets the matrix it is given. The drawing calls save and
 * restore the context around themselves. pushClip leaves its save open for popClip to close, so
 * clips and drawing must nest like brackets.
 */
#include "runtime/display/CairoPainter.hpp"

#include <cairo.h>

#include <cmath>

#include "runtime/display/Texture.hpp"

namespace rt {

void setCairoMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

// cr_ is made from surface_, so surface_ has to stay declared before it in the class.
CairoPainter::CairoPainter(Bitmap& target, bool smoothing)
    : target_(target),
      surface_(target.createSurface()),
      cr_(cairo_create(surface_)),
      smoothing_(smoothing),
      width_(target.width()),
      height_(target.height()) {}

CairoPainter::~CairoPainter() {
    cairo_destroy(cr_);
    // Pending drawing must reach the bitmap's pixels before the bitmap is marked as changed.
    cairo_surface_flush(surface_);
    cairo_surface_destroy(surface_);
    target_.markChanged();
}

namespace {

void quadPath(cairo_t* cr, const PaintVertex (&v)[4]) {
    cairo_new_path(cr);
    cairo_move_to(cr, v[0].x, v[0].y);
    for (int i = 1; i < 4; ++i) cairo_line_to(cr, v[i].x, v[i].y);
    cairo_close_path(cr);
}

bool sameColours(const PaintVertex (&v)[4]) {
    for (int i = 1; i < 4; ++i)
        if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a) return false;
    return true;
}

}  // namespace

void CairoPainter::drawQuad(const PaintVertex (&v)[4], const Texture* texture, bool smoothing) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    if (!texture) {
        if (sameColours(v)) {
            cairo_set_source_rgba(cr_, v[0].r, v[0].g, v[0].b, v[0].a);
            quadPath(cr_, v);
            cairo_fill(cr_);
        } else {
            cairo_pattern_t* mesh = cairo_pattern_create_mesh();
            cairo_mesh_pattern_begin_patch(mesh);
            cairo_mesh_pattern_move_to(mesh, v[0].x, v[0].y);
            for (int i = 1; i < 4; ++i) cairo_mesh_pattern_line_to(mesh, v[i].x, v[i].y);
            // Corner colours are numbered in the order the path visits the points, so colour i
            // lands on v[i]. Ending the patch adds the fourth side.
            for (int i = 0; i < 4; ++i) cairo_mesh_pattern_set_corner_color_rgba(mesh, i, v[i].r, v[i].g, v[i].b, v[i].a);
            cairo_mesh_pattern_end_patch(mesh);
            cairo_set_source(cr_, mesh);
            quadPath(cr_, v);
            cairo_fill(cr_);
            cairo_pattern_destroy(mesh);
        }
        cairo_restore(cr_);
        return;
    }
    auto& bmp = *texture->bitmap();
    cairo_surface_t* src = bmp.createSurface();
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(src);
    // Texture pixels -> target, from three corners.
    double tw = bmp.width(), th = bmp.height();
    double U0 = v[0].u * tw, V0 = v[0].v * th, dU1 = v[1].u * tw - U0, dV1 = v[1].v * th - V0;
    double dU3 = v[3].u * tw - U0, dV3 = v[3].v * th - V0;
    double det = dU1 * dV3 - dU3 * dV1;
    // Zero when the three texture corners lie on one line or the texture has no area. No matrix
    // exists then, and nothing is drawn.
    if (det != 0) {
        double dx1 = v[1].x - v[0].x, dy1 = v[1].y - v[0].y, dx3 = v[3].x - v[0].x, dy3 = v[3].y - v[0].y;
        Matrix m;
        // A whole 64 x 32 texture on a 128 x 32 quad at (10, 20) has det 2048, a = 128 * 32 / 2048
        // = 2, d = 1, b = c = 0 and tx, ty = 10, 20.
        m.a = (dx1 * dV3 - dx3 * dV1) / det;
        m.c = (dx3 * dU1 - dx1 * dU3) / det;
        m.b = (dy1 * dV3 - dy3 * dV1) / det;
        m.d = (dy3 * dU1 - dy1 * dU3) / det;
        m.tx = v[0].x - m.a * U0 - m.c * V0;
        m.ty = v[0].y - m.b * U0 - m.d * V0;
        // A cairo pattern matrix leads from the target to the texture, hence the inverse.
        Matrix inv = m.inverted();
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty);
        cairo_pattern_set_matrix(pat, &cm);
        cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pat, smoothing && smoothing_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        quadPath(cr_, v);
        // Painting fills the whole clip, and PAD repeats the edge pixels without end, so the quad
        // has to bound it.
        cairo_clip(cr_);
        bool tinted = v[0].r < 1 || v[0].g < 1 || v[0].b < 1;
        if (tinted) {
            // Multiply by the vertex colour, keeping the texture's own alpha.
            cairo_push_group(cr_);
            cairo_set_source(cr_, pat);
            cairo_paint(cr_);
            cairo_set_operator(cr_, CAIRO_OPERATOR_MULTIPLY);
            cairo_set_source_rgb(cr_, v[0].r, v[0].g, v[0].b);
            cairo_paint(cr_);
            // MULTIPLY leaves the opaque tint where the texture is transparent; this cuts the
            // group back to the texture's shape.
            cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_IN);
            cairo_set_source(cr_, pat);
            cairo_paint(cr_);
            cairo_pop_group_to_source(cr_);
        } else {
            cairo_set_source(cr_, pat);
        }
        cairo_paint_with_alpha(cr_, v[0].a);
    }
    cairo_pattern_destroy(pat);
    cairo_surface_destroy(src);
    cairo_restore(cr_);
}

void CairoPainter::drawVector(const VectorContent& content, const Matrix& toTarget, float alpha) {
    cairo_save(cr_);
    setCairoMatrix(cr_, toTarget);
    if (alpha < 1) {
        // Faded as one picture: two overlapping opaque shapes at alpha 0.5 would otherwise cover
        // 0.75 where they meet.
        cairo_push_group(cr_);
        content.paintVector(cr_);
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, alpha);
    } else {
        content.paintVector(cr_);
    }
    cairo_restore(cr_);
}

void CairoPainter::pushClip(const Rectangle& r) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    // cairo_save does not cover the path, so a leftover one would join the clip.
    cairo_new_path(cr_);
    cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    cairo_clip(cr_);
    cairo_new_path(cr_);
}

void CairoPainter::popClip() { cairo_restore(cr_); }

}  // namespace rt

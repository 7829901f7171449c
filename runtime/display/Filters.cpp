/*
 * Recolours and shadows premultiplied ARGB bitmaps in place. The colour matrix works pixel by
 * pixel on straight colour. Glow and drop shadow share one routine that copies the alpha into a
 * float plane, blurs it with repeated box passes and composites the coloured result with the
 * object. Their padding derives from the same blur settings; the bitmap needs that room before
 * apply runs, or the soft edge is cut off.
 */
#include "runtime/display/Filters.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rt {

namespace {

std::uint8_t clamp255(double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// Box blur of a plane, `passes` times; `width` is the box width in pixels.
void boxBlur(std::vector<float>& plane, int w, int h, double blurX, double blurY, int passes) {
    std::vector<float> tmp(plane.size());
    // Blurs `count` lines of `n` samples. `stride` leads from line to line and `step` from sample
    // to sample, so the same code serves rows (w, 1) and columns (1, w).
    auto run = [&](int n, int count, int stride, int step, int radius) {
        if (radius <= 0) return;
        float inv = 1.f / float(2 * radius + 1);
        for (int line = 0; line < count; ++line) {
            float* src = plane.data() + std::size_t(line) * stride;
            float* dst = tmp.data() + std::size_t(line) * stride;
            // The running sum keeps the cost independent of the radius. Samples outside the plane
            // count as zero but the divisor stays the full box width, so values fade at the
            // borders.
            double sum = 0;
            for (int i = -radius; i <= radius; ++i)
                if (i >= 0 && i < n) sum += src[std::size_t(i) * step];
            for (int i = 0; i < n; ++i) {
                dst[std::size_t(i) * step] = float(sum) * inv;
                // At i = 10 with radius 3 the window is 7..13; for i = 11 sample 7 leaves and 14
                // enters. Sample 7 must still be unblurred then, hence the detour through tmp.
                int out = i - radius, in = i + radius + 1;
                if (out >= 0) sum -= src[std::size_t(out) * step];
                if (in < n) sum += src[std::size_t(in) * step];
            }
            for (int i = 0; i < n; ++i) src[std::size_t(i) * step] = dst[std::size_t(i) * step];
        }
    };
    // Blur 6 gives lround(2.5) = 3, a box of 7 pixels. Below 2 the radius is 0 and that axis stays
    // unblurred.
    int rx = int(std::lround(std::max(0.0, blurX - 1) / 2)), ry = int(std::lround(std::max(0.0, blurY - 1) / 2));
    for (int p = 0; p < std::max(1, passes); ++p) {
        run(w, h, w, 1, rx);
        run(h, w, 1, w, ry);
    }
}

// A pass spreads by at most blur / 2 pixels, so this leaves one to spare: blur 6 at quality 2
// reaches 6 pixels and gets 7.
double blurPad(double blur, int quality) { return std::ceil(std::max(0.0, blur) / 2 * std::max(1, quality)) + 1; }

// The shared part of glow and drop shadow: a blurred, coloured copy of the alpha moved
// by (dx, dy), behind the pixels (outer) or inside them (inner).
void shadow(Bitmap& bmp, std::uint32_t color, double alpha, double blurX, double blurY, double strength,
            int quality, bool inner, bool knockout, int dx, int dy) {
    int w = bmp.width(), h = bmp.height();
    if (w == 0) return;
    std::uint32_t* px = bmp.data();
    // Filled completely before the composite loop starts, because that loop overwrites the alpha
    // which offset reads depend on.
    std::vector<float> a(std::size_t(w) * h, 0.f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = x - dx, sy = y - dy;
            float v = (sx >= 0 && sy >= 0 && sx < w && sy < h) ? float(px[std::size_t(sy) * w + sx] >> 24) / 255.f
                                                                : 0.f;
            // The inner shadow blurs the inverted alpha, which spreads from outside the shape in
            // over its edge.
            a[std::size_t(y) * w + x] = inner ? 1.f - v : v;
        }
    boxBlur(a, w, h, blurX, blurY, quality);
    double cr = (color >> 16) & 255, cg = (color >> 8) & 255, cb = color & 255;
    for (std::size_t i = 0, n = a.size(); i < n; ++i) {
        // Strength acts before the cap and alpha after it: 0.7 at strength 2 caps at 1, then alpha
        // 0.5 makes it 0.5.
        double g = std::min(1.0, a[i] * strength) * alpha;  // shadow coverage
        std::uint32_t p = px[i];
        double sa = (p >> 24) / 255.0;
        if (inner) g *= sa;  // inside the object only
        double ga = g * 255;
        double or_, og, ob, oa;
        double pr = (p >> 16) & 255, pg = (p >> 8) & 255, pb = p & 255, pa = p >> 24;
        if (knockout) {
            // Only the shadow, with the object cut out of it (outer) or kept (inner).
            double k = inner ? 1 : (1 - sa);
            oa = ga * k;
            or_ = cr * g * k;
            og = cg * g * k;
            ob = cb * g * k;
        } else if (inner) {
            // Shadow over the object.
            oa = pa;
            or_ = cr * g + pr * (1 - g);
            og = cg * g + pg * (1 - g);
            ob = cb * g + pb * (1 - g);
        } else {
            // Object over the shadow (premultiplied "over").
            oa = pa + ga * (1 - sa);
            // Opaque pixels (sa = 1) take nothing from the shadow. With pa = 128 and g = 0.8 the
            // opacity becomes 128 + 204 * 0.498, about 230.
            or_ = pr + cr * g * (1 - sa);
            og = pg + cg * g * (1 - sa);
            ob = pb + cb * g * (1 - sa);
        }
        px[i] = (std::uint32_t(clamp255(oa)) << 24) | (std::uint32_t(clamp255(or_)) << 16) |
                (std::uint32_t(clamp255(og)) << 8) | clamp255(ob);
    }
    bmp.markChanged();
}

}  // namespace

void ColorMatrixFilter::adjustSaturation(double s) {
    // Luminance weights; the result multiplies the current matrix.
    double x = 1 + s, lr = 0.3086, lg = 0.6094, lb = 0.082;
    // The weights add up to 1, so each colour row does too and greys keep their value. At s = -1,
    // x is 0 and the three rows become equal, which gives grey.
    Matrix20 m = {lr * (1 - x) + x, lg * (1 - x),     lb * (1 - x),     0, 0,
                  lr * (1 - x),     lg * (1 - x) + x, lb * (1 - x),     0, 0,
                  lr * (1 - x),     lg * (1 - x),     lb * (1 - x) + x, 0, 0,
                  0,                0,                0,                1, 0};
    Matrix20 r{};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) {
            // The new matrix acts after the current one, whose offsets are mixed in as well
            // through column 4. Calls therefore accumulate: 0.5 twice scales saturation by 1.5 *
            // 1.5 = 2.25.
            double v = col == 4 ? m[row * 5 + 4] : 0;
            for (int k = 0; k < 4; ++k) v += m[row * 5 + k] * m_[k * 5 + col];
            r[row * 5 + col] = v;
        }
    setMatrix(r);
}

void ColorMatrixFilter::tint(std::uint32_t rgb, double amount) {
    double q = 1 - amount, r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
    // Discards the current matrix, including earlier saturation changes. With amount 0.5 and red
    // 255, an input red of 100 becomes 50 + 127.5, rounded to 178.
    setMatrix({q, 0, 0, 0, r * amount, 0, q, 0, 0, g * amount, 0, 0, q, 0, b * amount, 0, 0, 0, 1, 0});
}

std::uint32_t ColorMatrixFilter::transformPixel(std::uint32_t argb) const {
    double in[4] = {double((argb >> 16) & 255), double((argb >> 8) & 255), double(argb & 255), double(argb >> 24)};
    std::uint8_t out[4];
    for (int row = 0; row < 4; ++row) {
        const double* m = &m_[row * 5];
        out[row] = clamp255(m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4]);
    }
    return (std::uint32_t(out[3]) << 24) | (std::uint32_t(out[0]) << 16) | (std::uint32_t(out[1]) << 8) | out[2];
}

void ColorMatrixFilter::apply(Bitmap& bmp) const {
    std::uint32_t* px = bmp.data();
    for (std::size_t i = 0, n = std::size_t(bmp.width()) * bmp.height(); i < n; ++i) {
        // Fully transparent pixels stay so: the offsets would otherwise fill the whole
        // layer rectangle, not the object.
        if ((px[i] >> 24) == 0) continue;
        px[i] = premultiply(transformPixel(unpremultiply(px[i])));
    }
    bmp.markChanged();
}

GlowFilter::GlowFilter(std::uint32_t color_, double alpha_, double blurX_, double blurY_, double strength_,
                       int quality_, bool inner_, bool knockout_)
    : color(color_), alpha(alpha_), blurX(blurX_), blurY(blurY_), strength(strength_), quality(quality_),
      inner(inner_), knockout(knockout_) {}

Filter::Padding GlowFilter::padding() const {
    if (inner) return {};
    double px = blurPad(blurX, quality), py = blurPad(blurY, quality);
    return {px, py, px, py};
}

void GlowFilter::apply(Bitmap& bmp) const {
    shadow(bmp, color, alpha, blurX, blurY, strength, quality, inner, knockout, 0, 0);
}

DropShadowFilter::DropShadowFilter(double distance_, double angle_, std::uint32_t color_, double alpha_,
                                   double blurX_, double blurY_, double strength_, int quality_)
    : distance(distance_), angle(angle_), color(color_), alpha(alpha_), blurX(blurX_), blurY(blurY_),
      strength(strength_), quality(quality_) {}

Filter::Padding DropShadowFilter::padding() const {
    double rad = angle * M_PI / 180, dx = std::cos(rad) * distance, dy = std::sin(rad) * distance;
    double px = blurPad(blurX, quality), py = blurPad(blurY, quality);
    // The offset widens only the side the shadow moves to. The defaults (distance 4, angle 45,
    // blur 4) give 3 at left and top and about 5.83 at right and bottom.
    return {px + std::max(0.0, -dx), py + std::max(0.0, -dy), px + std::max(0.0, dx), py + std::max(0.0, dy)};
}

void DropShadowFilter::apply(Bitmap& bmp) const {
    double rad = angle * M_PI / 180;
    shadow(bmp, color, alpha, blurX, blurY, strength, quality, false, false, int(std::lround(std::cos(rad) * distance)),
           int(std::lround(std::sin(rad) * distance)));
}

}  // namespace rt

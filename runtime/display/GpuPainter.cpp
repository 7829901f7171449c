#include "runtime/display/GpuPainter.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "runtime/display/CairoPainter.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Scale.hpp"
#include "runtime/display/Texture.hpp"

namespace rt {

GpuPainter::GpuPainter(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height), alive_(std::make_shared<bool>(true)) {
    // Our pixels are premultiplied (cairo's layout); the GL renderers take a custom blend
    // mode for that, the software renderer does not, so there colours go straight.
    SDL_BlendMode pm = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                  SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                  SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (SDL_SetRenderDrawBlendMode(renderer_, pm) == 0) {
        premultiplied_ = true;
        blend_ = pm;
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

GpuPainter::~GpuPainter() {
    flush();
    *alive_ = false;
}

SDL_Texture* GpuPainter::textureFor(Texture::GpuCopy& copy, int width, int height) {
    if (copy.handle && copy.owner == this) return static_cast<SDL_Texture*>(copy.handle.get());
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    std::weak_ptr<bool> alive = alive_;
    copy.handle = std::shared_ptr<void>(t, [alive](void* p) {
        if (auto a = alive.lock(); a && *a) SDL_DestroyTexture(static_cast<SDL_Texture*>(p));
    });
    copy.owner = this;
    SDL_SetTextureBlendMode(t, blend_);
    return t;
}

void GpuPainter::upload(SDL_Texture* t, const std::uint32_t* pixels, int width, int height) {
    if (premultiplied_) {
        SDL_UpdateTexture(t, nullptr, pixels, width * 4);
    } else {
        straight_.resize(std::size_t(width) * height);
        std::transform(pixels, pixels + straight_.size(), straight_.begin(), unpremultiply);
        SDL_UpdateTexture(t, nullptr, straight_.data(), width * 4);
    }
    ++displayStats().uploads;
}

SDL_Texture* GpuPainter::gpuTexture(const Texture& texture) {
    auto& copy = texture.gpuCopy();
    const auto& bmp = *texture.bitmap();
    if (copy.handle && copy.owner == this && copy.version == bmp.version())
        return static_cast<SDL_Texture*>(copy.handle.get());
    SDL_Texture* t = textureFor(copy, bmp.width(), bmp.height());
    if (!t) return nullptr;
    upload(t, bmp.data(), bmp.width(), bmp.height());
    copy.version = bmp.version();
    return t;
}

SDL_Texture* GpuPainter::scaledTexture(const Texture& texture, int width, int height, const SDL_Rect& part,
                                       bool smoothing) {
    auto& copy = texture.scaledCopy();
    const auto& bmp = *texture.bitmap();
    const Texture::ScaledCopy::Shape shape{width, height, part.x, part.y, part.w, part.h, smoothing};
    if (copy.handle && copy.owner == this && copy.version == bmp.version() && copy.shape == shape)
        return static_cast<SDL_Texture*>(copy.handle.get());
    // Quads batched with the old copy are drawn before it changes or goes.
    if (copy.handle && copy.handle.get() == batchTexture_) flush();
    if (copy.shape.partWidth != part.w || copy.shape.partHeight != part.h) copy.handle.reset();
    SDL_Texture* t = textureFor(copy, part.w, part.h);
    if (!t) return nullptr;
    const Span xs = sourceSpan(bmp.width(), width, part.x, part.w),
               ys = sourceSpan(bmp.height(), height, part.y, part.h);
    const PixelWindow src{bmp.data() + std::size_t(ys.first) * bmp.width() + xs.first,
                          bmp.width(),
                          xs.first,
                          ys.first,
                          xs.last - xs.first + 1,
                          ys.last - ys.first + 1,
                          bmp.width(),
                          bmp.height()};
    scalePixels(src, width, height, part.x, part.y, part.w, part.h, smoothing, scaled_);
    upload(t, scaled_.data(), part.w, part.h);
    copy.version = bmp.version();
    copy.shape = shape;
    return t;
}

namespace {
// An unrotated, unflipped rectangle with the whole texture across it.
bool uprightRect(const PaintVertex (&v)[4]) {
    return v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x && v[2].x > v[0].x &&
           v[2].y > v[0].y && v[0].u == 0 && v[0].v == 0 && v[2].u == 1 && v[2].v == 1;
}

// The first pixel whose centre lies past the coordinate: where GL's fill starts or stops.
int pixelEdge(float c) {
    return int(std::ceil(double(c) - 0.5));
}
}  // namespace

void GpuPainter::drawQuad(const PaintVertex (&v)[4], const Texture* texture, bool smoothing) {
    if (!clips_.empty() && (clips_.back().w == 0 || clips_.back().h == 0)) return;
    PaintVertex q[4] = {v[0], v[1], v[2], v[3]};
    SDL_Texture* t = nullptr;
    if (software_ && uprightRect(v)) {
        // SDL's software renderer makes such a quad a rectangle of whole pixels by cutting
        // the fractions off its position and its size apart: quads meeting at a fractional
        // edge leave a row or column between them, and everything sits up to a pixel above
        // and left of GL's picture. The edges go where GL's fill puts them instead.
        SDL_Rect rect{pixelEdge(v[0].x), pixelEdge(v[0].y), 0, 0};
        rect.w = pixelEdge(v[2].x) - rect.x;
        rect.h = pixelEdge(v[2].y) - rect.y;
        if (rect.w <= 0 || rect.h <= 0) return;
        if (texture && (rect.w != texture->nativeWidth() || rect.h != texture->nativeHeight())) {
            // Scaled: drawn one to one from a copy at the size it is shown at. SDL scales a
            // picture that reaches past the target whole into a scratch surface at every
            // draw, however little of it the clip lets through.
            const SDL_Rect target{0, 0, width_, height_};
            SDL_Rect in;
            if (!SDL_IntersectRect(&rect, &target, &in)) return;
            t = scaledTexture(*texture, rect.w, rect.h, SDL_Rect{in.x - rect.x, in.y - rect.y, in.w, in.h}, smoothing);
            if (!t) return;
            rect = in;
            smoothing = false;
        }
        const float x0 = float(rect.x), y0 = float(rect.y), x1 = float(rect.x + rect.w), y1 = float(rect.y + rect.h);
        q[0].x = q[3].x = x0;
        q[1].x = q[2].x = x1;
        q[0].y = q[1].y = y0;
        q[2].y = q[3].y = y1;
    }
    if (texture && !t) t = gpuTexture(*texture);
    if (texture && !t) return;
    SDL_ScaleMode mode = smoothing ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    if (t != batchTexture_ || (t && mode != batchScale_)) {
        flush();
        batchTexture_ = t;
        batchScale_ = mode;
    }
    auto vert = [&](const PaintVertex& p) {
        float a = std::clamp(p.a, 0.f, 1.f);
        float k = premultiplied_ ? a : 1.f;
        auto c8 = [](float x) { return Uint8(std::lround(std::clamp(x, 0.f, 1.f) * 255)); };
        return SDL_Vertex{{p.x, p.y}, {c8(p.r * k), c8(p.g * k), c8(p.b * k), c8(a)}, {p.u, p.v}};
    };
    SDL_Vertex sv[4] = {vert(q[0]), vert(q[1]), vert(q[2]), vert(q[3])};
    batch_.insert(batch_.end(), {sv[0], sv[1], sv[2], sv[0], sv[2], sv[3]});
    ++displayStats().quads;
}

void GpuPainter::flush() {
    if (batch_.empty()) return;
    if (batchTexture_) SDL_SetTextureScaleMode(batchTexture_, batchScale_);
    SDL_RenderGeometry(renderer_, batchTexture_, batch_.data(), int(batch_.size()), nullptr, 0);
    ++displayStats().drawCalls;
    batch_.clear();
}

void GpuPainter::drawVector(const VectorContent& content, const Matrix& toTarget, float alpha) {
    // Rasterised at the scale it is shown at, and again only when it or that scale changes.
    double scale = std::max(toTarget.maxScale(), 1e-6);
    Rectangle b = content.vectorBounds();
    if (b.isEmpty()) return;
    auto& cache = content.rasterCache;
    if (!cache.texture || cache.version != content.vectorVersion() || std::abs(cache.scale - scale) > 1e-6 * scale) {
        Rectangle px{std::floor(b.x * scale) - 1, std::floor(b.y * scale) - 1, 0, 0};
        px.width = std::ceil(b.right() * scale) + 1 - px.x;
        px.height = std::ceil(b.bottom() * scale) + 1 - px.y;
        // Keep rasters within what a GPU texture can hold.
        if (px.width > 8192 || px.height > 8192) return;
        auto bmp = std::make_shared<Bitmap>(int(px.width), int(px.height));
        {
            CairoPainter cp(*bmp);
            cairo_t* cr = cp.context();
            setCairoMatrix(cr, Matrix{scale, 0, 0, scale, -px.x, -px.y});
            content.paintVector(cr);
        }
        ++displayStats().rasterisations;
        cache.texture = Texture::fromBitmap(bmp, scale);
        cache.version = content.vectorVersion();
        cache.scale = scale;
        cache.bounds = {px.x / scale, px.y / scale, px.width / scale, px.height / scale};
    }
    const Rectangle& r = cache.bounds;
    Point p[4] = {toTarget.transform(r.x, r.y), toTarget.transform(r.right(), r.y),
                  toTarget.transform(r.right(), r.bottom()), toTarget.transform(r.x, r.bottom())};
    static constexpr float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    PaintVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {float(p[i].x), float(p[i].y), uv[i][0], uv[i][1], 1, 1, 1, alpha};
    drawQuad(v, cache.texture.get(), true);
}

void GpuPainter::applyClip() {
    // An empty rectangle would mean "no clip" to SDL; drawQuad skips everything instead.
    if (clips_.empty() || clips_.back().w == 0 || clips_.back().h == 0) SDL_RenderSetClipRect(renderer_, nullptr);
    else SDL_RenderSetClipRect(renderer_, &clips_.back());
}

void GpuPainter::pushClip(const Rectangle& r) {
    flush();
    int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
    int x1 = int(std::ceil(r.right())), y1 = int(std::ceil(r.bottom()));
    SDL_Rect c{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (!clips_.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&clips_.back(), &c, &out)) out = {0, 0, 0, 0};
        c = out;
    }
    if (c.w < 0 || c.h < 0) c.w = c.h = 0;
    clips_.push_back(c);
    applyClip();
}

void GpuPainter::popClip() {
    flush();
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

}  // namespace rt

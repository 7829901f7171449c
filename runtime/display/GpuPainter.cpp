#include "runtime/display/GpuPainter.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "runtime/display/CairoPainter.hpp"
#include "runtime/display/DisplayObject.hpp"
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
}

GpuPainter::~GpuPainter() {
    flush();
    *alive_ = false;
}

SDL_Texture* GpuPainter::gpuTexture(const Texture& texture) {
    auto& copy = texture.gpuCopy();
    const auto& bmp = *texture.bitmap();
    if (copy.handle && copy.owner == this && copy.version == bmp.version())
        return static_cast<SDL_Texture*>(copy.handle.get());
    if (!copy.handle || copy.owner != this) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           bmp.width(), bmp.height());
        if (!t) return nullptr;
        std::weak_ptr<bool> alive = alive_;
        copy.handle = std::shared_ptr<void>(t, [alive](void* p) {
            if (auto a = alive.lock(); a && *a) SDL_DestroyTexture(static_cast<SDL_Texture*>(p));
        });
        copy.owner = this;
        SDL_SetTextureBlendMode(t, blend_);
    }
    SDL_Texture* t = static_cast<SDL_Texture*>(copy.handle.get());
    if (premultiplied_) {
        SDL_UpdateTexture(t, nullptr, bmp.data(), bmp.stride());
    } else {
        std::vector<std::uint32_t> straight(bmp.data(), bmp.data() + std::size_t(bmp.width()) * bmp.height());
        for (auto& p : straight) p = unpremultiply(p);
        SDL_UpdateTexture(t, nullptr, straight.data(), bmp.stride());
    }
    copy.version = bmp.version();
    ++displayStats().uploads;
    return t;
}

void GpuPainter::drawQuad(const PaintVertex (&v)[4], const Texture* texture, bool smoothing) {
    if (!clips_.empty() && (clips_.back().w == 0 || clips_.back().h == 0)) return;
    SDL_Texture* t = texture ? gpuTexture(*texture) : nullptr;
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
    SDL_Vertex q[4] = {vert(v[0]), vert(v[1]), vert(v[2]), vert(v[3])};
    batch_.insert(batch_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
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

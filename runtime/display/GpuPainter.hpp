// Draws a display tree with SDL's renderer (OpenGL / GLES2, or SDL's software renderer
// as a fallback) into the current render target, in batches of triangles.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "runtime/display/Painter.hpp"
#include "runtime/display/Texture.hpp"

namespace rt {

class GpuPainter : public Painter {
public:
    GpuPainter(SDL_Renderer* renderer, int width, int height);
    ~GpuPainter() override;

    void drawQuad(const PaintVertex (&v)[4], const Texture* texture, bool smoothing) override;
    void drawVector(const VectorContent& content, const Matrix& toTarget, float alpha) override;
    void pushClip(const Rectangle& targetRect) override;
    void popClip() override;
    int targetWidth() const override { return width_; }
    int targetHeight() const override { return height_; }

    // Submits what is batched; call before reading pixels or changing the target.
    void flush();
    void setTargetSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    // True when textures and colours go premultiplied (custom blend mode available).
    bool premultiplied() const { return premultiplied_; }
    SDL_BlendMode blendMode() const { return blend_; }
    // The SDL texture for a texture of ours, uploaded when new or changed.
    SDL_Texture* gpuTexture(const Texture& texture);

private:
    void applyClip();
    SDL_Texture* textureFor(Texture::GpuCopy& copy, int width, int height);
    void upload(SDL_Texture* t, const std::uint32_t* pixels, int width, int height);
    // The software renderer's copy of `texture` scaled to width x height, of its part `part`.
    SDL_Texture* scaledTexture(const Texture& texture, int width, int height, const SDL_Rect& part, bool smoothing);

    SDL_Renderer* renderer_;
    int width_, height_;
    bool premultiplied_ = false;
    bool software_ = false;  // SDL's software renderer: quads are snapped to whole pixels
    std::vector<std::uint32_t> scaled_, straight_;  // kept between uploads
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> batch_;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_ScaleMode batchScale_ = SDL_ScaleModeLinear;
    std::vector<SDL_Rect> clips_;
    // Tells textures' GPU copies whether this renderer still exists.
    std::shared_ptr<bool> alive_;
};

}  // namespace rt

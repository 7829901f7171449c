/*
 * Ties a shared texture to a quad, asking for a redraw only on a real change and drawing nothing
 * without texture pixels.
 */
#include "runtime/display/Image.hpp"

namespace rt {

// The base is initialised first, so the size is read before the pointer is moved away.
Image::Image(std::shared_ptr<Texture> texture)
    : Quad(texture ? texture->width() : 0, texture ? texture->height() : 0, 0xFFFFFF), texture_(std::move(texture)) {}

void Image::setTexture(std::shared_ptr<Texture> texture) {
    if (texture_ == texture) return;
    texture_ = std::move(texture);
    setRequiresRedraw();
}

void Image::readjustSize() {
    if (texture_) setSize(texture_->width(), texture_->height());
}

void Image::setSmoothing(bool s) {
    if (smoothing_ == s) return;
    smoothing_ = s;
    setRequiresRedraw();
}

void Image::render(Painter& painter, const Matrix& toTarget, double alpha) const {
    if (!texture_ || texture_->nativeWidth() == 0) return;
    renderQuad(painter, toTarget, alpha, texture_.get(), smoothing_);
}

}  // namespace rt

// A texture on a quad; the quad's colours tint it (white shows it unchanged).
#pragma once

#include <memory>

#include "runtime/display/Quad.hpp"
#include "runtime/display/Texture.hpp"

namespace rt {

class Image : public Quad {
public:
    explicit Image(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Keeps the current size; call readjustSize() to take the new texture's size.
    void setTexture(std::shared_ptr<Texture> texture);
    void readjustSize();

    // Bilinear smoothing (true) or nearest pixels (false).
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s);

protected:
    bool isRectangular() const override { return false; }
    void render(Painter& painter, const Matrix& toTarget, double alpha) const override;

private:
    std::shared_ptr<Texture> texture_;
    bool smoothing_ = true;
};

}  // namespace rt

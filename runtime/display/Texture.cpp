/*
 * Builds textures, turning a null bitmap into an empty one and a zero, negative or non-finite
 * scale into 1.
 */
#include "runtime/display/Texture.hpp"

#include <cmath>

namespace rt {

Texture::Texture(std::shared_ptr<Bitmap> bitmap, double scale, bool mipmaps)
    : bitmap_(bitmap ? std::move(bitmap) : std::make_shared<Bitmap>(0, 0)),
      scale_(scale > 0 && std::isfinite(scale) ? scale : 1.0),
      mipmaps_(mipmaps) {}

std::shared_ptr<Texture> Texture::fromBitmap(std::shared_ptr<Bitmap> bitmap, double scale, bool mipmaps) {
    return std::make_shared<Texture>(std::move(bitmap), scale, mipmaps);
}

std::shared_ptr<Texture> Texture::fromColor(double width, double height, std::uint32_t argb, double scale) {
    // Partial pixels round up: 10.2 points at scale 2 make 21 pixels, so width() then reports
    // 10.5.
    auto bmp = std::make_shared<Bitmap>(int(std::ceil(width * scale)), int(std::ceil(height * scale)), argb);
    return fromBitmap(std::move(bmp), scale);
}

}  // namespace rt

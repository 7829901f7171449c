// A picture the display list draws: a bitmap shown at 1 / scale, so a bitmap rasterised at
// the density scale is laid out in layout units. The GPU copy is made on first use and
// again whenever the bitmap reports a change.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/display/Bitmap.hpp"

namespace rt {

class Texture {
public:
    static std::shared_ptr<Texture> fromBitmap(std::shared_ptr<Bitmap> bitmap, double scale = 1.0,
                                               bool mipmaps = false);
    // A solid texture of the given size in points; `argb` is straight 0xAARRGGBB.
    static std::shared_ptr<Texture> fromColor(double width, double height, std::uint32_t argb, double scale = 1.0);

    Texture(std::shared_ptr<Bitmap> bitmap, double scale, bool mipmaps);

    // Size in points.
    double width() const { return bitmap_->width() / scale_; }
    double height() const { return bitmap_->height() / scale_; }
    int nativeWidth() const { return bitmap_->width(); }
    int nativeHeight() const { return bitmap_->height(); }
    double scale() const { return scale_; }
    bool mipmaps() const { return mipmaps_; }

    const std::shared_ptr<Bitmap>& bitmap() const { return bitmap_; }

    // Renderer-side copy, owned by the texture so it goes when the texture goes.
    struct GpuCopy {
        std::shared_ptr<void> handle;
        const void* owner = nullptr;
        std::uint64_t version = 0;
    };
    GpuCopy& gpuCopy() const { return gpu_; }
    // The software renderer's copy scaled to the size it is shown at (of that, the part
    // inside the target), so that drawing it is a one-to-one copy.
    struct ScaledCopy : GpuCopy {
        struct Shape {
            int scaledWidth = 0, scaledHeight = 0;
            int partX = 0, partY = 0, partWidth = 0, partHeight = 0;
            bool smoothing = false;
            bool operator==(const Shape&) const = default;
        };
        Shape shape;
    };
    ScaledCopy& scaledCopy() const { return scaled_; }

private:
    std::shared_ptr<Bitmap> bitmap_;
    double scale_;
    bool mipmaps_;
    mutable GpuCopy gpu_;
    mutable ScaledCopy scaled_;
};

}  // namespace rt

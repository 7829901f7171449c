// Filters run on the rendered pixels of an object (premultiplied ARGB), in target pixels:
// like the phone's filters they do not grow with the object's scale.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/display/Bitmap.hpp"

namespace rt {

class Filter {
public:
    struct Padding {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    virtual ~Filter() = default;
    // Room the filter needs around the object's pixels.
    virtual Padding padding() const { return {}; }
    virtual void apply(Bitmap& bitmap) const = 0;
    // Changes whenever a setting changes, so cached results are redrawn. Call
    // markChanged() after changing a public setting.
    std::uint64_t version() const { return version_; }
    void markChanged() { ++version_; }

protected:
    void changed() { ++version_; }

private:
    std::uint64_t version_ = 1;
};

// A 4 x 5 matrix on straight (R, G, B, A), with the offset column on the 0-255 scale;
// results are kept within 0..255.
class ColorMatrixFilter : public Filter {
public:
    using Matrix20 = std::array<double, 20>;
    static Matrix20 identity() { return {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}; }

    explicit ColorMatrixFilter(const Matrix20& m = identity()) : m_(m) {}
    const Matrix20& matrix() const { return m_; }
    void setMatrix(const Matrix20& m) {
        m_ = m;
        changed();
    }
    // Saturation change: 0 keeps the colours, -1 makes grey, positive values strengthen.
    void adjustSaturation(double s);
    // Replaces every colour by `rgb` at full strength, keeping alpha.
    void tint(std::uint32_t rgb, double amount = 1.0);

    void apply(Bitmap& bitmap) const override;

    // The matrix applied to one straight pixel, for callers that check a single colour.
    std::uint32_t transformPixel(std::uint32_t argb) const;

private:
    Matrix20 m_;
};

// A blurred copy of the object's alpha in a colour: behind it (outer) or inside it (inner).
class GlowFilter : public Filter {
public:
    explicit GlowFilter(std::uint32_t color = 0xFF0000, double alpha = 1, double blurX = 6, double blurY = 6,
                        double strength = 2, int quality = 1, bool inner = false, bool knockout = false);
    Padding padding() const override;
    void apply(Bitmap& bitmap) const override;

    std::uint32_t color;
    double alpha, blurX, blurY, strength;
    int quality;
    bool inner, knockout;
};

// The glow's blurred shadow, moved by `distance` at `angle` degrees.
class DropShadowFilter : public Filter {
public:
    explicit DropShadowFilter(double distance = 4, double angle = 45, std::uint32_t color = 0, double alpha = 1,
                              double blurX = 4, double blurY = 4, double strength = 1, int quality = 1);
    Padding padding() const override;
    void apply(Bitmap& bitmap) const override;

    double distance, angle;
    std::uint32_t color;
    double alpha, blurX, blurY, strength;
    int quality;
};

}  // namespace rt

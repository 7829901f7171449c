// ARGB pixel buffers. Pixels are stored premultiplied in the native-endian 32-bit layout
// that cairo draws into, so vector art, text and filters work on the same memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Geometry.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

class DisplayObject;

class Bitmap {
public:
    // A width or height below 1 makes a 0 x 0 bitmap; `fill` is straight 0xAARRGGBB.
    Bitmap(int width, int height, std::uint32_t fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    Rectangle rect() const { return {0, 0, double(width_), double(height_)}; }

    // Straight (not premultiplied) 0xAARRGGBB; outside the bitmap reads 0 and writes nothing.
    std::uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, std::uint32_t argb);
    void fillRect(const Rectangle& r, std::uint32_t argb);

    // Premultiplied pixels, row by row, `stride()` bytes apart.
    std::uint32_t* data() { return pixels_.data(); }
    const std::uint32_t* data() const { return pixels_.data(); }
    int stride() const { return width_ * 4; }

    // A cairo surface over these pixels; the caller destroys it (the pixels stay).
    cairo_surface_t* createSurface();

    // Draws `source` with `matrix` as its whole transform (its own position, scale and
    // rotation are ignored), over what the bitmap holds already.
    void draw(const DisplayObject& source, const Matrix& matrix = {}, bool smoothing = true);

    // Any change through data() or a cairo surface should be followed by this, so that
    // textures made from the bitmap upload it again.
    void markChanged() { ++version_; }
    std::uint64_t version() const { return version_; }

    // Pictures decoded from files may be at most this many pixels on a side and in all
    // (64 MB of pixels; a phone screen has under 5 million); larger ones are refused from
    // their header, before anything is allocated. A small compressed file can claim a
    // picture of gigabytes.
    static constexpr int kMaxDecodedSide = 16384;
    static constexpr std::uint64_t kMaxDecodedPixels = 4096ull * 4096ull;
    static bool decodedSizeFits(std::uint64_t width, std::uint64_t height) {
        return width > 0 && height > 0 && width <= kMaxDecodedSide && height <= kMaxDecodedSide &&
               width * height <= kMaxDecodedPixels;
    }

    // False when the file cannot be written, with the reason in `error` ("cannot write
    // PATH: No such file or directory"); a file that breaks off midway is removed.
    bool savePng(const std::string& path, std::string* error = nullptr) const;
    // Picture files larger than this are not read (the app's own are tens of KB).
    static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{64} << 20;
    // Null when the file cannot be read or decoded, or is too large; `error` says why.
    static std::shared_ptr<Bitmap> loadPng(const std::string& path, std::string* error = nullptr);

    std::shared_ptr<Bitmap> clone() const { return std::make_shared<Bitmap>(*this); }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::uint64_t version_ = 1;
};

// Premultiplies a straight 0xAARRGGBB pixel and back.
std::uint32_t premultiply(std::uint32_t argb);
std::uint32_t unpremultiply(std::uint32_t pm);

}  // namespace rt

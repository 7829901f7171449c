// Scaling pictures by our own filter, for the software renderer: SDL's scaled copy of a
// part samples differently from the whole, and a picture reaching past its target is
// scaled whole into a scratch surface at every draw.
#pragma once

#include <cstdint>
#include <vector>

namespace rt {

// A window of a picture of fullWidth x fullHeight pixels: its pixel (x, y) is at
// pixels[0], rows `stride` pixels apart.
struct PixelWindow {
    const std::uint32_t* pixels;
    int stride;
    int x, y, width, height;
    int fullWidth, fullHeight;
};

// The rectangle (partX, partY, partWidth, partHeight) of the picture scaled to
// scaledWidth x scaledHeight, into out (partWidth pixels a row). Pixel centres are
// aligned; smoothing blends the four nearest source pixels (all four channels), without it
// the nearest one is taken; the edges are clamped. The window must hold every source pixel
// the part reads (sourceSpan).
void scalePixels(const PixelWindow& src, int scaledWidth, int scaledHeight, int partX, int partY, int partWidth,
                 int partHeight, bool smoothing, std::vector<std::uint32_t>& out);

// The first and last source pixel that scaled pixels first .. first + count - 1 read, on an
// axis of `full` source pixels scaled to `scaled`.
struct Span {
    int first, last;
};
Span sourceSpan(int full, int scaled, int first, int count);

}  // namespace rt

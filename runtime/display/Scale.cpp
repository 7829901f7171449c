#include "runtime/display/Scale.hpp"

#include <algorithm>

namespace rt {

namespace {
// Where scaled pixel i's centre falls on the source axis, clamped to its pixel centres.
double sourceAt(int i, int full, int scaled) {
    return std::clamp((i + 0.5) * full / scaled - 0.5, 0.0, double(full - 1));
}

// a + (b - a) * w / 256 for all four channels at once, two at a time in 16-bit fields.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t rb = (((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
    const std::uint32_t ag =
        (((a >> 8) & 0xFF00FFu) * (256 - w) + ((b >> 8) & 0xFF00FFu) * w + 0x800080u) & 0xFF00FF00u;
    return rb | ag;
}

struct Tap {
    int i0, i1;
    std::uint32_t w;  // weight of i1, 0..256
};

// The two source pixels (window-relative) and the weight for each scaled pixel of a run.
void taps(int from, int count, int full, int scaled, int windowStart, int windowSize, bool smoothing,
          std::vector<Tap>& out) {
    out.resize(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        const double f = sourceAt(from + k, full, scaled) - windowStart;
        if (!smoothing) {
            const int n = std::clamp(int(f + 0.5), 0, windowSize - 1);
            out[std::size_t(k)] = {n, n, 0};
            continue;
        }
        const int i0 = std::clamp(int(f), 0, windowSize - 1);
        out[std::size_t(k)] = {i0, std::min(i0 + 1, windowSize - 1), std::uint32_t((f - i0) * 256 + 0.5)};
    }
}
}  // namespace

Span sourceSpan(int full, int scaled, int first, int count) {
    const int a = int(sourceAt(first, full, scaled));
    const int b = std::min(full - 1, int(sourceAt(first + count - 1, full, scaled)) + 1);
    return {a, b};
}

void scalePixels(const PixelWindow& src, int scaledWidth, int scaledHeight, int partX, int partY, int partWidth,
                 int partHeight, bool smoothing, std::vector<std::uint32_t>& out) {
    out.resize(std::size_t(partWidth) * partHeight);
    // Kept between calls: the window's picture is scaled at every frame.
    static thread_local std::vector<Tap> columns, rows;
    taps(partX, partWidth, src.fullWidth, scaledWidth, src.x, src.width, smoothing, columns);
    taps(partY, partHeight, src.fullHeight, scaledHeight, src.y, src.height, smoothing, rows);
    for (int y = 0; y < partHeight; ++y) {
        const auto [y0, y1, wy] = rows[std::size_t(y)];
        const std::uint32_t* r0 = src.pixels + std::size_t(y0) * src.stride;
        const std::uint32_t* r1 = src.pixels + std::size_t(y1) * src.stride;
        std::uint32_t* line = &out[std::size_t(y) * partWidth];
        for (int x = 0; x < partWidth; ++x) {
            const auto [x0, x1, wx] = columns[std::size_t(x)];
            const std::uint32_t top = mix(r0[x0], r0[x1], wx);
            line[x] = wy ? mix(top, mix(r1[x0], r1[x1], wx), wy) : top;
        }
    }
}

}  // namespace rt

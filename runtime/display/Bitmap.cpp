/*
 * Keeps premultiplied pixels in one vector and lets cairo work directly on that memory. Colours
 * are converted on the way in by premultiply and on the way out by unpremultiply, while
 * createSurface lends the buffer to cairo for saving and loading. The drawing methods raise
 * version_ after they change pixels, so that users of the bitmap can notice. PNG files pass
 * through small callbacks over a file descriptor, and loading checks the size in the header before
 * cairo decodes anything.
 */
#include "runtime/display/Bitmap.hpp"

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "runtime/core/Files.hpp"
#include "runtime/display/CairoPainter.hpp"
#include "runtime/display/DisplayObject.hpp"

namespace rt {

std::uint32_t premultiply(std::uint32_t argb) {
    std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    // Adding 127 rounds to nearest. For 0x80FF0000, red becomes (255 * 128 + 127) / 255 = 128,
    // giving 0x80800000.
    auto m = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (m((argb >> 16) & 255) << 16) | (m((argb >> 8) & 255) << 8) | m(argb & 255);
}

std::uint32_t unpremultiply(std::uint32_t pm) {
    std::uint32_t a = pm >> 24;
    if (a == 255 || a == 0) return a == 0 ? 0 : pm;
    // Rounds to nearest as well, so 128 at alpha 128 returns to 255. The cap matters for a channel
    // larger than its alpha, which would spill into the next one. Low alphas lose detail: at alpha
    // 1 a channel comes back as 0 or 255.
    auto u = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (u((pm >> 16) & 255) << 16) | (u((pm >> 8) & 255) << 8) | u(pm & 255);
}

Bitmap::Bitmap(int width, int height, std::uint32_t fill) {
    // Both sides go to zero together, so a test of width_ alone is enough to recognise an empty
    // bitmap.
    if (width < 1 || height < 1) width = height = 0;
    width_ = width;
    height_ = height;
    pixels_.assign(std::size_t(width) * std::size_t(height), premultiply(fill));
}

std::uint32_t Bitmap::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return unpremultiply(pixels_[std::size_t(y) * width_ + x]);
}

void Bitmap::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[std::size_t(y) * width_ + x] = premultiply(argb);
    ++version_;
}

void Bitmap::fillRect(const Rectangle& r, std::uint32_t argb) {
    // Clipping first keeps the row offsets below inside the buffer.
    Rectangle c = r.intersection(rect());
    // Fractional edges grow outward to whole pixels: x from 1.5 to 3.2 fills columns 1 to 3. The
    // colour replaces what was there, with no blending.
    int x0 = int(std::floor(c.x)), y0 = int(std::floor(c.y));
    int x1 = int(std::ceil(c.right())), y1 = int(std::ceil(c.bottom()));
    std::uint32_t pm = premultiply(argb);
    for (int y = y0; y < y1; ++y) std::fill_n(&pixels_[std::size_t(y) * width_ + x0], x1 - x0, pm);
    ++version_;
}

cairo_surface_t* Bitmap::createSurface() {
    // An empty vector has no pixels to lend, so cairo gets a surface of its own.
    if (width_ == 0) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    // The surface borrows pixels_ without owning it, so it must be destroyed before the bitmap is.
    return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                               CAIRO_FORMAT_ARGB32, width_, height_, stride());
}

void Bitmap::draw(const DisplayObject& source, const Matrix& matrix, bool smoothing) {
    if (width_ == 0) return;
    {
        // The inner scope destroys the painter before the version is raised.
        CairoPainter painter(*this, smoothing);
        source.renderAt(painter, matrix, 1.0);
    }
    ++version_;
}

namespace {

struct PngOut {
    int fd;
    int error = 0;
};

cairo_status_t writeToFd(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<PngOut*>(closure);
    if (writeAll(out->fd, data, length)) return CAIRO_STATUS_SUCCESS;
    // Saved at once, since later calls may overwrite errno and cairo reports just a general write
    // error.
    out->error = errno;
    return CAIRO_STATUS_WRITE_ERROR;
}

cairo_status_t readFromFd(void* closure, unsigned char* data, unsigned int length) {
    const int fd = *static_cast<int*>(closure);
    while (length > 0) {
        // read() may deliver less than asked, while cairo expects the full length; end of file
        // before that is therefore an error.
        const ssize_t n = ::read(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return CAIRO_STATUS_READ_ERROR;
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool Bitmap::savePng(const std::string& path, std::string* error) const {
    OpenFile file = OpenFile::forWriting(path);
    if (!file.ok()) {
        if (error) *error = file.error();
        return false;
    }
    // The cast is needed because createSurface is not const; writing the PNG only reads the
    // pixels.
    cairo_surface_t* s = const_cast<Bitmap*>(this)->createSurface();
    PngOut out{file.fd()};
    const cairo_status_t status = cairo_surface_write_to_png_stream(s, writeToFd, &out);
    cairo_surface_destroy(s);
    if (status == CAIRO_STATUS_SUCCESS && out.error == 0) return true;
    // A picture cut short is no picture: nothing half-written stays behind.
    ::unlink(path.c_str());
    if (error)
        *error = fileError("write", path, out.error != 0 ? std::strerror(out.error) : cairo_status_to_string(status));
    return false;
}

namespace {

// The picture size from a PNG's header (the IHDR chunk that must come first), read before
// the decoder sizes its buffers from it: a small file can claim gigapixels.
std::optional<std::string> checkPngHeader(int fd, const std::string& path) {
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width and height.
    unsigned char h[24] = {};
    std::size_t got = 0;
    while (got < sizeof h) {
        // pread leaves the file offset alone, so the decoder still starts at the first byte.
        const ssize_t n = ::pread(fd, h + got, sizeof h - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got < sizeof h || std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0)
        return "PNG: not a PNG file: " + path;
    // PNG stores numbers with the high byte first: 00 00 01 00 is 256.
    auto be32 = [](const unsigned char* p) {
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    const std::uint32_t w = be32(h + 16), hgt = be32(h + 20);
    // Both limits apply: 16384 x 1024 just fits the pixel count, 16384 x 1025 does not.
    if (!Bitmap::decodedSizeFits(w, hgt))
        return "PNG: picture too large (" + std::to_string(w) + " x " + std::to_string(hgt) + ", at most " +
               std::to_string(Bitmap::kMaxDecodedSide) + " on a side and " +
               std::to_string(Bitmap::kMaxDecodedPixels) + " pixels): " + path;
    return std::nullopt;
}

}  // namespace

std::shared_ptr<Bitmap> Bitmap::loadPng(const std::string& path, std::string* error) {
    OpenFile file = OpenFile::forReading(path, kMaxFileBytes);
    if (!file.ok()) {
        if (error) *error = "PNG: " + file.error();
        return nullptr;
    }
    if (auto problem = checkPngHeader(file.fd(), path)) {
        if (error) *error = *problem;
        return nullptr;
    }
    int fd = file.fd();
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readFromFd, &fd);
    // On failure cairo returns a surface in an error state, not null, and it still has to be
    // destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = std::string("PNG: ") + cairo_status_to_string(cairo_surface_status(s)) + ": " + path;
        cairo_surface_destroy(s);
        return nullptr;
    }
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    auto bmp = std::make_shared<Bitmap>(w, h);
    cairo_surface_t* dst = bmp->createSurface();
    cairo_t* cr = cairo_create(dst);
    cairo_set_source_surface(cr, s, 0, 0);
    // SOURCE copies the pixels, alpha included, instead of blending. Painting also converts to
    // ARGB32 when the decoder chose another format, as it does for opaque pictures.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(dst);
    cairo_surface_destroy(s);
    return bmp;
}

}  // namespace rt

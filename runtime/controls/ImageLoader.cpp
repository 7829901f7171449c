#include "runtime/controls/ImageLoader.hpp"

#include <jpeglib.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

#include "runtime/core/Escape.hpp"
#include "runtime/core/Files.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/storage/Folders.hpp"

namespace rt {

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    char warning[JMSG_LENGTH_MAX];  // the first, kept for the caller instead of printed bare
};

void onJpegError(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, err->message);
    std::longjmp(err->jump, 1);
}

void onJpegMessage(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    if (err->warning[0] == '\0') info->err->format_message(info, err->warning);
}

struct JpegOut {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    std::string error, warning;
};

// Only trivially destructible locals live in this frame, so the error jump skips no
// destructor; the output lives in the caller's frame.
bool decodeJpegRaw(std::FILE* f, JpegOut& out) {
    jpeg_decompress_struct info{};
    JpegError err{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    err.mgr.output_message = onJpegMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        out.error = std::string("JPEG: ") + err.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    // Checked before decompression starts: a progressive file makes the decoder allocate
    // buffers for the whole picture there.
    if (!Bitmap::decodedSizeFits(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        out.error = "JPEG: picture too large (" + std::to_string(info.image_width) + " x " +
                    std::to_string(info.image_height) + ")";
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        out.error = "JPEG: not an RGB picture";
        return false;
    }
    out.width = int(info.output_width);
    out.height = int(info.output_height);
    out.pixels.assign(std::size_t(out.width) * out.height, 0xFF000000u);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 3, 1);
    while (info.output_scanline < info.output_height) {
        int y = int(info.output_scanline);
        jpeg_read_scanlines(&info, row, 1);
        std::uint32_t* px = out.pixels.data() + std::size_t(y) * out.width;
        const unsigned char* r = row[0];
        for (int x = 0; x < out.width; ++x)
            px[x] = 0xFF000000u | (std::uint32_t(r[x * 3]) << 16) | (std::uint32_t(r[x * 3 + 1]) << 8) | r[x * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (err.warning[0] != '\0') out.warning = std::string("JPEG: ") + err.warning;
    return true;
}

std::shared_ptr<Bitmap> decodeJpeg(std::FILE* f, const std::string& path, std::string* error, std::string* warning) {
    JpegOut out;
    if (!decodeJpegRaw(f, out)) {
        if (error) *error = escapeBytes(path) + ": " + out.error;
        return nullptr;
    }
    if (warning && !out.warning.empty()) *warning = escapeBytes(path) + ": " + out.warning;
    auto bmp = std::make_shared<Bitmap>(out.width, out.height);
    std::copy(out.pixels.begin(), out.pixels.end(), bmp->data());
    bmp->markChanged();
    return bmp;
}

}  // namespace

std::shared_ptr<Bitmap> decodeImageFile(const std::string& path, std::string* error, std::string* warning) {
    OpenFile file = OpenFile::forReading(path, Bitmap::kMaxFileBytes);
    std::FILE* f = file.releaseToStream("rb");
    if (!f) {
        if (error) *error = file.ok() ? "cannot read " + escapeBytes(path) : file.error();
        return nullptr;
    }
    unsigned char magic[8] = {};
    size_t got = std::fread(magic, 1, sizeof magic, f);
    std::rewind(f);
    std::shared_ptr<Bitmap> bmp;
    if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) {
        bmp = decodeJpeg(f, path, error, warning);
        std::fclose(f);
    } else if (got == 8 && magic[0] == 0x89 && magic[1] == 'P' && magic[2] == 'N' && magic[3] == 'G') {
        std::fclose(f);
        bmp = Bitmap::loadPng(path, error);
        if (bmp && bmp->width() == 0) {
            if (error) *error = "PNG: cannot decode " + path;
            bmp = nullptr;
        }
    } else {
        std::fclose(f);
        if (error) *error = "not a JPEG or PNG file: " + path;
    }
    return bmp;
}

ImageLoader::ImageLoader() = default;

ImageLoader::~ImageLoader() {
    // The worker owns only its own data; waiting for it here keeps it from outliving the
    // process's statics.
    if (loading_.valid()) loading_.wait();
}

void ImageLoader::setSource(const std::string& pathOrName) {
    source_ = pathOrName;
    texture_ = nullptr;
    error_.clear();
    if (image_) {
        removeChild(image_.get());
        image_ = nullptr;
    }
    if (loading_.valid()) loading_.wait();
    std::filesystem::path p(pathOrName);
    if (p.is_relative()) p = Folders::appDir() / p;
    std::string path = p.string();
    loading_ = std::async(std::launch::async, [path] {
        Result r;
        // Nothing may escape the worker: get() would throw it into a frame handler. A picture
        // that does not fit in memory is an error like any other undecodable file.
        try {
            r.bitmap = decodeImageFile(path, &r.error, &r.warning);
        } catch (const std::bad_alloc&) {
            r.bitmap = nullptr;
            r.error = "not enough memory to decode " + path;
        } catch (const std::exception& e) {
            r.bitmap = nullptr;
            r.error = "cannot decode " + path + ": " + e.what();
        }
        return r;
    });
    if (!frameListener_)
        frameListener_ = addEventListener(EnterFrameEvent::ENTER_FRAME, [this](Event&) { poll(); });
    invalidate(Invalidation::DATA);
}

void ImageLoader::poll() {
    if (!loading_.valid()) return;
    // On the virtual clock the first frame waits for the decode, so a run shows the
    // picture at the same app time whatever the machine's speed.
    if (!Loop::main().isVirtual() && loading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    Result r = loading_.get();
    removeEventListener(frameListener_);
    frameListener_ = 0;
    // One line for a picture that cannot be shown, or shows damaged.
    if (!r.bitmap) {
        error_ = r.error.empty() ? "cannot load " + escapeBytes(source_) : r.error;
        std::fprintf(stderr, "picture: %s\n", error_.c_str());
        dispatchEvent(ControlEvent::IO_ERROR);
        return;
    }
    if (!r.warning.empty()) std::fprintf(stderr, "picture: %s\n", r.warning.c_str());
    texture_ = Texture::fromBitmap(r.bitmap, textureScale > 0 ? textureScale : 1);
    image_ = std::make_shared<Image>(texture_);
    addChild(image_);
    invalidate(Invalidation::DATA);
    validate();
    dispatchEvent(ControlEvent::COMPLETE);
}

void ImageLoader::draw() {
    double tw = texture_ ? texture_->width() : 0, th = texture_ ? texture_->height() : 0;
    double w = tw, h = th;
    // One given side keeps the picture's proportions.
    if (!needsWidth() && needsHeight() && tw > 0) h = th * explicitWidth() / tw;
    if (needsWidth() && !needsHeight() && th > 0) w = tw * explicitHeight() / th;
    saveMeasurements(w, h);
    if (image_) image_->setSize(actualWidth(), actualHeight());
}

}  // namespace rt

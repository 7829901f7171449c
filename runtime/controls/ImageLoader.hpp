// Shows a JPEG or PNG picture from a file (a relative path is taken from the application
// folder). The file is decoded on a worker thread so no frame waits for it; the picture
// appears at the next frame after decoding and "complete" is dispatched, or "ioError"
// when the file cannot be read or decoded.
#pragma once

#include <future>
#include <memory>
#include <string>

#include "runtime/controls/Control.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Texture.hpp"

namespace rt {

// Decodes a JPEG or PNG file (chosen by its first bytes); null when it cannot.
// A picture that decodes with damage (a JPEG cut short) is returned as far as it goes, with
// the decoder's first complaint, naming the file, in `warning`.
std::shared_ptr<Bitmap> decodeImageFile(const std::string& path, std::string* error = nullptr,
                                        std::string* warning = nullptr);

class ImageLoader : public Control {
public:
    ImageLoader();
    ~ImageLoader() override;

    const std::string& source() const { return source_; }
    void setSource(const std::string& pathOrName);
    bool isLoaded() const { return texture_ != nullptr; }
    bool isLoading() const { return loading_.valid(); }
    // The loaded picture, or null before the load completes.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const std::shared_ptr<Image>& image() const { return image_; }
    const std::string& errorText() const { return error_; }
    // The picture is shown at 1 / textureScale of its pixel size.
    double textureScale = 1;

protected:
    void draw() override;

private:
    struct Result {
        std::shared_ptr<Bitmap> bitmap;
        std::string error, warning;
    };
    void poll();

    std::string source_;
    std::future<Result> loading_;
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<Image> image_;
    std::string error_;
    ListenerId frameListener_ = 0;
};

}  // namespace rt

// Arbitrary bytes as a picture file through the image loader's decoder (JPEG or PNG by
// the first bytes): null with a reason, or a bitmap of a sane size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/controls/ImageLoader.hpp"
#include "support/MemFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemFile file(data, size);
    std::string error;
    auto bitmap = rt::decodeImageFile(file.path(), &error);
    if (!bitmap) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (bitmap->width() <= 0 || bitmap->height() <= 0) std::abort();
    return 0;
}

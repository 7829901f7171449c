// Arbitrary bytes as an animation bundle. The first byte chooses the road: odd, the rest
// is the zip itself (archive reading and its bounds); even, the rest is a manifest and one
// SVG document separated by a zero byte, zipped here, so the fuzzer reaches the manifest,
// the SVG and the clip builder without having to make a valid archive first. A bundle
// that loads must build every clip it names.
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/anim/AnimBundle.hpp"

namespace {

std::vector<std::uint8_t> zipOf(const std::string& manifest, const std::string& svg) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) std::abort();
    zip_source_keep(buffer);
    zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!za) std::abort();
    auto add = [za](const char* name, const std::string& content) {
        zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
        if (!src || zip_file_add(za, name, src, ZIP_FL_OVERWRITE) < 0) std::abort();
    };
    add("manifest.json", manifest);
    add("art.svg", svg);
    if (zip_close(za) < 0) std::abort();
    std::vector<std::uint8_t> bytes;
    if (zip_source_open(buffer) == 0) {
        std::uint8_t chunk[4096];
        zip_int64_t n;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::vector<std::uint8_t> zip;
    if (data[0] & 1) {
        zip.assign(data + 1, data + size);
    } else {
        const char* rest = reinterpret_cast<const char*>(data + 1);
        const std::size_t len = size - 1;
        const void* sep = std::memchr(rest, 0, len);
        const std::size_t cut = sep ? static_cast<const char*>(sep) - rest : len;
        zip = zipOf(std::string(rest, cut), cut < len ? std::string(rest + cut + 1, len - cut - 1) : std::string());
    }
    std::string error;
    auto bundle = rt::AnimBundle::load(zip, 1.0, 1.0, &error);
    if (!bundle) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const auto& linkage : bundle->linkages())
        if (!bundle->createClip(linkage)) std::abort();
    return 0;
}

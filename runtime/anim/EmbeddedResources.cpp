/*
 * Looks up artwork linked into the program as byte arrays and wraps icons as display objects,
 * keeping parsed documents for the life of the program.
 */
#include "runtime/anim/EmbeddedResources.hpp"

#include <cstddef>
#include <map>

namespace rt::resources {

namespace data {
struct Icon {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};
extern const unsigned char animZip[];
extern const std::size_t animZipSize;
extern const Icon icons[];
}  // namespace data

std::span<const std::uint8_t> animBundle() { return {data::animZip, data::animZipSize}; }

std::string_view iconSvg(std::string_view name) {
    // The table ends with an entry whose name is null; without it this loop would run past the
    // end.
    for (const data::Icon* i = data::icons; i->name; ++i)
        if (name == i->name) return {reinterpret_cast<const char*>(i->bytes), i->size};
    return {};
}

std::vector<std::string> iconNames() {
    std::vector<std::string> names;
    for (const data::Icon* i = data::icons; i->name; ++i) names.emplace_back(i->name);
    return names;
}

std::shared_ptr<VectorArt> icon(std::string_view name) {
    // Each icon is parsed once; its display objects share the document.
    static std::map<std::string, std::shared_ptr<SvgDocument>, std::less<>> parsed;
    // The transparent comparison lets a string_view be looked up without building a string.
    // Unknown names return before anything is stored.
    auto it = parsed.find(name);
    if (it == parsed.end()) {
        auto svg = iconSvg(name);
        if (svg.empty()) return nullptr;
        it = parsed.emplace(std::string(name), SvgDocument::parse(svg)).first;
    }
    return VectorArt::create(it->second);
}

}  // namespace rt::resources

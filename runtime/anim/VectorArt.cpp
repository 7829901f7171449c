/*
 * Builds display objects from SVG text, a file or a parsed document, and draws them. fromFile()
 * passes its bytes to fromSvg(), which parses them for create(), where the bounds are measured
 * once and stored. Drawing hands the object itself to the painter as vector content.
 */
#include "runtime/anim/VectorArt.hpp"

#include <cstdint>
#include <string_view>

#include "runtime/core/Files.hpp"

namespace rt {

VectorArt::VectorArt(std::shared_ptr<SvgDocument> doc, std::string id, Rectangle bounds)
    : doc_(std::move(doc)), id_(std::move(id)), bounds_(bounds) {}

std::shared_ptr<VectorArt> VectorArt::create(std::shared_ptr<SvgDocument> doc, const std::string& elementId,
                                             std::string* error) {
    // fromSvg() passes on a null document when parsing failed. Returning without touching `error`
    // keeps the parser's reason for the caller.
    if (!doc) return nullptr;
    auto bounds = doc->inkBounds(elementId);
    if (!bounds) {
        if (error) *error = "the SVG document has no element \"" + elementId + "\"";
        return nullptr;
    }
    return std::make_shared<VectorArt>(std::move(doc), elementId, *bounds);
}

std::shared_ptr<VectorArt> VectorArt::fromSvg(std::string_view svg, const std::string& elementId, std::string* error) {
    return create(SvgDocument::parse(svg, error), elementId, error);
}

std::shared_ptr<VectorArt> VectorArt::fromFile(const std::filesystem::path& path, const std::string& elementId,
                                               std::string* error) {
    // Artwork is tens of KB; a file far beyond that is not artwork.
    FileBytes read = readWholeFile(path, std::uint64_t{64} << 20);
    if (!read.ok()) {
        if (error) *error = read.error;
        return nullptr;
    }
    return fromSvg(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()), elementId,
                   error);
}

void VectorArt::render(Painter& painter, const Matrix& toTarget, double alpha) const {
    // Artwork with empty bounds has nothing to show, so the painter is not called.
    if (!bounds_.isEmpty()) painter.drawVector(*this, toTarget, float(alpha));
}

}  // namespace rt

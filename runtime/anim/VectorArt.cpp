#include "runtime/anim/VectorArt.hpp"

#include <fstream>
#include <sstream>

namespace rt {

VectorArt::VectorArt(std::shared_ptr<SvgDocument> doc, std::string id, Rectangle bounds)
    : doc_(std::move(doc)), id_(std::move(id)), bounds_(bounds) {}

std::shared_ptr<VectorArt> VectorArt::create(std::shared_ptr<SvgDocument> doc, const std::string& elementId,
                                             std::string* error) {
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path.string();
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return fromSvg(text.str(), elementId, error);
}

void VectorArt::render(Painter& painter, const Matrix& toTarget, double alpha) const {
    if (!bounds_.isEmpty()) painter.drawVector(*this, toTarget, float(alpha));
}

}  // namespace rt

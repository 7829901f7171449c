// A vector symbol on the display list: an SVG document, or one element of it, drawn
// with cairo at whatever scale it is shown or rasterised at. A whole document's bounds are
// its canvas (so designed margins count); an element's are what it draws.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/anim/SvgDocument.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Painter.hpp"

namespace rt {

class VectorArt : public DisplayObject, public VectorContent {
public:
    // Null, with the reason in `error`, for a document that does not parse or an element
    // it does not have.
    static std::shared_ptr<VectorArt> create(std::shared_ptr<SvgDocument> doc, const std::string& elementId = {},
                                             std::string* error = nullptr);
    static std::shared_ptr<VectorArt> fromSvg(std::string_view svg, const std::string& elementId = {},
                                              std::string* error = nullptr);
    static std::shared_ptr<VectorArt> fromFile(const std::filesystem::path& path, const std::string& elementId = {},
                                               std::string* error = nullptr);

    const std::shared_ptr<SvgDocument>& document() const { return doc_; }
    const std::string& elementId() const { return id_; }

    Rectangle vectorBounds() const override { return bounds_; }
    void paintVector(cairo_t* cr) const override { doc_->paint(cr, id_); }
    std::uint64_t vectorVersion() const override { return 1; }

    VectorArt(std::shared_ptr<SvgDocument> doc, std::string id, Rectangle bounds);

protected:
    void render(Painter& painter, const Matrix& toTarget, double alpha) const override;
    Rectangle localBounds() const override { return bounds_; }

private:
    std::shared_ptr<SvgDocument> doc_;
    std::string id_;
    Rectangle bounds_;
};

}  // namespace rt

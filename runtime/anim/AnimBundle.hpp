// The animation bundle: a zip of SVG documents with a manifest ("manifest.json") that
// names the clips. Loading it at a scale rasterises every piece of artwork once; clips
// built from it afterwards share those pictures, so building views costs no rasterising.
//
// A clip is `scale` times the size of its artwork. Pictures are rasterised at
// scale x contentScale and shown at 1 / contentScale (contentScale is the density scale).
// Manifest format: docs/animation.md.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/anim/MovieClip.hpp"
#include "runtime/display/Geometry.hpp"

namespace rt {

class Texture;

// A text element of a clip, in artwork units.
struct AnimTextElement {
    std::string name;
    std::string font = "Helvetica";
    double size = 12;
    std::uint32_t color = 0xFFFFFF;
    std::string align = "left";  // "left", "center" or "right"
    double x = 0, y = 0, width = 0, height = 0;
    std::string text;
    double pivotX = 0, pivotY = 0;
};

// Builds the display object of a text element. The object is placed so that its pivot
// lands at the element's box corner plus its pivot point (both times the scale).
using AnimTextFactory =
    std::function<std::shared_ptr<DisplayObject>(const AnimTextElement& text, double scale, double contentScale)>;

class AnimBundle {
public:
    // Null, with the reason in `error`, for anything that is not a readable bundle: not a
    // zip, no or bad manifest, a missing SVG or element, a scale that is not positive.
    static std::shared_ptr<AnimBundle> load(std::span<const std::uint8_t> zip, double scale,
                                            double contentScale = 1, std::string* error = nullptr);

    double scale() const { return scale_; }
    double contentScale() const { return contentScale_; }
    bool hasClip(const std::string& linkage) const { return clips_.count(linkage) != 0; }
    std::vector<std::string> linkages() const;
    // A new clip for the linkage name; null for an unknown name.
    std::shared_ptr<MovieClip> createClip(const std::string& linkage) const;
    // Pictures rasterised when the bundle was loaded.
    std::size_t pictureCount() const { return rasters_.size(); }

    // The builder of text children. By default a text is drawn as vector text and shown
    // as a picture; the app's text field class installs its own.
    static void setTextFactory(AnimTextFactory factory);
    static std::shared_ptr<DisplayObject> defaultText(const AnimTextElement& text, double scale, double contentScale);

    struct Raster {
        std::shared_ptr<Texture> texture;
        Point origin;  // top-left in pixels at scale x contentScale
    };
    struct Node {
        enum class Kind { Clip, Anchor, Text } kind = Kind::Clip;
        std::string name;
        std::vector<std::pair<std::string, int>> frames;  // label, raster index or -1
        Rectangle rect;                                     // artwork units
        AnimTextElement text;
        std::vector<Node> children;
    };

private:
    AnimBundle() = default;
    std::shared_ptr<DisplayObject> build(const Node& node, Point parentOrigin) const;

    double scale_ = 1, contentScale_ = 1;
    std::map<std::string, Node> clips_;
    std::vector<Raster> rasters_;
};

}  // namespace rt

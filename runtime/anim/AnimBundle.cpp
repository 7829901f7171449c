/*
 * Unpacks a zip, reads its manifest into a tree of nodes per clip, and later turns those trees
 * into display objects. load checks both scales, then Loader walks the manifest, parsing each SVG
 * once and appending pictures to the bundle's raster list; nodes refer to pictures by index. Any
 * exception on the way ends the load with null, so a half-built bundle never gets out. createClip
 * then runs build over a finished tree, which needs neither the zip nor the documents. Node
 * rectangles stay in document coordinates until build makes them relative to the parent.
 */
#include "runtime/anim/AnimBundle.hpp"

#include <cairo.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "runtime/anim/SvgDocument.hpp"
#include "runtime/core/Escape.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Quad.hpp"
#include "runtime/display/Texture.hpp"

namespace rt {

namespace {

// Bounds on what a bundle may ask of us, so that a broken or hostile file fails cleanly.
constexpr zip_uint64_t kMaxManifestBytes = 1 << 20;
// Applies to the unpacked size of one SVG; the next limit covers the sum of everything read from
// one zip.
constexpr zip_uint64_t kMaxSvgBytes = 8 << 20;
constexpr zip_uint64_t kMaxTotalBytes = 64 << 20;
// The clip itself is depth 0, so eight levels of children fit below it and a ninth is refused.
constexpr int kMaxDepth = 8;
constexpr std::size_t kMaxClips = 512, kMaxFrames = 256, kMaxChildren = 256;
// Limits scale and content scale separately, so their product, the pixels per artwork unit, can
// reach 64.
constexpr double kMaxScale = 8;
constexpr double kMaxPixelsPerSide = 8192;
// All pictures of a bundle together (the shipped one needs about 15 M at density 3).
constexpr double kMaxTotalPixels = 64e6;

// Messages quote names from the bundle: control bytes in them are shown escaped.
struct BundleError : std::runtime_error {
    explicit BundleError(const std::string& message) : std::runtime_error(escapeBytes(message)) {}
};

// The factory is built on first use, so it can be installed from any point of start-up. It is
// empty until then, and build tests for that.
AnimTextFactory& textFactoryRef() {
    static AnimTextFactory factory;
    return factory;
}

// Holds the archive open for one load. The bytes are neither copied nor owned, so they must
// outlive the reader.
class ZipReader {
public:
    explicit ZipReader(std::span<const std::uint8_t> bytes) {
        zip_error_t ze;
        zip_error_init(&ze);
        zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
        if (src) {
            za_ = zip_open_from_source(src, ZIP_RDONLY, &ze);
            // An archive that opens takes over the source; after a failed open it still belongs to
            // us and must be freed here.
            if (!za_) zip_source_free(src);
        }
        // Reached with no source as well as with no archive. The reason is copied before the error
        // is released, because the text belongs to it.
        if (!za_) {
            std::string why = zip_error_strerror(&ze);
            zip_error_fini(&ze);
            throw BundleError("not a zip archive (" + why + ")");
        }
        zip_error_fini(&ze);
    }
    ~ZipReader() {
        if (za_) zip_discard(za_);
    }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Returns one whole file. The size the archive states is checked before memory is set aside
    // for it, and a file that unpacks to fewer bytes counts as damaged. Only files read in full
    // add to the running total.
    std::string read(const std::string& name, zip_uint64_t limit) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(za_, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            throw BundleError("the bundle has no file \"" + name + "\"");
        if (st.size > limit || total_ + st.size > kMaxTotalBytes)
            throw BundleError("\"" + name + "\" is too large");
        zip_file_t* f = zip_fopen(za_, name.c_str(), 0);
        if (!f) throw BundleError("cannot open \"" + name + "\" in the bundle");
        std::string data(st.size, '\0');
        zip_int64_t got = st.size ? zip_fread(f, data.data(), st.size) : 0;
        zip_fclose(f);
        if (got < 0 || zip_uint64_t(got) != st.size) throw BundleError("\"" + name + "\" is damaged");
        total_ += st.size;
        return data;
    }

private:
    zip_t* za_ = nullptr;
    zip_uint64_t total_ = 0;
};

// Numbers keep their low 24 bits, so 0x1FF8000 gives 0xFF8000; a number with a fraction is
// refused.
std::uint32_t parseColor(const nlohmann::json& j) {
    if (j.is_number_unsigned() || j.is_number_integer()) return std::uint32_t(j.get<std::int64_t>()) & 0xFFFFFF;
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() == 7 && s[0] == '#') {
            try {
                std::size_t used = 0;
                unsigned long v = std::stoul(s.substr(1), &used, 16);
                // stoul stops at the first character that is no hex digit: "#12G456" uses 2
                // characters instead of 6 and falls through to the error.
                if (used == 6) return std::uint32_t(v);
            } catch (const std::exception&) {
            }
        }
    }
    throw BundleError("a colour must be \"#RRGGBB\" or a number");
}

// A missing key gives the fallback, but a key with the wrong type is an error, so mistakes in a
// manifest are reported and not hidden.
double number(const nlohmann::json& j, const char* key, double fallback) {
    if (!j.contains(key)) return fallback;
    const auto& v = j.at(key);
    if (!v.is_number() || !std::isfinite(v.get<double>())) throw BundleError(std::string("\"") + key + "\" must be a number");
    return v.get<double>();
}

std::string text(const nlohmann::json& j, const char* key, const std::string& fallback = {}) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_string()) throw BundleError(std::string("\"") + key + "\" must be a text");
    return j.at(key).get<std::string>();
}

// Works for one load only. It keeps the parsed documents, the index of pictures already made and
// the pixels spent so far, all shared by every clip of the bundle.
class Loader {
public:
    Loader(ZipReader& zip, double scale, double contentScale, std::vector<AnimBundle::Raster>& rasters)
        : zip_(zip), k_(scale * contentScale), contentScale_(contentScale), rasters_(rasters) {}

    AnimBundle::Node clip(const std::string& linkage, const nlohmann::json& j) {
        if (!j.is_object()) throw BundleError("a clip must be an object");
        std::string file = text(j, "svg");
        if (file.empty()) throw BundleError("no \"svg\" given");
        auto& doc = document(file);
        // The linkage name also serves as the element id: a clip without "frames" shows the
        // element of that name, if its document has one.
        AnimBundle::Node root = node(j, doc, linkage, 0);
        // A clip's own origin is its document's origin, so artwork keeps its placement.
        root.rect.x = root.rect.y = 0;
        return root;
    }

private:
    // A document is read and parsed once per file name, so clips sharing an SVG use up the byte
    // budget only once. One that fails to parse is not stored.
    SvgDocument& document(const std::string& file) {
        auto it = docs_.find(file);
        if (it != docs_.end()) return *it->second;
        std::string err;
        auto doc = SvgDocument::parse(zip_.read(file, kMaxSvgBytes), &err);
        if (!doc) throw BundleError("\"" + file + "\": " + err);
        return *docs_.emplace(file, doc).first->second;
    }

    // Pictures and text boxes alike: no larger on a side, and no farther out, than a
    // picture the bundle may hold at this scale.
    void checkSize(const Rectangle& r, const std::string& id) const {
        // Sides are measured in pixels: with k_ at 4, an element may be 2048 units wide. Offsets
        // may reach four times the side limit, 32768 pixels.
        if (r.width * k_ > kMaxPixelsPerSide || r.height * k_ > kMaxPixelsPerSide ||
            std::abs(r.x) * k_ > 4 * kMaxPixelsPerSide || std::abs(r.y) * k_ > 4 * kMaxPixelsPerSide)
            throw BundleError("element \"" + id + "\" is too large at this scale");
    }

    // Counts a picture of this size against the bundle's whole pixel budget.
    void chargePixels(const Rectangle& r) {
        // The extra pixel per side allows for edges that fall between pixels. A 100 x 50 element
        // at k_ = 2 costs 201 x 101 = 20301. Called before rasterising, so the budget stops the
        // work before the memory is taken.
        pixels_ += std::ceil(r.width * k_ + 1) * std::ceil(r.height * k_ + 1);
        if (pixels_ > kMaxTotalPixels) throw BundleError("the bundle's pictures are too large at this scale");
    }

    Rectangle bounds(SvgDocument& doc, const std::string& id) {
        auto r = doc.inkBounds(id);
        if (!r) throw BundleError("no element \"" + id + "\"");
        checkSize(*r, id);
        return *r;
    }

    // Returns the index of the element's picture, or -1 when there is nothing to draw. The
    // caller's rectangle grows even when the picture is already known, since each node using it
    // needs its own bounds.
    int raster(SvgDocument& doc, const std::string& id, Rectangle& unionRect) {
        if (id.empty()) return -1;
        Rectangle r = bounds(doc, id);
        unionRect = unionRect.unite(r);
        // Ids are unique only within a document, so the document's address is part of the key.
        // That holds because docs_ keeps every document alive as long as the loader.
        std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(&doc)) + "#" + id;
        if (auto it = rasterIndex_.find(key); it != rasterIndex_.end()) return it->second;
        chargePixels(r);
        Point origin;
        auto bmp = doc.rasterise(id, k_, origin);
        int index = -1;
        if (bmp) {
            rasters_.push_back({Texture::fromBitmap(bmp, contentScale_), origin});
            index = int(rasters_.size() - 1);
        }
        // An element that gave no bitmap is remembered as -1, so it is neither charged nor
        // rasterised again.
        rasterIndex_[key] = index;
        return index;
    }

    // Builds one node and, for a clip, everything below it. "anchor" is looked at first, then
    // "text"; both return early, so frames and children beside them are ignored. A wrong type met
    // by the JSON library throws its own exception, which load also catches.
    AnimBundle::Node node(const nlohmann::json& j, SvgDocument& doc, const std::string& name, int depth) {
        if (depth > kMaxDepth) throw BundleError("clips are nested too deeply");
        if (!j.is_object()) throw BundleError("an element must be an object");
        AnimBundle::Node n;
        n.name = name;
        if (j.value("anchor", false)) {
            n.kind = AnimBundle::Node::Kind::Anchor;
            // An anchor needs an element of its name in the document, but only its bounds are
            // used: no picture is made and no pixels are charged.
            n.rect = bounds(doc, name);
            return n;
        }
        if (j.contains("text")) {
            const auto& t = j.at("text");
            if (!t.is_object()) throw BundleError("\"text\" must be an object");
            n.kind = AnimBundle::Node::Kind::Text;
            auto& e = n.text;
            e.name = name;
            // A missing box becomes a null value, which fails the array test below and gives the
            // same error as a malformed one.
            const auto& box = t.value("box", nlohmann::json());
            if (!box.is_array() || box.size() != 4 || !std::all_of(box.begin(), box.end(), [](auto& v) {
                    return v.is_number() && std::isfinite(v.template get<double>());
                }))
                throw BundleError("\"box\" must be [x, y, width, height]");
            e.x = box[0];
            e.y = box[1];
            // Negative sizes become 0 here, so the size check and the pixel count never see them.
            e.width = std::max(0.0, box[2].get<double>());
            e.height = std::max(0.0, box[3].get<double>());
            e.font = text(t, "font", e.font);
            e.size = number(t, "size", e.size);
            if (t.contains("color")) e.color = parseColor(t.at("color"));
            e.align = text(t, "align", e.align);
            // An unknown alignment falls back to left and is no error, unlike a value that is not
            // a string.
            if (e.align != "left" && e.align != "center" && e.align != "right") e.align = "left";
            e.text = text(t, "text");
            e.pivotX = number(t, "pivotX", 0);
            e.pivotY = number(t, "pivotY", 0);
            n.rect = {e.x, e.y, e.width, e.height};
            // A text child is drawn into a picture of its box each time a clip is made.
            checkSize(n.rect, name);
            // Charged for every text element, even for equal ones, because texts do not share
            // pictures as layers do.
            chargePixels(n.rect);
            return n;
        }
        // Collects the bounds of all frames and children, so the node's rectangle stays the same
        // whichever frame is showing.
        Rectangle u;
        if (j.contains("frames")) {
            const auto& frames = j.at("frames");
            if (!frames.is_array() || frames.empty() || frames.size() > kMaxFrames)
                throw BundleError("\"frames\" must list 1 to " + std::to_string(kMaxFrames) + " frames");
            for (const auto& f : frames) {
                if (!f.is_object()) throw BundleError("a frame must be an object");
                // A frame without a "layer" gets index -1: it keeps its place and label but draws
                // nothing.
                n.frames.push_back({text(f, "label"), raster(doc, text(f, "layer"), u)});
            }
        } else if (doc.hasElement(name)) {
            // A named shape: one frame showing its own element.
            n.frames.push_back({"", raster(doc, name, u)});
        } else {
            // No frames and no element of that name: a plain holder for children, with one empty
            // frame because a MovieClip needs at least one.
            n.frames.push_back({"", -1});
        }
        if (j.contains("children")) {
            const auto& children = j.at("children");
            if (!children.is_array() || children.size() > kMaxChildren) throw BundleError("\"children\" must be a list");
            for (const auto& c : children) {
                if (!c.is_object()) throw BundleError("a child must be an object");
                std::string childName = text(c, "name");
                if (childName.empty()) throw BundleError("a child needs a \"name\"");
                try {
                    n.children.push_back(node(c, doc, childName, depth + 1));
                } catch (const BundleError& e) {
                    // Each level puts its name in front, so the final message reads as a path,
                    // such as clip "menu": panel: title: followed by the reason.
                    throw BundleError(childName + ": " + e.what());
                }
                // Only the child's rectangle counts here, in the same document coordinates, so no
                // conversion is needed.
                u = u.unite(n.children.back().rect);
            }
        }
        n.rect = u;
        return n;
    }

    ZipReader& zip_;
    // k_ is pixels per artwork unit, scale times content scale; contentScale_ is kept apart
    // because textures need it alone.
    double k_, contentScale_;
    // Refers to the bundle's own list, so the bundle must outlive the loader. Pictures are only
    // appended, which keeps the indexes stored in nodes valid.
    std::vector<AnimBundle::Raster>& rasters_;
    std::map<std::string, std::shared_ptr<SvgDocument>> docs_;
    std::map<std::string, int> rasterIndex_;
    double pixels_ = 0;
};

// Escapes quotes too, since the font name goes inside an attribute.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<AnimBundle> AnimBundle::load(std::span<const std::uint8_t> zip, double scale, double contentScale,
                                             std::string* error) {
    try {
        if (!std::isfinite(scale) || scale <= 0 || scale > kMaxScale) throw BundleError("the scale must be in (0, 8]");
        if (!std::isfinite(contentScale) || contentScale <= 0 || contentScale > kMaxScale)
            throw BundleError("the content scale must be in (0, 8]");
        ZipReader reader(zip);
        // Parsing is told not to throw; bad JSON comes back as a discarded value and is tested on
        // the next line.
        nlohmann::json manifest = nlohmann::json::parse(reader.read("manifest.json", kMaxManifestBytes), nullptr, false);
        if (manifest.is_discarded() || !manifest.is_object()) throw BundleError("manifest.json is not a JSON object");
        const auto& clips = manifest.value("clips", nlohmann::json());
        if (!clips.is_object() || clips.empty() || clips.size() > kMaxClips)
            throw BundleError("manifest.json lists no \"clips\"");
        auto bundle = std::shared_ptr<AnimBundle>(new AnimBundle);
        bundle->scale_ = scale;
        bundle->contentScale_ = contentScale;
        Loader loader(reader, scale, contentScale, bundle->rasters_);
        // One bad clip fails the whole bundle, with its linkage name added to the reason.
        for (auto& [linkage, j] : clips.items()) {
            try {
                bundle->clips_.emplace(linkage, loader.clip(linkage, j));
            } catch (const BundleError& e) {
                throw BundleError("clip \"" + linkage + "\": " + e.what());
            }
        }
        return bundle;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

std::vector<std::string> AnimBundle::linkages() const {
    std::vector<std::string> names;
    for (auto& [name, node] : clips_) names.push_back(name);
    return names;
}

std::shared_ptr<MovieClip> AnimBundle::createClip(const std::string& linkage) const {
    auto it = clips_.find(linkage);
    if (it == clips_.end()) return nullptr;
    // A clip's rectangle starts at 0, 0, so against this origin the new clip sits at position 0,
    // 0.
    return std::static_pointer_cast<MovieClip>(build(it->second, {0, 0}));
}

// Makes the object for a node and, for a clip, its whole subtree. Positions are relative to the
// parent: a child at x = 30 in a parent at x = 10 lands at 40 for scale 2.
std::shared_ptr<DisplayObject> AnimBundle::build(const Node& node, Point parentOrigin) const {
    const double s = scale_;
    double x = (node.rect.x - parentOrigin.x) * s, y = (node.rect.y - parentOrigin.y) * s;
    std::shared_ptr<DisplayObject> obj;
    switch (node.kind) {
        case Node::Kind::Anchor: {
            // An invisible marker with the anchor's place and size.
            auto q = std::make_shared<Quad>(node.rect.width * s, node.rect.height * s);
            // Hidden by alpha and closed to touches, it still has a place and size that code can
            // look up by name.
            q->setAlpha(0);
            q->setTouchable(false);
            obj = q;
            break;
        }
        case Node::Kind::Text: {
            auto& factory = textFactoryRef();
            obj = factory ? factory(node.text, s, contentScale_) : nullptr;
            // Covers both no factory and a factory that returns null, so obj is set before the
            // shared lines at the end use it.
            if (!obj) obj = defaultText(node.text, s, contentScale_);
            // Moves the position by the pivot, so an object whose pivot is set to the same point
            // keeps its box corner in place.
            x += node.text.pivotX * s;
            y += node.text.pivotY * s;
            break;
        }
        case Node::Kind::Clip: {
            Point origin{node.rect.x, node.rect.y};
            std::vector<MovieClip::Frame> frames;
            for (auto& [label, index] : node.frames) {
                std::shared_ptr<DisplayObject> art;
                if (index >= 0) {
                    const Raster& r = rasters_[index];
                    auto img = std::make_shared<Image>(r.texture);
                    // The raster's origin is in pixels, so dividing by the content scale brings it
                    // to display units. For artwork at x = 10 with scale 2 and content scale 3,
                    // the origin is about 60: 60 / 3 - 10 * 2 = 0, flush with the clip's corner.
                    img->setPosition(r.origin.x / contentScale_ - origin.x * s, r.origin.y / contentScale_ - origin.y * s);
                    img->setTouchable(true);
                    art = img;
                }
                frames.push_back({label, art});
            }
            auto clip = std::make_shared<MovieClip>(std::move(frames), s);
            // The constructor has already put the first frame's art in place, so children added
            // now lie above it.
            for (auto& child : node.children) clip->addChild(build(child, origin));
            obj = clip;
            break;
        }
    }
    obj->setName(node.name);
    obj->setPosition(x, y);
    return obj;
}

void AnimBundle::setTextFactory(AnimTextFactory factory) { textFactoryRef() = std::move(factory); }

// The box is at least 1 x 1 unit, so an empty one still gives a bitmap. The text is a single line;
// nothing wraps or shrinks it to the box.
std::shared_ptr<DisplayObject> AnimBundle::defaultText(const AnimTextElement& t, double scale, double contentScale) {
    // Vector text through the SVG renderer, shown as a picture of the element's box.
    double w = std::max(1.0, t.width), h = std::max(1.0, t.height);
    const char* anchor = t.align == "center" ? "middle" : t.align == "right" ? "end" : "start";
    double tx = t.align == "center" ? w / 2 : t.align == "right" ? w : 0;
    // Room for "#", six digits and the closing zero; the mask below keeps the value to six digits.
    char color[8];
    std::snprintf(color, sizeof color, "#%06X", unsigned(t.color & 0xFFFFFF));
    std::ostringstream svg;
    // The baseline is set so that letters about 0.7 of the font size tall look centred: height 20
    // and size 12 give (20 + 8.4) / 2 = 14.2.
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h << "\">"
        << "<text x=\"" << tx << "\" y=\"" << (h + t.size * 0.7) / 2 << "\" font-family=\"" << xmlEscape(t.font)
        << "\" font-size=\"" << t.size << "\" fill=\"" << color << "\" text-anchor=\"" << anchor << "\">"
        << xmlEscape(t.text) << "</text></svg>";
    auto doc = SvgDocument::parse(svg.str());
    std::shared_ptr<Bitmap> bmp;
    double k = scale * contentScale;
    if (doc) {
        bmp = std::make_shared<Bitmap>(int(std::ceil(w * k)), int(std::ceil(h * k)));
        cairo_surface_t* surface = bmp->createSurface();
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, k, k);
        doc->paint(cr);
        cairo_destroy(cr);
        // Drawing must be flushed to the pixels before the surface goes and the bitmap is marked
        // as changed.
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
        bmp->markChanged();
    } else {
        // If the SVG does not parse, a blank picture of the same size takes its place, so the
        // caller still gets an object.
        bmp = std::make_shared<Bitmap>(int(std::ceil(w * k)), int(std::ceil(h * k)));
    }
    auto img = std::make_shared<Image>(Texture::fromBitmap(bmp, contentScale));
    img->setPivotX(t.pivotX * scale);
    img->setPivotY(t.pivotY * scale);
    return img;
}

}  // namespace rt

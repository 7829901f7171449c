/*
 * Collects font files and alias rules in one process-wide registry and turns them into the font
 * map that Pango uses by default. Registering a file or an alias only records it and sets the
 * dirty flag; ensureReady must run before text is laid out for it to take effect. That call
 * registers the bundled fonts if needed, then rebuilds the whole configuration from the record.
 */
#include "runtime/display/FontRegistry.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace rt::fonts {

namespace {

struct Registry {
    FcConfig* config = nullptr;
    bool dirty = true;
    bool bundled = false;
    std::string aliases;
};

Registry& reg() {
    static Registry r;
    // FcConfigCreate yields an empty configuration, so no system fonts enter here. This one serves
    // as the list of added files.
    if (!r.config) r.config = FcConfigCreate();
    return r;
}

// Quotes stay as they are because the names are placed between tags, not in attributes.
std::string xmlEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '&') o += "&amp;";
        else if (c == '<') o += "&lt;";
        else if (c == '>') o += "&gt;";
        else o += c;
    }
    return o;
}

}  // namespace

std::vector<std::string> familiesOf(const std::string& path) {
    std::vector<std::string> out;
    int count = 0;
    FcPattern* p = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (!p) return out;
    FcChar8* fam = nullptr;
    // The strings belong to the pattern, so they are copied before it is destroyed.
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
        out.emplace_back(reinterpret_cast<const char*>(fam));
    FcPatternDestroy(p);
    return out;
}

std::vector<std::string> registerFontFile(const std::string& path) {
    auto families = familiesOf(path);
    if (families.empty()) return families;
    auto& r = reg();
    if (!FcConfigAppFontAddFile(r.config, reinterpret_cast<const FcChar8*>(path.c_str()))) return {};
    r.dirty = true;
    return families;
}

void addAlias(const std::string& family, const std::string& target) {
    auto& r = reg();
    // Prefer puts the target ahead of the requested family, so the target wins even if a font of
    // that family is registered. Rules are appended and none is replaced.
    r.aliases += "<alias binding=\"same\"><family>" + xmlEscape(family) + "</family><prefer><family>" +
                 xmlEscape(target) + "</family></prefer></alias>\n";
    r.dirty = true;
}

std::string bundledFontDir() {
    if (const char* env = std::getenv("TUNER_FONT_DIR"); env && *env) return env;
#ifdef TUNER_FONT_DIR
    return TUNER_FONT_DIR;
#else
    return "resources/fonts";
#endif
}

bool registerBundledFonts() {
    auto& r = reg();
    if (r.bundled) return true;
    // Set before the files are read, so a missing one is reported once and not retried at each
    // layout; later calls return true.
    r.bundled = true;
    namespace fs = std::filesystem;
    fs::path dir = bundledFontDir();
    bool ok = true;
    for (const char* f : {"DSEG7Classic-Regular.ttf", "Roboto-Medium.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                          "OpenSans-Regular.ttf", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}) {
        if (registerFontFile((dir / f).string()).empty()) {
            std::fprintf(stderr, "fonts: cannot read %s\n", (dir / f).c_str());
            ok = false;
        }
    }
    addAlias("Digit", "DSEG7 Classic");
    addAlias("Verdana", "DejaVu Sans");
    addAlias("Helvetica", "Liberation Sans");
    for (const char* g : {"sans-serif", "sans", "serif", "monospace", "system-ui"}) addAlias(g, "DejaVu Sans");
    return ok;
}

void ensureReady() {
    auto& r = reg();
    if (!r.bundled) registerBundledFonts();
    if (!r.dirty) return;
    r.dirty = false;
    // Unknown families fall back to DejaVu Sans, which also carries the music symbols.
    std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>" + r.aliases +
                      "<match target=\"pattern\"><edit name=\"family\" mode=\"append_last\"><string>DejaVu "
                      "Sans</string></edit></match></fontconfig>";
    // Built anew each time, since the alias text holds every rule so far and loading it again into
    // a used configuration would repeat them.
    FcConfig* cfg = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(cfg, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue);
    // The set belongs to r.config and must not be freed here; it is null when no file was added.
    FcFontSet* set = FcConfigGetFonts(r.config, FcSetApplication);
    if (set)
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                FcConfigAppFontAddFile(cfg, file);
        }
    FcConfigBuildFonts(cfg);
    // The FreeType kind is requested explicitly because the cast below needs a fontconfig-based
    // map, which is not the default on every platform.
    PangoFontMap* fm = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fm), cfg);
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(fm));
    g_object_unref(fm);
    FcConfigDestroy(cfg);  // the font map holds its own reference
}

}  // namespace rt::fonts

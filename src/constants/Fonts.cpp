#include "constants/Fonts.hpp"

#include <filesystem>

#include "runtime/display/FontRegistry.hpp"

namespace {
// The family a font file is known by to text: the most specific name it reports
// ("Roboto Medium" rather than "Roboto").
std::string reportedFamily(const std::string& file, const std::string& fallback) {
    auto families = rt::fonts::familiesOf(file);
    return families.empty() ? fallback : families.back();
}
}  // namespace

void Fonts::init() {
    rt::fonts::registerBundledFonts();
    std::string roboto = (std::filesystem::path(rt::fonts::bundledFontDir()) / "Roboto-Medium.ttf").string();
    // Both embedded copies come from the same file, so they report the same family.
    ROBOTO_MED_FONT_1 = reportedFamily(roboto, "Roboto Medium");
    ROBOTO_MED_FONT_2 = reportedFamily(roboto, "Roboto Medium");
    Verdana = "Verdana";
}

// The process's fonts: only fonts registered here are used by text, so no system font
// decides the look. The build copies the app's fonts into its resources folder; the
// first text laid out registers them when nobody did before.
#pragma once

#include <string>
#include <vector>

namespace rt::fonts {

// Adds a font file; returns the family names it reports (empty when it cannot be read).
std::vector<std::string> registerFontFile(const std::string& path);
// Text asking for `family` uses `target`.
void addAlias(const std::string& family, const std::string& target);
// The family names a font file reports, most specific last (e.g. "Roboto", "Roboto Medium").
std::vector<std::string> familiesOf(const std::string& path);

// The folder of the bundled fonts: $TUNER_FONT_DIR, else the build's resources/fonts.
std::string bundledFontDir();
// Registers the bundled fonts with their app names: "Digit" (DSEG7 Classic), Roboto
// Medium, "Verdana" (DejaVu Sans), Open Sans, "Helvetica" (Liberation Sans), and DejaVu
// Sans for the generic families and as the fallback for symbols such as ♯ and ♭.
// Runs once; later calls do nothing. Returns false when a bundled font is missing.
bool registerBundledFonts();
// Applies registrations made since the last text was laid out.
void ensureReady();

}  // namespace rt::fonts

// The app's font names. The fonts themselves are bundled with the build and registered
// by the display runtime; init() resolves the names the embedded Roboto Medium reports.
#pragma once

#include <string>

class Fonts {
public:
    inline static std::string SansSerif = "sans-serif";
    inline static std::string Verdana = "Verdana";
    inline static std::string ROBOTO_MED_FONT_1;
    inline static std::string ROBOTO_MED_FONT_2;
    // The seven-segment family of the read-outs.
    inline static const std::string DIGIT = "Digit";

    // Registers the embedded fonts and resolves the names; safe to call again.
    static void init();
};

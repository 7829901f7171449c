// The colour set of the build flavour (24-bit RGB).
#pragma once

#include <cstdint>
#include <string>

class ColorConst {
public:
    // The set of this build's flavour (SettingsVO::type), made on first use.
    static ColorConst& inst();
    // The set of a given flavour; an unknown flavour keeps the initial colours.
    explicit ColorConst(const std::string& flavour);

    std::uint32_t BGCOLOR = 0x333232;
    std::uint32_t TAB_BG_COLOR = 0x292929;
    std::uint32_t TEXT_LIST_COLOR = 0x333232;
    std::uint32_t TEXT_LIST_TITLE_COLOR = 0x0D2E4A;
};

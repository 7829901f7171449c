/*
 * Picks two background colours by build flavour over the header's initial values; inst() builds
 * one shared set on its first call and ignores later changes of SettingsVO::type.
 */
#include "ColorConst.hpp"

#include "model/SettingsVO.hpp"

ColorConst& ColorConst::inst() {
    static ColorConst c(SettingsVO::type);
    return c;
}

ColorConst::ColorConst(const std::string& flavour) {
    if (flavour == SettingsVO::TYPE_GUITAR) {
        BGCOLOR = 0x1B2033;
        TAB_BG_COLOR = 0x292929;
    } else if (flavour == SettingsVO::TYPE_VIOLIN) {
        BGCOLOR = 0x3E4060;
        TAB_BG_COLOR = 0x121521;
    } else if (flavour == SettingsVO::TYPE_UKULELE) {
        BGCOLOR = 0x4A2226;
        TAB_BG_COLOR = 0x121521;
    }
}

// Text helpers for list rows.
#pragma once

#include <memory>
#include <string>

namespace rt {
class TextField;
}

class TextUtils {
public:
    // The text when it has at most `max` characters, else its first max - 3 and "...".
    // Characters are counted in UTF-16 units, as the phone counts them.
    static std::string cropText(const std::string& text, int max = 18);
    // A text field 100 wide and `size` high showing "0", sized to its text.
    static std::shared_ptr<rt::TextField> getTextField(double size, std::uint32_t colour = 0xFFFFFF,
                                                       const std::string& font = "FONT_DEAF");
};

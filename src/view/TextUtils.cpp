#include "view/TextUtils.hpp"

#include "runtime/display/TextField.hpp"

namespace {
// Length in bytes of the UTF-8 sequence that starts with `lead`, and its UTF-16 units.
void sequence(unsigned char lead, int& bytes, int& units) {
    bytes = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 1;
    units = bytes == 4 ? 2 : 1;
}
}  // namespace

std::string TextUtils::cropText(const std::string& text, int max) {
    int total = 0;
    for (std::size_t i = 0; i < text.size();) {
        int bytes, units;
        sequence(static_cast<unsigned char>(text[i]), bytes, units);
        total += units;
        i += bytes;
    }
    if (total <= max) return text;
    int keep = std::max(0, max - 3);
    std::size_t i = 0;
    int units = 0;
    while (i < text.size()) {
        int b, u;
        sequence(static_cast<unsigned char>(text[i]), b, u);
        // A character of two units that does not fit whole is left out, not split.
        if (units + u > keep) break;
        units += u;
        i += b;
    }
    return text.substr(0, std::min(i, text.size())) + "...";
}

std::shared_ptr<rt::TextField> TextUtils::getTextField(double size, std::uint32_t colour, const std::string& font) {
    rt::TextFormat format;
    format.font = font;
    format.size = size;
    format.color = colour;
    auto field = std::make_shared<rt::TextField>(100, size, "0", format);
    field->setAutoSize(rt::TextField::AutoSize::Both);
    return field;
}

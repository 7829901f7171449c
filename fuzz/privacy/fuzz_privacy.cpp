// Arbitrary bytes as the privacy notice's page: prepared as the notice prepares it and laid
// out in a wrapped text field (the page is read as UTF-8, which the file may not be).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "main/PrivacyScreen.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/TextField.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string page(reinterpret_cast<const char*>(data), size);
    std::string text = PrivacyScreen::preparePage(page, 14);
    if (text.find('\r') != std::string::npos && page.find('\r') == std::string::npos) std::abort();
    rt::TextFormat format;
    format.font = "Roboto Medium";
    format.size = 14;
    format.align = "center";
    auto field = std::make_shared<rt::TextField>(300, 400, std::move(text), format);
    field->setWordWrap(true);
    if (!std::isfinite(field->textWidth()) || !std::isfinite(field->textHeight()) || field->numLines() < 1) std::abort();
    field->setScrollV(field->maxScrollV());
    rt::Bitmap shot(300, 400);
    shot.draw(*field);
    return 0;
}

/*
 * Builds an up and a down look, either drawn here or taken from a vector button, rasterises both
 * at the facade's density scale and sets them as the button's state textures. The image is sized
 * last, in the caller's units.
 */
#include "FlatButtonGpu.hpp"

#include <cmath>

#include "constants/Fonts.hpp"
#include "core/MainFacade.hpp"
#include "runtime/display/Shape.hpp"
#include "runtime/display/TextField.hpp"
#include "view/BitmapUtil.hpp"

namespace {
// The texture gets the same scale the bitmap was drawn with; the two must stay equal for its size
// to come out in layout units.
std::shared_ptr<rt::Texture> rasterise(const rt::DisplayObject& obj, double scale) {
    return rt::Texture::fromBitmap(BitmapUtil::createBitmap(obj, scale), scale, false);
}
}  // namespace

std::shared_ptr<rt::DisplayObject> FlatButtonGpu::makeLook(double w, double h, const std::string& text,
                                                           std::uint32_t color, double alpha, bool underline,
                                                           const std::string& align, bool down) {
    int s = int(h * 0.5);
    auto look = std::make_shared<rt::Sprite>();
    auto bg = look->add<rt::Shape>();
    bg->graphics().beginFill(down ? 0xFFFFFF : color, alpha);
    bg->graphics().drawRoundRect(0, 0, w, h, h / 8, h / 8);
    bg->graphics().endFill();
    rt::TextFormat fmt;
    fmt.font = Fonts::ROBOTO_MED_FONT_1.empty() ? "Roboto Medium" : Fonts::ROBOTO_MED_FONT_1;
    fmt.size = s;
    fmt.color = down ? 0x000000 : 0xFFFFFF;
    // Unlike the fill and text colours, the underline is dropped rather than swapped in the down
    // look.
    fmt.underline = underline && !down;
    fmt.align = align;
    auto tf = look->add<rt::TextField>(w, down ? 1.2 * s : s + 8, text, fmt);
    tf->setY((h - tf->textHeight()) / 2);
    return look;
}

// With artwork, the colour, alpha, underline and alignment are ignored and the text is not drawn,
// though label() and fontSize() still report values derived from the arguments.
FlatButtonGpu::FlatButtonGpu(double w, double h, const std::string& text, std::uint32_t color,
                             std::shared_ptr<rt::SimpleButton> artwork, double alpha, bool underline,
                             const std::string& align)
    : rt::Button(nullptr), _label(text), _fontSize(int(h * 0.5)) {
    double scale = MainFacade::instance().dpiScale();
    std::shared_ptr<rt::DisplayObject> up, down;
    if (artwork) {
        up = artwork->upState();
        down = artwork->downState() ? artwork->downState() : up;
    } else {
        up = makeLook(w, h, text, color, alpha, underline, align, false);
        down = makeLook(w, h, text, color, alpha, underline, align, true);
    }
    // Artwork without an up state gets a plain w by h texture, and a missing down look reuses the
    // up texture, so every state has one.
    auto upTex = up ? rasterise(*up, scale) : rt::Texture::fromColor(w, h, 0);
    auto downTex = down ? rasterise(*down, scale) : upTex;
    // Down while pressed and while hovered.
    setUpState(upTex);
    setDownState(downTex);
    setOverState(downTex);
    image()->readjustSize();
    if (artwork) {
        rt::Rectangle ab = artwork->getBounds(artwork.get());
        // Fits the artwork inside w by h without distortion: bounds of 200 by 100 in a 100 by 40
        // button give k = 0.4 and an image of 80 by 40. Empty bounds keep k at 1, which avoids a
        // division by zero.
        double k = (ab.width > 0 && ab.height > 0) ? std::min(w / ab.width, h / ab.height) : 1;
        image()->setWidth(ab.width * k);
        image()->setHeight(ab.height * k);
    } else {
        image()->setWidth(w);
        image()->setHeight(h);
    }
    setUseHandCursor(true);
}

/*
 * Draws a button's two looks off screen, turns each into a bitmap and hands them to the base
 * button as textures. The public constructor only makes the pictures and delegates to the private
 * one, which wires up the states and then sets the size.
 */
#include "FlatButton.hpp"

#include "constants/Fonts.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Shape.hpp"
#include "runtime/display/TextField.hpp"
#include "view/BitmapUtil.hpp"

std::shared_ptr<rt::Bitmap> FlatButton::picture(double w, double h, const std::string& text, std::uint32_t color,
                                                double alpha, bool underline, bool down) {
    // The fraction is dropped: a height of 48 gives a 19 point label, in a field 27 high.
    int ls = int(h * 0.4);
    rt::Sprite look;
    auto bg = look.add<rt::Shape>();
    bg->graphics().beginFill(down ? 0xFFFFFF : color, alpha);
    bg->graphics().drawRoundRect(0, 0, w, h, h / 4, h / 4);
    bg->graphics().endFill();
    rt::TextFormat fmt;
    fmt.font = Fonts::ROBOTO_MED_FONT_1.empty() ? "Roboto Medium" : Fonts::ROBOTO_MED_FONT_1;
    fmt.size = ls;
    fmt.color = down ? 0x000000 : 0xFFFFFF;
    fmt.align = "center";
    fmt.underline = underline;
    auto tf = look.add<rt::TextField>(w, ls + 8, text, fmt);
    // Centred by the measured text height, because the field is taller than its text.
    tf->setY((h - tf->textHeight()) / 2);
    // Keyed by the label: a later button with the same label reuses these pictures.
    return BitmapUtil::createBitmap(look, 1, (down ? "FlatButton down" : "FlatButton up") + text);
}

FlatButton::FlatButton(double w, double h, const std::string& text, std::uint32_t color, double alpha, bool underline)
    : FlatButton(w, h, picture(w, h, text, color, alpha, underline, false),
                 picture(w, h, text, color, alpha, underline, true), nullptr) {}

// The base is initialised before the members, so the textures are made from up and down before
// these pointers are moved into _up and _down.
FlatButton::FlatButton(double w, double h, std::shared_ptr<rt::Bitmap> up, std::shared_ptr<rt::Bitmap> down,
                       std::shared_ptr<rt::DisplayObject> downLook)
    : rt::SimpleButton(std::make_shared<rt::Image>(rt::Texture::fromBitmap(up)),
                       downLook = std::make_shared<rt::Image>(rt::Texture::fromBitmap(down)), downLook, downLook),
      _up(std::move(up)),
      _down(std::move(down)) {
    setUseHandCursor(true);
    setWidth(w);
    setHeight(h);
}

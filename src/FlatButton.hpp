// The flat button of the native display list: a rounded rectangle with a centred label,
// up and down pictures rasterised once and shared by every button with the same label.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/Button.hpp"

class FlatButton : public rt::SimpleButton {
public:
    FlatButton(double w, double h, const std::string& text, std::uint32_t color = 0x46705C, double alpha = 1,
               bool underline = false);

    // The pictures: up for the normal state, down for hover, pressed and hit.
    const std::shared_ptr<rt::Bitmap>& upBitmap() const { return _up; }
    const std::shared_ptr<rt::Bitmap>& downBitmap() const { return _down; }

private:
    FlatButton(double w, double h, std::shared_ptr<rt::Bitmap> up, std::shared_ptr<rt::Bitmap> down,
               std::shared_ptr<rt::DisplayObject> downLook);
    static std::shared_ptr<rt::Bitmap> picture(double w, double h, const std::string& text, std::uint32_t color,
                                               double alpha, bool underline, bool down);
    std::shared_ptr<rt::Bitmap> _up, _down;
};

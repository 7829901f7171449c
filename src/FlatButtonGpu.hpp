// The app's standard button on the GPU display list: a flat rounded rectangle with a
// centred label, or a vector button's up and down looks, rasterised once into two
// textures at the density scale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/Button.hpp"

class FlatButtonGpu : public rt::Button {
public:
    FlatButtonGpu(double w, double h, const std::string& text, std::uint32_t color = 0x46705C,
                  std::shared_ptr<rt::SimpleButton> artwork = nullptr, double alpha = 1, bool underline = false,
                  const std::string& align = "center");

    const std::string& label() const { return _label; }
    // The font size of the label: half the height, fraction dropped.
    int fontSize() const { return _fontSize; }

    // The two looks before rasterising (for callers that want to inspect them).
    static std::shared_ptr<rt::DisplayObject> makeLook(double w, double h, const std::string& text,
                                                       std::uint32_t color, double alpha, bool underline,
                                                       const std::string& align, bool down);

private:
    std::string _label;
    int _fontSize;
};

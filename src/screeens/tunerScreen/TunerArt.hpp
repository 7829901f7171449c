// Buttons made from the embedded vector icons, as the tuner's widgets use them.
#pragma once

#include <memory>
#include <string>

#include "FlatButtonGpu.hpp"

// A FlatButtonGpu showing the embedded icon `name` for both looks, fitted into w x h.
std::shared_ptr<FlatButtonGpu> iconButton(const std::string& name, double w, double h, std::uint32_t color = 0x46705C);

// The artwork the app embeds: the zipped animation bundle and the vector icons, by name
// (the icon's file name in resources/icons without ".svg").
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/anim/VectorArt.hpp"

namespace rt::resources {

std::span<const std::uint8_t> animBundle();
// The SVG text of an icon; empty when there is none of that name.
std::string_view iconSvg(std::string_view name);
std::vector<std::string> iconNames();
// A new display object of the icon; null when there is none of that name.
std::shared_ptr<VectorArt> icon(std::string_view name);

}  // namespace rt::resources

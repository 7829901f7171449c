/*
 * Uses one embedded icon for all four states of a button without a caption; if no icon is found,
 * the look passed on is null.
 */
#include "screeens/tunerScreen/TunerArt.hpp"

#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/display/Button.hpp"

std::shared_ptr<FlatButtonGpu> iconButton(const std::string& name, double w, double h, std::uint32_t color) {
    std::shared_ptr<rt::DisplayObject> art = rt::resources::icon(name);
    auto look = art ? std::make_shared<rt::SimpleButton>(art, art, art, art) : nullptr;
    return std::make_shared<FlatButtonGpu>(w, h, "", color, look);
}

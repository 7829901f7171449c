/*
 * Keeps a non-owning pointer to the theme installed last, until that theme is destroyed.
 */
#include "runtime/controls/Theme.hpp"

#include "runtime/display/Quad.hpp"

namespace rt {

namespace {
Theme* g_current = nullptr;
}

Theme::Theme() { install(); }

Theme::~Theme() {
    // Destroying a theme that another has replaced leaves the newer one installed.
    if (g_current == this) g_current = nullptr;
}

Theme* Theme::current() { return g_current; }

void Theme::install() { g_current = this; }

std::shared_ptr<DisplayObject> Theme::makePopUpOverlay() {
    auto q = std::make_shared<Quad>(100, 100, 0x000000);
    q->setAlpha(0.5);
    return q;
}

}  // namespace rt

/*
 * Rasterises an icon at width / icon width times the density scale and wraps it in a texture of
 * that density, so it measures `width` in layout units.
 */
#include "screeens/chords/ChordArt.hpp"

#include "main/getFacade.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Filters.hpp"
#include "runtime/display/Image.hpp"
#include "runtime/display/Texture.hpp"
#include "view/BitmapUtil.hpp"

double chordIconWidth(const std::string& name) {
    auto art = rt::resources::icon(name);
    return art ? art->width() : 0;
}

std::shared_ptr<rt::Image> chordIconPicture(const std::string& name, double width, const std::string& key,
                                            const rt::Filter* tint) {
    auto art = rt::resources::icon(name);
    const double density = getFacade().dpiScale();
    if (!art || art->width() <= 0) return std::make_shared<rt::Image>(rt::Texture::fromColor(width, width, 0));
    const double scale = width / art->width();
    const std::size_t cached = BitmapUtil::cacheSize();
    auto bmp = BitmapUtil::createBitmap(*art, scale * density, key);
    // A keyed bitmap may come from the cache with its tint already in it. The cache growing during
    // this call shows that the bitmap was made here, so it is tinted once only.
    if (tint && (key.empty() || BitmapUtil::cacheSize() != cached)) {
        tint->apply(*bmp);
        bmp->markChanged();
    }
    return std::make_shared<rt::Image>(rt::Texture::fromBitmap(bmp, density));
}

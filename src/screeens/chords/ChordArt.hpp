// The chord screens' pictures: an embedded vector icon rasterised once at the density
// scale for the size it is shown at.
#pragma once

#include <memory>
#include <string>

namespace rt {
class Filter;
class Image;
}  // namespace rt

// The icon `name` as a picture `width` wide in layout units (its proportions kept), or an
// empty picture when the icon is missing. With a key the bitmap is shared by every
// picture asked for under it.
// A tint, when given, is applied to the bitmap once, when it is made.
std::shared_ptr<rt::Image> chordIconPicture(const std::string& name, double width, const std::string& key = {},
                                            const rt::Filter* tint = nullptr);
// The icon's width as drawn (0 when it is missing).
double chordIconWidth(const std::string& name);

/*
 * Draws a display object into a bitmap and can share the result by key. A cache hit returns before
 * the object is measured; a miss measures, sizes, draws and then stores. Callers using one key
 * hold the same bitmap, so a change to it shows for all of them.
 */
#include "view/BitmapUtil.hpp"

#include <cmath>
#include <map>

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/DisplayObject.hpp"

namespace {
std::map<std::string, std::shared_ptr<rt::Bitmap>>& cache() {
    static std::map<std::string, std::shared_ptr<rt::Bitmap>> c;
    return c;
}

// Larger pictures than this are a caller's mistake; they are cut rather than allocated.
constexpr double kMaxSide = 8192;

// Limits before the cast, since converting an out-of-range double to int is undefined: 9000 gives
// 8192, NaN or -3 gives 0.
int side(double v) {
    if (!std::isfinite(v) || v < 0) return 0;
    return int(std::min(v, kMaxSide));
}
}  // namespace

std::shared_ptr<rt::Bitmap> BitmapUtil::createBitmap(const rt::DisplayObject& object, double scale,
                                                     const std::string& key, double tx, double ty) {
    if (!key.empty()) {
        auto it = cache().find(key);
        if (it != cache().end()) return it->second;
    }
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    if (!std::isfinite(tx)) tx = 0;
    if (!std::isfinite(ty)) ty = 0;
    rt::Rectangle b = object.getBounds(&object);
    auto bmp = std::make_shared<rt::Bitmap>(side(std::ceil(b.width) * scale + tx * scale + 2),
                                            side(std::ceil(b.height) * scale + ty * scale + 2));
    // With b.x -5, scale 2 and tx 1 the shift is 12, so the left edge lands at 2.
    rt::Matrix m{scale, 0, 0, scale, -b.x * scale + tx * scale, -b.y * scale + ty * scale};
    bmp->draw(object, m, false);
    if (!key.empty()) cache()[key] = bmp;
    return bmp;
}

std::size_t BitmapUtil::cacheSize() { return cache().size(); }
void BitmapUtil::clearCacheForTests() { cache().clear(); }

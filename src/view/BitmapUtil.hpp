// Rasterises vector artwork into bitmaps, with a cache by key for artwork that many views
// share (string badges, chord tiles). Rasterising belongs to building views, not frames.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace rt {
class Bitmap;
class DisplayObject;
}  // namespace rt

class BitmapUtil {
public:
    // A transparent bitmap of the object's bounds at `scale`, with the bounds' top-left at
    // (tx, ty) x scale and two spare pixels right and below. With a key that the cache
    // holds, the cached bitmap comes back whatever the other arguments say; with a new
    // key the result is kept under it for the run. An empty key means no caching.
    static std::shared_ptr<rt::Bitmap> createBitmap(const rt::DisplayObject& object, double scale = 1,
                                                    const std::string& key = {}, double tx = 0, double ty = 0);
    static std::size_t cacheSize();
    static void clearCacheForTests();
};

// Stand-in for the system share sheet. Each share is kept in `shares` (text, picture, link,
// options); the sheet is drawn on the overlay as a labelled test panel. Script key "share":
// fill completes, no fill cancels, failure fails, never waits for a tap on the panel; every
// outcome but never is followed by "closed".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventDispatcher.hpp"
#include "runtime/display/Geometry.hpp"
#include "runtime/services/StandIn.hpp"

namespace rt {
class Bitmap;
class Sprite;
}  // namespace rt

namespace rt::services {

class ShareSheet : public StandIn, public EventDispatcher, public SingleStandIn<ShareSheet> {
public:
    static constexpr const char* COMPLETED = "completed";
    static constexpr const char* CANCELLED = "cancelled";
    static constexpr const char* FAILED = "failed";
    static constexpr const char* CLOSED = "closed";

    struct Options {
        Rectangle anchor;
        std::string title;
        bool showOpenIn = false;
    };
    struct Share {
        std::string text;
        std::shared_ptr<Bitmap> image;
        std::string url;
        Options options;
        double timeMs = 0;
    };

    void share(const std::string& text, std::shared_ptr<Bitmap> image, const std::string& url, const Options& o);
    std::vector<Share> shares;
    // A tap on the panel: the user leaves the sheet without sharing.
    void close();
    bool isOnScreen() const { return picture_ != nullptr; }

private:
    friend class SingleStandIn<ShareSheet>;
    ShareSheet() = default;
    void finish(const char* outcome);
    std::shared_ptr<Sprite> picture_;
    std::uint64_t seq_ = 0;
};

}  // namespace rt::services

// The system share sheet.
#pragma once

#include <memory>
#include <string>

namespace rt {
class Bitmap;
}

class IShareContrl {
public:
    virtual ~IShareContrl() = default;
    // Defaults follow the static type, so calls through this interface may omit picture and link.
    virtual void share(const std::string& text, std::shared_ptr<rt::Bitmap> image = nullptr,
                       const std::string& url = {}) = 0;
};

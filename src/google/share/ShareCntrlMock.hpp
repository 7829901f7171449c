// The share sheet where the platform has none: sharing does nothing.
#pragma once

#include "google/share/IShareContrl.hpp"

class ShareCntrlMock : public IShareContrl {
public:
    void share(const std::string&, std::shared_ptr<rt::Bitmap>, const std::string&) override {}
};

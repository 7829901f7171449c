// The privacy-notice agreement and a generated user id, in the named local object
// "model.UserData". Without the local object reads give defaults and writes do nothing.
#pragma once

#include <memory>
#include <string>

namespace rt {
class LocalObject;
}

class UserData {
public:
    inline static const std::string SO_NAME = "model.UserData";

    UserData();
    // The stored "userId"; made, stored and flushed on first read.
    std::string id();
    bool isAgreed() const;
    void setIsAgreed(bool agreed);

private:
    std::shared_ptr<rt::LocalObject> so_;
};

/*
 * Keeps a user id and the agreement flag in one local object, opened once in the constructor. The
 * methods test the object and its data before use.
 */
#include "model/UserData.hpp"

#include <cmath>

#include "runtime/core/Loop.hpp"
#include "runtime/storage/LocalObject.hpp"

UserData::UserData() {
    try {
        so_ = rt::LocalObject::getLocal(SO_NAME);
    } catch (...) {
        // A failed open must not stop start-up; null then marks the storage as absent.
        so_ = nullptr;
    }
}

std::string UserData::id() {
    const bool stored = so_ && so_->data().isObject();
    if (stored) {
        rt::Value v = so_->data().get("userId");
        if (v.isString() && !v.asString().empty()) return v.asString();
    }
    // Without the local object a new id is made on every read and kept nowhere.
    auto& loop = rt::Loop::main();
    // A random value of 0.25 at clock 1700000000000 gives "25001700000000000".
    long long random = static_cast<long long>(std::floor(loop.random() * 10000));
    long long now = static_cast<long long>(std::floor(loop.wallClockMs()));
    std::string id = std::to_string(random) + std::to_string(now);
    if (stored) {
        so_->data().set("userId", id);
        so_->flush();
    }
    return id;
}

bool UserData::isAgreed() const {
    if (!so_ || !so_->data().isObject()) return false;
    rt::Value v = so_->data().get("isAgreed");
    // Only a stored Boolean true counts as agreement.
    return v.isBool() && v.asBool();
}

void UserData::setIsAgreed(bool agreed) {
    if (!so_ || !so_->data().isObject()) return;
    so_->data().set("isAgreed", agreed);
    so_->flush();
}

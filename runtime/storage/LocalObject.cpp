#include "runtime/storage/LocalObject.hpp"

#include <cstdio>
#include <map>
#include <mutex>
#include <system_error>

#include "runtime/storage/Amf3.hpp"
#include "runtime/storage/Folders.hpp"

namespace rt {

namespace {

std::mutex cacheMutex;
std::map<std::string, std::shared_ptr<LocalObject>>& cache() {
    static std::map<std::string, std::shared_ptr<LocalObject>> objects;
    return objects;
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

constexpr std::size_t maxNameLength = 200;  // leaves room for the suffix within NAME_MAX

}  // namespace

bool LocalObject::isValidName(const std::string& name) {
    if (name.empty() || name.size() > maxNameLength || name.front() == '.') return false;
    if (name.find("..") != std::string::npos) return false;
    for (char c : name)
        if (!isNameChar(c)) return false;
    return true;
}

LocalObject::LocalObject(std::string name) : name_(std::move(name)), data_(Value::object()) {}

LocalObject::~LocalObject() { dropValueGraph(data_); }

std::shared_ptr<LocalObject> LocalObject::getLocal(const std::string& name) {
    if (!isValidName(name)) return nullptr;
    std::lock_guard lock(cacheMutex);
    auto& objects = cache();
    if (auto it = objects.find(name); it != objects.end()) return it->second;

    fs::path dir = Folders::storageDir();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return nullptr;

    auto obj = std::make_shared<LocalObject>(name);
    obj->path_ = dir / (name + ".amf3");
    removeStaleTemporaries(obj->path_);
    if (fs::exists(obj->path_, ec)) {
        // A file we cannot use leaves the object empty, but stays on disk until the
        // next flush, so nothing is thrown away just by opening.
        std::string why;
        auto bytes = readFileBytes(obj->path_, kStoredFileMaxBytes, &why);
        if (!bytes) {
            std::fprintf(stderr, "storage: %s; starting with empty data\n", why.c_str());
        } else {
            auto res = amf3Decode(*bytes);
            if (res.ok && res.value.isObject())
                obj->data_ = res.value;
            else
                std::fprintf(stderr, "storage: %s: %s; starting with empty data\n", obj->path_.c_str(),
                             res.ok ? "the stored value is not an object" : res.error.c_str());
        }
    }
    objects.emplace(name, obj);
    return obj;
}

void LocalObject::resetForTests() {
    std::lock_guard lock(cacheMutex);
    cache().clear();
}

bool LocalObject::flush() {
    if (path_.empty()) return false;
    if (!data_.isObject()) {
        std::fprintf(stderr, "storage: %s: the data is not an object; not written\n", name_.c_str());
        return false;
    }
    auto enc = amf3EncodeChecked(data_);
    if (!enc.ok) {
        std::fprintf(stderr, "storage: %s: %s; not written\n", name_.c_str(), enc.error.c_str());
        return false;
    }
    std::error_code ec;
    fs::create_directories(path_.parent_path(), ec);
    return writeStoredFile(path_, enc.bytes);
}

void LocalObject::clear() {
    dropValueGraph(data_);
    data_ = Value::object();
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove(path_, ec);
}

}  // namespace rt

#include "runtime/storage/LocalObject.hpp"

#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "runtime/core/Files.hpp"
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

using Bytes = std::vector<std::uint8_t>;

// What a stored file holds now.
struct StoredFile {
    enum class State { Missing, Good, Damaged };
    State state = State::Missing;
    Value value;        // the object, when good
    std::string error;  // why it cannot be used, when damaged

    StoredFile() = default;
    StoredFile(const StoredFile&) = delete;
    StoredFile& operator=(const StoredFile&) = delete;
    StoredFile(StoredFile&& o) noexcept : state(o.state), value(std::move(o.value)), error(std::move(o.error)) {
        o.value = Value();
    }
    StoredFile& operator=(StoredFile&& o) noexcept {
        dropValueGraph(value);
        state = o.state;
        value = std::move(o.value);
        o.value = Value();
        error = std::move(o.error);
        return *this;
    }
    // What nobody took from a stored graph is let go of, cycles included.
    ~StoredFile() { dropValueGraph(value); }
};

StoredFile readStored(const fs::path& p) {
    StoredFile f;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(p, ec))) return f;
    f.state = StoredFile::State::Damaged;
    std::string why;
    auto bytes = readFileBytes(p, kStoredFileMaxBytes, &why);
    if (!bytes) {
        // The reason without the "cannot read FILE: " that the caller's line already names.
        const std::string prefix = fileError("read", p, "");
        f.error = why.rfind(prefix, 0) == 0 ? why.substr(prefix.size()) : why;
        if (f.error.empty()) f.error = "cannot be read";
        return f;
    }
    auto res = amf3Decode(*bytes);
    if (!res.ok || !res.value.isObject()) {
        f.error = res.ok ? "the stored value is not an object" : res.error;
        return f;
    }
    f.state = StoredFile::State::Good;
    f.value = res.value;
    return f;
}

// Moves a damaged file out of the way of the next save, to "<file>.damaged" (or
// ".damaged-2" and on when that is taken), so that what it still holds is never lost.
// Called under the folder's lock. Empty when it cannot be moved.
fs::path keepAside(const fs::path& p) {
    std::error_code ec;
    // Only a file: a folder or a pipe in its place is no data of ours, and makes the save fail.
    if (!fs::is_regular_file(fs::symlink_status(p, ec))) return {};
    for (int n = 1; n <= 100; ++n) {
        fs::path kept = p;
        kept += n == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(n);
        if (fs::exists(fs::symlink_status(kept, ec))) continue;
        return std::rename(p.c_str(), kept.c_str()) == 0 ? kept : fs::path();
    }
    return {};
}

// Comparisons of stored values go by their encoding: equal bytes, equal data, shared
// containers and cycles included. An absent member is the empty sequence.
Bytes encoded(const Value* v) {
    return v ? amf3Encode(*v) : Bytes{};
}
Bytes keyBytes(const std::string& k) {
    return Bytes(k.begin(), k.end());
}
Bytes keyBytes(const Value& k) {
    return amf3Encode(k);
}

void mergeInto(Value& ours, const Value& base, const Value& now, bool nested);

// A three-way merge of a member list (object members or dictionary entries), in place in
// `ours`: what changed here since `base` stays, everything else becomes as `now` (the
// file as another instance left it) has it, additions and removals included. An entry
// removed here is gone even if another instance changed it since; one changed in both
// places is ours (the later save).
template <typename Key>
void mergeList(std::vector<std::pair<Key, Value>>& ours, const std::vector<std::pair<Key, Value>>& base,
               const std::vector<std::pair<Key, Value>>& now, bool nested) {
    std::map<Bytes, const Value*> inBase, inNow;
    for (const auto& [k, v] : base) inBase.emplace(keyBytes(k), &v);
    for (const auto& [k, v] : now) inNow.emplace(keyBytes(k), &v);
    auto lookup = [](const std::map<Bytes, const Value*>& m, const Bytes& k) -> const Value* {
        auto it = m.find(k);
        return it == m.end() ? nullptr : it->second;
    };
    std::vector<std::pair<Key, Value>> out;
    std::vector<Value> released;
    std::set<Bytes> seen;
    for (auto& [k, v] : ours) {
        const Bytes key = keyBytes(k);
        seen.insert(key);
        const Value* b = lookup(inBase, key);
        const Value* n = lookup(inNow, key);
        const Bytes mine = encoded(&v);
        if (mine != encoded(b)) {
            if (nested && n) mergeInto(v, b ? *b : Value(), *n, false);
            out.emplace_back(k, v);
        } else if (n && encoded(n) == mine) {
            out.emplace_back(k, v);  // the same on both sides: our value (and whoever holds it) stays
        } else if (n) {
            released.push_back(v);
            out.emplace_back(k, *n);
        } else {
            released.push_back(v);  // removed by another instance
        }
    }
    for (const auto& [k, v] : now) {
        const Bytes key = keyBytes(k);
        if (!seen.count(key) && !inBase.count(key)) out.emplace_back(k, v);  // added by another instance
    }
    ours = std::move(out);
    for (auto& v : released) dropValueGraph(v);
}

// Dictionaries merge entry by entry (bookmarks, the settings' fields); any other value,
// records included, is replaced whole, so no record is ever made of two writers' halves.
// A dictionary that two instances made anew (no dictionary in `base`) merges as if it had
// been there empty: both first bookmarks stay.
void mergeInto(Value& ours, const Value& base, const Value& now, bool nested) {
    if (nested && ours.isObject() && base.isObject() && now.isObject()) {
        mergeList(ours.asObject()->members, base.asObject()->members, now.asObject()->members, true);
    } else if (ours.isDictionary() && now.isDictionary()) {
        static const std::vector<std::pair<Value, Value>> none;
        mergeList(ours.asDictionary()->entries, base.isDictionary() ? base.asDictionary()->entries : none,
                  now.asDictionary()->entries, false);
    }
}

}  // namespace

bool LocalObject::isValidName(const std::string& name) {
    if (name.empty() || name.size() > maxNameLength || name.front() == '.') return false;
    if (name.find("..") != std::string::npos) return false;
    for (char c : name)
        if (!isNameChar(c)) return false;
    return true;
}

LocalObject::LocalObject(std::string name) : name_(std::move(name)), data_(Value::object()) {}

LocalObject::~LocalObject() {
    dropValueGraph(data_);
}

std::shared_ptr<LocalObject> LocalObject::getLocal(const std::string& name) {
    return getLocal(name, {});
}

std::shared_ptr<LocalObject> LocalObject::getLocal(const std::string& name, const fs::path& backup) {
    if (!isValidName(name)) return nullptr;
    std::lock_guard lock(cacheMutex);
    auto& objects = cache();
    if (auto it = objects.find(name); it != objects.end()) return it->second;

    fs::path dir = Folders::storageDir();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return nullptr;

    auto obj = std::make_shared<LocalObject>(name);
    obj->path_ = dir / (name + ".amf3");
    if (!backup.empty()) obj->backup_ = dir / backup;
    obj->open();
    objects.emplace(name, obj);
    return obj;
}

void LocalObject::open() {
    removeStaleTemporaries(path_);
    if (!backup_.empty()) removeStaleTemporaries(backup_);
    StoredFile main = readStored(path_);
    std::error_code ec;
    if (main.state == StoredFile::State::Damaged ||
        (main.state == StoredFile::State::Missing && !backup_.empty() && fs::exists(backup_, ec))) {
        // Settled under the lock: another instance may be saving this very file.
        StorageLock lock(path_.parent_path());
        main = readStored(path_);
        if (main.state != StoredFile::State::Good) {
            // Opening moves a damaged file aside rather than leave it to be replaced by the
            // next save: the data it still holds is never lost.
            const bool damaged = main.state == StoredFile::State::Damaged;
            const fs::path kept = damaged ? keepAside(path_) : fs::path();
            const std::string what = path_.string() + (damaged ? ": " + main.error : std::string(" is missing"));
            const std::string keptNote = kept.empty() ? std::string() : "the damaged file is kept as " + kept.string();
            StoredFile copy = backup_.empty() ? StoredFile() : readStored(backup_);
            if (copy.state == StoredFile::State::Good) {
                main = std::move(copy);
                // The file is whole again, as the backup has it.
                if (auto bytes = amf3Encode(main.value); !bytes.empty()) writeStoredFile(path_, bytes);
                std::fprintf(stderr, "storage: %s; restored from the backup %s%s\n", what.c_str(), backup_.c_str(),
                             keptNote.empty() ? "" : (" (" + keptNote + ")").c_str());
            } else if (damaged) {
                std::fprintf(stderr, "storage: %s; %s%sstarting with empty data\n", what.c_str(), keptNote.c_str(),
                             keptNote.empty() ? "" : ", ");
            }
        }
    }
    if (main.state == StoredFile::State::Good) {
        data_ = main.value;
        main.value = Value();
    }
    stored_ = amf3Encode(data_);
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
    // Nothing changed here: the file stays as it is, with whatever another instance saved.
    // A file removed from outside (the folder with it) is written again, as it was.
    std::error_code ec;
    if (enc.bytes == stored_ && (fs::exists(fs::symlink_status(path_, ec)) || data_.asObject()->members.empty()))
        return true;
    const fs::path dir = path_.parent_path();
    fs::create_directories(dir, ec);
    StorageLock lock(dir);
    StoredFile now = readStored(path_);
    if (now.state == StoredFile::State::Damaged) {
        // Damaged since it was opened: kept aside, and the backup stands for what it held.
        const fs::path kept = keepAside(path_);
        if (!kept.empty())
            std::fprintf(stderr, "storage: %s: %s; the damaged file is kept as %s\n", path_.c_str(), now.error.c_str(),
                         kept.c_str());
        now = backup_.empty() ? StoredFile() : readStored(backup_);
        if (now.state != StoredFile::State::Good) now = StoredFile();
    }
    // A file that is gone takes our data whole; one that is there takes our changes.
    Bytes nowBytes = stored_;
    if (now.state == StoredFile::State::Good) {
        nowBytes = amf3Encode(now.value);
        // The file as we left it (the usual case) leaves nothing to merge.
        auto base = nowBytes == stored_ ? Amf3DecodeResult() : amf3Decode(stored_);
        if (base.ok) {
            mergeInto(data_, base.value, now.value, true);
            enc = amf3EncodeChecked(data_);
            if (!enc.ok) {
                std::fprintf(stderr, "storage: %s: %s; not written\n", name_.c_str(), enc.error.c_str());
                stored_ = nowBytes;
                return false;
            }
        }
    }
    if (!writeStoredFile(path_, enc.bytes)) {
        // The data holds the file's state plus our changes: the next try compares with that state.
        stored_ = nowBytes;
        return false;
    }
    stored_ = std::move(enc.bytes);
    if (!backup_.empty()) {
        fs::create_directory(backup_.parent_path(), ec);
        writeStoredFile(backup_, stored_);
    }
    return true;
}

void LocalObject::clear() {
    dropValueGraph(data_);
    data_ = Value::object();
    stored_ = amf3Encode(data_);
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove(path_, ec);
}

}  // namespace rt

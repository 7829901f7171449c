#include "main/SyncModel.hpp"

#include <cstdio>
#include <system_error>

#include "core/mvc/ObjectEvent.hpp"
#include "runtime/storage/Amf3.hpp"
#include "runtime/storage/Folders.hpp"
#include "runtime/storage/LocalObject.hpp"

namespace {
std::unique_ptr<SyncModel>& slot() {
    static std::unique_ptr<SyncModel> store;
    return store;
}
}  // namespace

SyncModel& SyncModel::inst() {
    auto& s = slot();
    if (!s) s.reset(new SyncModel());
    return *s;
}

SyncModel::~SyncModel() {
    rt::dropValueGraph(_m_data);
}

void SyncModel::resetForTests() {
    slot().reset();
}

rt::Value SyncModel::mainData() const {
    return so_ ? so_->data() : _m_data;
}

rt::Value SyncModel::userData() const {
    return mainData().get("userData");
}

std::shared_ptr<rt::DictionaryData> SyncModel::dictionary() const {
    rt::Value d = userData();
    return d.isDictionary() ? d.asDictionary() : nullptr;
}

void SyncModel::initialize(const std::vector<std::string>& aliases) {
    for (const auto& a : aliases) rt::registerClassAlias(a);
    // Start-up goes on without a usable folder, with the settings in memory only; whoever
    // runs the app is told once, here, as the store opens.
    if (std::string problem = rt::Folders::storageProblem(); !problem.empty())
        rt::reportStorageFailure(problem + "; settings are kept in memory for this run");
    try {
        savesFile_ = rt::Folders::storageDir() / SAVE_PATH;
    } catch (...) {
        savesFile_.clear();
    }
    try {
        // The copy is the local object's backup: every save rewrites it, and a lost or
        // damaged local object comes back from it as it opens.
        so_ = rt::LocalObject::getLocal(SO_ID, SAVE_PATH);
    } catch (...) {
        so_ = nullptr;
    }
    if (!dictionary()) recoverFromFile();
    if (!dictionary()) {
        // A first run: the empty store is written at once. Later runs that change nothing
        // write nothing, so they never undo what another instance saved meanwhile.
        rt::Value root = mainData();
        root.set("userData", rt::Value::dictionary());
        commitData();
    }
}

bool SyncModel::hasField(const std::string& name) const {
    auto d = dictionary();
    return d && d->find(rt::Value(name)) != nullptr;
}

rt::Value SyncModel::getField(const std::string& name) const {
    auto d = dictionary();
    if (!d) return rt::Value::null();
    const rt::Value* v = d->find(rt::Value(name));
    return v ? *v : rt::Value::null();
}

void SyncModel::setField(const std::string& name, rt::Value value) {
    auto d = dictionary();
    if (!d) {
        // Only reached when initialize was skipped: keep the value in memory all the same.
        rt::Value root = mainData();
        root.set("userData", rt::Value::dictionary());
        d = dictionary();
    }
    d->set(rt::Value("version"), rt::Value(VERSION));
    // A replaced value is let go of, cycles included (a restored field may refer to itself).
    rt::Value old;
    if (rt::Value* was = d->find(rt::Value(name))) old = *was;
    d->set(rt::Value(name), std::move(value));
    rt::dropValueGraph(old);
    commitData();
    ObjectEvent e(ON_FIELD_CHANGED, name);
    dispatchEvent(e);
}

void SyncModel::commitData() {
    if (!so_) return;
    try {
        so_->flush();
    } catch (...) {
    }
}

bool SyncModel::recoverFromFile() {
    if (savesFile_.empty()) return false;
    try {
        std::error_code ec;
        if (!std::filesystem::exists(savesFile_, ec)) return false;
        std::string why;
        auto bytes = rt::readFileBytes(savesFile_, rt::kStoredFileMaxBytes, &why);
        if (!bytes) {
            std::fprintf(stderr, "storage: %s\n", why.c_str());
            return false;
        }
        auto decoded = rt::amf3Decode(*bytes);
        if (!decoded.ok || !decoded.value.isObject()) return false;
        rt::Value dict = decoded.value.get("userData");
        if (!dict.isDictionary()) return false;
        rt::dropValueGraph(_m_data);
        _m_data = decoded.value;
        if (so_) {
            so_->data().set("userData", dict);
            commitData();
        }
        return true;
    } catch (...) {
        return false;
    }
}

// The persisted key-value settings store: a dictionary of fields in the named local
// object "dravlen_mirokat_model", with a safety copy in the private storage folder (the
// local object's backup) that brings the fields back when the local object has lost
// them. The copy is rewritten with every save, so it never holds less than the last
// change. A save writes the fields this process changed over what the file holds now, so
// two instances on one folder keep each other's changes. Failures are swallowed; a
// failed save is reported once on stderr.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventDispatcher.hpp"
#include "runtime/core/Value.hpp"

namespace rt {
class LocalObject;
}

class SyncModel : public rt::EventDispatcher {
public:
    inline static const std::string ON_FIELD_CHANGED = "SyncModel ON_FIELD_CHANGED";
    inline static const std::string SO_ID = "dravlen_mirokat_model";
    inline static const std::string SAVE_PATH = "dravlen_mirokat_model/save_1.dat";
    static constexpr int VERSION = 20334;

    static SyncModel& inst();
    // Drops the store so the next inst() makes a new one, as a restart would (tests).
    static void resetForTests();

    // Opens the store once per run. `aliases` are the record types stored in fields.
    void initialize(const std::vector<std::string>& aliases = {});

    bool hasField(const std::string& name) const;
    // Null when the key is absent.
    rt::Value getField(const std::string& name) const;
    // Stores the value, stamps "version", flushes and dispatches ON_FIELD_CHANGED with
    // the field name, also when the value did not change.
    void setField(const std::string& name, rt::Value value);
    // Saves the fields changed in this run (and rewrites the copy); nothing changed
    // writes nothing.
    void commitData();

    // Takes the fields from the copy when the local object holds none.
    bool recoverFromFile();

    // The root object: the local object's data when one is open.
    rt::Value mainData() const;
    const std::filesystem::path& savesFile() const { return savesFile_; }

    // Lets go of the in-memory root, cycles included.
    ~SyncModel() override;

private:
    SyncModel() = default;
    rt::Value userData() const;
    std::shared_ptr<rt::DictionaryData> dictionary() const;

    std::shared_ptr<rt::LocalObject> so_;
    std::filesystem::path savesFile_;
    rt::Value _m_data = rt::Value::object();
};

// Named local objects: a data object per name that outlives the run, kept as an AMF3
// file in the private storage folder and written on flush().
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Value.hpp"

namespace rt {

class LocalObject {
public:
    // The object of that name, the same one for every call in a run. nullptr when it
    // cannot be opened (a bad name, an unusable folder). A stored file that cannot be
    // read is kept beside it as "<file>.damaged" (named on stderr) and the object starts
    // with empty data.
    static std::shared_ptr<LocalObject> getLocal(const std::string& name);
    // The same, with a backup copy at `backup` (a path inside the storage folder) that
    // every save rewrites and that brings the data back when the stored file is missing
    // or damaged. Only the first opening of a name in a run sets its backup.
    static std::shared_ptr<LocalObject> getLocal(const std::string& name, const std::filesystem::path& backup);
    // Forgets every open object, as a restart of the app would (tests).
    static void resetForTests();

    // Names are letters, digits, '.', '_' and '-'; no leading '.', no "..".
    static bool isValidName(const std::string& name);

    const std::string& name() const { return name_; }
    // Where the object is kept: "<storage folder>/<name>.amf3".
    const std::filesystem::path& path() const { return path_; }
    // Empty without a backup.
    const std::filesystem::path& backupPath() const { return backup_; }
    // An anonymous object; members set on it are stored by the next flush.
    Value& data() { return data_; }
    // Saves what this process changed since the file was read or last saved, over what
    // the file holds now (another instance of the app may have saved in between), under
    // the storage folder's lock: members changed here replace the file's, members removed
    // here are removed, the rest comes from the file, and within a dictionary member the
    // same holds for each entry. The data takes on the result. Nothing changed writes
    // nothing. Written through a temporary file and a rename, then the backup. False on
    // failure; the data stays in memory.
    bool flush();
    // Empties the data and deletes the stored file (not the backup).
    void clear();

    explicit LocalObject(std::string name);  // use getLocal
    // Lets go of the data, cycles included (a stored graph may refer to itself).
    ~LocalObject();

private:
    void open();

    std::string name_;
    std::filesystem::path path_;
    std::filesystem::path backup_;
    Value data_;
    // The data as last read from or written to the file, encoded: what flush compares
    // against to find this process's changes.
    std::vector<std::uint8_t> stored_;
};

}  // namespace rt

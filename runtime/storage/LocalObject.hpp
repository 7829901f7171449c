// Named local objects: a data object per name that outlives the run, kept as an AMF3
// file in the private storage folder and written on flush().
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/core/Value.hpp"

namespace rt {

class LocalObject {
public:
    // The object of that name, the same one for every call in a run. nullptr when it
    // cannot be opened (a bad name, an unusable folder). A stored file that cannot be
    // read gives an object with empty data; the file is left in place until a flush.
    static std::shared_ptr<LocalObject> getLocal(const std::string& name);
    // Forgets every open object, as a restart of the app would (tests).
    static void resetForTests();

    // Names are letters, digits, '.', '_' and '-'; no leading '.', no "..".
    static bool isValidName(const std::string& name);

    const std::string& name() const { return name_; }
    // Where the object is kept: "<storage folder>/<name>.amf3".
    const std::filesystem::path& path() const { return path_; }
    // An anonymous object; members set on it are stored by the next flush.
    Value& data() { return data_; }
    // Writes the data through a temporary file and a rename. False on failure; the data
    // stays in memory.
    bool flush();
    // Empties the data and deletes the stored file.
    void clear();

    explicit LocalObject(std::string name);  // use getLocal
    // Lets go of the data, cycles included (a stored graph may refer to itself).
    ~LocalObject();

private:
    std::string name_;
    std::filesystem::path path_;
    Value data_;
};

}  // namespace rt

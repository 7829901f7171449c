// The application folder (read-only files shipped with the app) and the private storage
// folder (the app's own files), plus small file helpers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rt {

namespace fs = std::filesystem;

class Folders {
public:
    // Application folder: set by setAppDir (the --app-dir option), else $TUNER_APP_DIR,
    // else the current directory.
    static fs::path appDir();
    static void setAppDir(const fs::path& p);
    // Private storage folder: set by setStorageDir (the --storage-dir option), else
    // $TUNER_STORAGE_DIR, else $XDG_DATA_HOME/guitar-tuner (~/.local/share/guitar-tuner).
    // Created on first use.
    static fs::path storageDir();
    static void setStorageDir(const fs::path& p);
    // Empty when files can be written in the storage folder; else why not, in the system's
    // words ("cannot create /x/y: Not a directory"). Tries by creating and removing a file.
    static std::string storageProblem();
};

// Read limits of the app's files, far above what it writes or ships (docs/storage.md):
// the stored settings and bookmarks are a few KB, the chord database a quarter of a MB.
inline constexpr std::uint64_t kStoredFileMaxBytes = std::uint64_t{16} << 20;
inline constexpr std::uint64_t kAppFileMaxBytes = std::uint64_t{64} << 20;

// A regular file of at most maxBytes, read whole; nullopt otherwise, with the reason
// ("cannot read FILE: too large (...)", "...: No such file or directory") in `error`.
std::optional<std::vector<std::uint8_t>> readFileBytes(const fs::path& p, std::uint64_t maxBytes = kAppFileMaxBytes,
                                                       std::string* error = nullptr);
// UTF-8 text; a leading byte-order mark is dropped.
std::optional<std::string> readTextFile(const fs::path& p, std::uint64_t maxBytes = kAppFileMaxBytes,
                                        std::string* error = nullptr);
// Replaces the file through a temporary file beside it ("<file>.tmp-<pid>-<n>") and a
// rename, so that a write that breaks off never leaves a broken file. A file that is
// replaced keeps its mode and, where the system lets us, its owner; a new one is made
// 0644 (less the umask). False on any failure, with the system's reason in `error` when
// given.
bool writeFileAtomic(const fs::path& p, std::span<const std::uint8_t> bytes, std::string* error = nullptr);
// Removes the temporary files of `p` that a write killed midway left behind: those of
// processes no longer running, and those named with our own process id (a process that
// had our id before us), since nothing of ours writes `p` while it is being opened.
void removeStaleTemporaries(const fs::path& p);

// Saving the app's stored data. A failed save of a file is reported on stderr once (a
// full disk would otherwise lose every change without a word) and again only after a
// save of that file has succeeded in between; the caller keeps its data in memory and
// tries again later.
bool writeStoredFile(const fs::path& p, std::span<const std::uint8_t> bytes);
// Prints "storage: <what>" (a folder found unusable) and keeps the failed saves that
// follow quiet until one succeeds.
void reportStorageFailure(const std::string& what);

// An exclusive lock on a storage folder, held for the object's lifetime: flock on the
// folder's ".lock" file. The stores take it around every read-merge-write, so that two
// instances of the app on one folder save one after the other. Where the lock file
// cannot be made (a folder we cannot write) it holds nothing: the writes that follow fail
// and say so.
class StorageLock {
public:
    explicit StorageLock(const fs::path& dir);
    ~StorageLock();
    StorageLock(const StorageLock&) = delete;
    StorageLock& operator=(const StorageLock&) = delete;

    static constexpr const char* FILE_NAME = ".lock";

private:
    int fd_ = -1;
};
bool writeTextFileAtomic(const fs::path& p, const std::string& text);
// A JSON text file, parsed; nullopt when it cannot be read or is not valid JSON (the
// reason goes to stderr). Callers include <nlohmann/json.hpp>.
std::optional<nlohmann::json> readJsonFile(const fs::path& p, std::uint64_t maxBytes = kAppFileMaxBytes);

}  // namespace rt

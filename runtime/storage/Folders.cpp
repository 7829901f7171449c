#include "runtime/storage/Folders.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "runtime/core/Files.hpp"

namespace rt {

namespace {

std::mutex foldersMutex;
std::optional<fs::path> appDirOverride;
std::optional<fs::path> storageDirOverride;

// An environment variable that is set and not empty.
std::optional<fs::path> envPath(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return fs::path(v);
}

fs::path defaultStorageDir() {
    if (auto p = envPath("TUNER_STORAGE_DIR")) return *p;
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    if (auto p = envPath("XDG_DATA_HOME"); p && p->is_absolute()) return *p / "guitar-tuner";
    if (auto home = envPath("HOME")) return *home / ".local" / "share" / "guitar-tuner";
    std::error_code ec;
    return fs::current_path(ec) / ".guitar-tuner";
}

// The directory entry of the rename must reach the disk too, or a power cut can bring
// back the old file. Best effort: some file systems refuse fsync on a directory.
void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

fs::path Folders::appDir() {
    {
        std::lock_guard lock(foldersMutex);
        if (appDirOverride) return *appDirOverride;
    }
    if (auto p = envPath("TUNER_APP_DIR")) return *p;
    std::error_code ec;
    return fs::current_path(ec);
}

void Folders::setAppDir(const fs::path& p) {
    std::lock_guard lock(foldersMutex);
    if (p.empty())
        appDirOverride.reset();
    else
        appDirOverride = p;
}

fs::path Folders::storageDir() {
    fs::path dir;
    {
        std::lock_guard lock(foldersMutex);
        dir = storageDirOverride ? *storageDirOverride : defaultStorageDir();
    }
    // Created on every call so that a folder removed while the app runs comes back; a
    // failure shows later as a failed write.
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

std::string Folders::storageProblem() {
    fs::path dir = storageDir();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
        return "cannot create " + dir.string() + ": " + ec.message();
    }
    fs::path probe = dir / (".write-test-" + std::to_string(::getpid()));
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        ::unlink(probe.c_str());  // left by an earlier run with our process id
        fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd < 0) return "cannot write in " + dir.string() + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

void Folders::setStorageDir(const fs::path& p) {
    std::lock_guard lock(foldersMutex);
    if (p.empty())
        storageDirOverride.reset();
    else
        storageDirOverride = p;
}

std::optional<std::vector<std::uint8_t>> readFileBytes(const fs::path& p, std::uint64_t maxBytes, std::string* error) {
    FileBytes read = readWholeFile(p, maxBytes);
    if (!read.ok()) {
        if (error) *error = std::move(read.error);
        return std::nullopt;
    }
    return std::move(read.bytes);
}

std::optional<std::string> readTextFile(const fs::path& p, std::uint64_t maxBytes, std::string* error) {
    auto bytes = readFileBytes(p, maxBytes, error);
    if (!bytes) return std::nullopt;
    std::size_t start = 0;
    if (bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF) start = 3;
    return std::string(bytes->begin() + static_cast<std::ptrdiff_t>(start), bytes->end());
}

bool writeFileAtomic(const fs::path& p, std::span<const std::uint8_t> bytes, std::string* error) {
    auto failed = [&](int err) {
        if (error) *error = std::strerror(err);
        return false;
    };
    if (p.empty() || !p.has_filename()) return failed(EINVAL);
    static std::atomic<unsigned> counter{0};
    fs::path dir = p.parent_path();
    fs::path tmp = p;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // A replaced file keeps its mode and owner: a settings file the user made private
    // stays private. Until they are set the temporary file is readable by us alone.
    struct stat was {};
    const bool replacing = ::stat(p.c_str(), &was) == 0 && S_ISREG(was.st_mode);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0644);
    if (fd < 0) return failed(errno);
    if (replacing) {
        // Best effort: only root may give a file away (EPERM otherwise), and a file
        // system without modes refuses both; the file then stays 0600, never looser.
        // The owner goes first, since a change of owner may clear mode bits.
        [[maybe_unused]] const int owned = ::fchown(fd, was.st_uid, was.st_gid);
        [[maybe_unused]] const int moded = ::fchmod(fd, was.st_mode & 07777);
    }
    int err = 0;
    if (!writeAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && std::rename(tmp.c_str(), p.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return failed(err);
    }
    syncDirectory(dir);
    return true;
}

void removeStaleTemporaries(const fs::path& p) {
    const std::string prefix = p.filename().string() + ".tmp-";
    std::error_code ec;
    fs::directory_iterator it(p.parent_path().empty() ? fs::path(".") : p.parent_path(), ec);
    if (ec) return;
    std::vector<fs::path> stale;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // "<pid>-<n>", both decimal.
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        auto digits = [](const std::string& s) {
            return !s.empty() && s.size() <= 18 && s.find_first_not_of("0123456789") == std::string::npos;
        };
        if (dash == std::string::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) continue;
        const long long pid = std::stoll(rest.substr(0, dash));
        const bool running = pid != ::getpid() && pid > 0 && pid <= INT32_MAX &&
                             (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (!running && entry.is_regular_file(ec)) stale.push_back(entry.path());
    }
    for (const auto& f : stale) fs::remove(f, ec);
}

namespace {
std::mutex reportMutex;
// A folder found unusable at start-up: the failed saves that follow are that report's.
bool folderReported = false;
// The files whose failed save has been reported since their last good save.
std::set<std::string>& reportedFiles() {
    static std::set<std::string> files;
    return files;
}
}  // namespace

void reportStorageFailure(const std::string& what) {
    {
        std::lock_guard lock(reportMutex);
        folderReported = true;
    }
    std::fprintf(stderr, "storage: %s\n", what.c_str());
}

bool writeStoredFile(const fs::path& p, std::span<const std::uint8_t> bytes) {
    std::string why;
    const bool ok = writeFileAtomic(p, bytes, &why);
    bool report = false;
    {
        std::lock_guard lock(reportMutex);
        if (ok) {
            folderReported = false;
            reportedFiles().erase(p.string());
        } else {
            // One line per file until it is saved: a good save of another file (a copy in
            // a folder we can still write) does not make this one's failure news again.
            report = !folderReported && reportedFiles().insert(p.string()).second;
        }
    }
    if (report)
        std::fprintf(stderr,
                     "storage: cannot save %s: %s; the changes are kept in memory and saved again at the next change\n",
                     p.c_str(), why.c_str());
    return ok;
}

StorageLock::StorageLock(const fs::path& dir) {
    const fs::path file = dir / FILE_NAME;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        // A file system without locks: go on unlocked rather than not save at all.
        ::close(fd_);
        fd_ = -1;
        return;
    }
}

StorageLock::~StorageLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}

bool writeTextFileAtomic(const fs::path& p, const std::string& text) {
    return writeFileAtomic(p, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<nlohmann::json> readJsonFile(const fs::path& p, std::uint64_t maxBytes) {
    std::string why;
    auto text = readTextFile(p, maxBytes, &why);
    if (!text) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        std::fprintf(stderr, "%s: not valid JSON: %s\n", p.c_str(), e.what());
        return std::nullopt;
    }
}

}  // namespace rt

// Opening the files the app reads and writes at its edges (the command line's files, the
// stored files, the application folder). Only regular files are used: a named pipe, a
// device or a directory in their place is refused, and never blocks the open (it is made
// with O_NONBLOCK, which is cleared once the file is known to be regular). A file larger
// than its caller's limit is refused before a byte of it is read. Every refusal is one
// line that names the file and says why.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace rt {

inline constexpr std::uint64_t kAnySize = std::numeric_limits<std::uint64_t>::max();

class OpenFile {
public:
    // A regular file of at most maxBytes, for reading.
    static OpenFile forReading(const std::filesystem::path& path, std::uint64_t maxBytes);
    // A regular file for writing, made (0644 less the umask) or emptied. A path that names
    // something else (a pipe, a directory) is refused without touching it.
    static OpenFile forWriting(const std::filesystem::path& path);

    OpenFile() = default;
    ~OpenFile();
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The size when opened.
    std::uint64_t size() const { return size_; }
    // The file does not exist (a first run's missing settings, say), as opposed to one
    // that is there and cannot be used.
    bool missing() const { return missing_; }
    // "cannot read PATH: REASON" / "cannot write PATH: REASON"; empty when ok().
    const std::string& error() const { return error_; }
    // Hands the descriptor over: the caller closes it.
    int release();
    // The file as a stdio stream (which then owns the descriptor); null if that fails.
    std::FILE* releaseToStream(const char* mode);

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    bool missing_ = false;
    std::string error_;
};

// "cannot VERB PATH: WHY", the path escaped: the form of the lines that say a file at
// the app's edges cannot be read or written.
std::string fileError(const char* verb, const std::filesystem::path& path, const std::string& why);

// Empty when `path` names nothing or a regular file (what forWriting would take); else the
// refusal forWriting would give, said before the app starts rather than when it writes.
std::string notAFileToWrite(const std::filesystem::path& path);

// Writes all of `size` bytes to `fd`, going on after a signal. False on failure, with the
// reason in errno.
bool writeAll(int fd, const void* data, std::size_t size);

// A whole file of at most maxBytes (read to its end, which may come before or after the
// size seen at the open: a file that grows past the limit while read is refused too).
struct FileBytes {
    std::vector<std::uint8_t> bytes;
    std::string error;  // as OpenFile::error(); empty on success
    bool missing = false;
    bool ok() const { return error.empty(); }
};
FileBytes readWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes);

}  // namespace rt

/*
 * Opens regular files as descriptors, reads and writes them in full, and turns failures into
 * one-line messages. Both OpenFile factories open without blocking, check the opened descriptor,
 * and return either a usable descriptor or an error text. readWholeFile builds on forReading and
 * applies the size limit again as the data arrives. A descriptor has one owner at a time: the
 * OpenFile closes it unless it is moved or released.
 */
#include "runtime/core/Files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/core/Escape.hpp"

namespace rt {

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "Is a directory";
    if (S_ISFIFO(mode)) return "not a regular file (a named pipe)";
    if (S_ISSOCK(mode)) return "not a regular file (a socket)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "not a regular file (a device)";
    return "not a regular file";
}

// Uses a larger unit only when it divides evenly, so no limit is rounded: 1048576 gives "1 MiB",
// 2048 gives "2 KiB" and 1536 stays "1536 bytes".
std::string sizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// Once the descriptor is known to be a regular file, reads and writes on it wait as usual.
bool clearNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    // The other status flags are kept. On failure errno still holds the reason, which the callers
    // put in their message.
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

std::string fileError(const char* verb, const std::filesystem::path& path, const std::string& why) {
    return std::string("cannot ") + verb + " " + escapeBytes(path.string()) + ": " + why;
}

OpenFile OpenFile::forReading(const std::filesystem::path& path, std::uint64_t maxBytes) {
    OpenFile f;
    // Without O_NONBLOCK, opening a named pipe that has no writer would wait for one. O_NOCTTY
    // keeps a terminal from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // ENOENT also covers a missing directory along the path. Other failures leave missing_
        // false.
        f.missing_ = errno == ENOENT;
        f.error_ = fileError("read", path, std::strerror(errno));
        return f;
    }
    struct stat st {};
    std::string why;
    // Examines the descriptor rather than the path, so the file checked is the one later read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !clearNonBlocking(fd))
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = kindOf(st.st_mode);
    else if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        why = "too large (" + std::to_string(st.st_size) + " bytes; at most " + sizeText(maxBytes) + ")";
    if (!why.empty()) {
        ::close(fd);
        f.error_ = fileError("read", path, why);
        return f;
    }
    f.fd_ = fd;
    f.size_ = static_cast<std::uint64_t>(st.st_size);
    return f;
}

std::string notAFileToWrite(const std::filesystem::path& path) {
    struct stat st {};
    // A failing stat counts as no objection: the file may simply not exist yet, and the open in
    // forWriting reports other problems.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fileError("write", path, kindOf(st.st_mode));
    return {};
}

OpenFile OpenFile::forWriting(const std::filesystem::path& path) {
    OpenFile f;
    // Checked before the open: O_TRUNC must not reach a device, and a pipe must not be
    // opened at all.
    if (std::string why = notAFileToWrite(path); !why.empty()) {
        f.error_ = std::move(why);
        return f;
    }
    struct stat st {};
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        // A pipe put there since the check, with no reader: the open fails with ENXIO.
        f.error_ =
            fileError("write", path, errno == ENXIO ? "not a regular file (a named pipe)" : std::strerror(errno));
        return f;
    }
    std::string why;
    // Checked again on the descriptor, because the path may have come to name something else since
    // notAFileToWrite looked at it.
    if (::fstat(fd, &st) != 0 || !clearNonBlocking(fd))
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = kindOf(st.st_mode);
    if (!why.empty()) {
        ::close(fd);
        f.error_ = fileError("write", path, why);
        return f;
    }
    // size_ stays 0 for a file opened for writing.
    f.fd_ = fd;
    return f;
}

OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

OpenFile::OpenFile(OpenFile&& other) noexcept
    : fd_(other.fd_), size_(other.size_), missing_(other.missing_), error_(std::move(other.error_)) {
    // Leaves one owner, so the moved-from object's destructor does not close the descriptor.
    other.fd_ = -1;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        size_ = other.size_;
        missing_ = other.missing_;
        error_ = std::move(other.error_);
        other.fd_ = -1;
    }
    return *this;
}

// Afterwards ok() is false although error() is still empty.
int OpenFile::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

std::FILE* OpenFile::releaseToStream(const char* mode) {
    if (fd_ < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd_, mode);
    // If fdopen fails, the descriptor stays here and the destructor closes it.
    if (stream) fd_ = -1;
    return stream;
}

// One write may take only part of the data: if 4 of 10 bytes go out, the next round starts at the
// fifth with 6 left. A size of 0 succeeds without writing.
bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;  // no progress: give up rather than spin
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

FileBytes readWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
    FileBytes out;
    OpenFile f = OpenFile::forReading(path, maxBytes);
    if (!f.ok()) {
        out.error = f.error();
        out.missing = f.missing();
        return out;
    }
    // Read to the end rather than trusting the size: the file may change while we read.
    out.bytes.reserve(static_cast<std::size_t>(f.size()));
    std::uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::read(f.fd(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.error = fileError("read", path, std::strerror(errno));
            break;
        }
        if (n == 0) break;
        // Compares with the room left, which cannot wrap below zero because bytes are added only
        // when they fit. With a limit of 100 and 90 held, 10 more are accepted and 11 are refused.
        // Adding first could overflow with kAnySize.
        if (static_cast<std::uint64_t>(n) > maxBytes - out.bytes.size()) {
            out.error = fileError("read", path, "too large (more than " + sizeText(maxBytes) + ")");
            break;
        }
        out.bytes.insert(out.bytes.end(), buf, buf + n);
    }
    // A failure part way through drops what was read, so callers never get a truncated file along
    // with an error.
    if (!out.ok()) out.bytes = {};
    return out;
}

}  // namespace rt

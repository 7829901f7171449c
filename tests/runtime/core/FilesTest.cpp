// The app's files at their edges: only regular files are opened, a pipe never blocks the
// open, a file over the caller's limit is refused before it is read, and every refusal is
// one line naming the file and the reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/core/Escape.hpp"
#include "runtime/core/Files.hpp"

namespace fs = std::filesystem;

namespace {

// Empties the directory left by an earlier run. Without that, mkfifo would fail on a pipe that
// already exists and the tests would stop at their ASSERT.
fs::path freshDir(const std::string& name) {
    fs::path d = fs::path(TUNER_TEST_OUTPUT_DIR) / "files" / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the
// contents can be read back at once. Binary mode keeps the byte count equal to the length of the
// text.
void writeText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

TEST(Files, OnlyRegularFilesWithinTheLimitAreOpenedForReading) {
    const fs::path dir = freshDir("read");
    writeText(dir / "small", "12345");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // Sparse: six gigabytes that take no disk.
    { std::ofstream(dir / "huge"); }
    // 6 << 30 is 6442450944 bytes, the number the refusal must print. It does not fit in 32 bits,
    // so a size cut to that width would show up here.
    fs::resize_file(dir / "huge", 6ull << 30);
    struct Case {
        const char* name;
        std::uint64_t limit;
        const char* error;  // empty: opened
        bool missing;
    };
    // "small" holds 5 bytes and is tried at limits 5 and 4, which pins the limit as inclusive.
    // "huge" is refused at 16 MiB but opens with kAnySize, so size alone never bars a file when no
    // limit is asked for.
    const Case cases[] = {
        {"small", 5, "", false},
        {"small", 4, "too large (5 bytes; at most 4 bytes)", false},
        {"huge", std::uint64_t{16} << 20, "too large (6442450944 bytes; at most 16 MiB)", false},
        {"huge", rt::kAnySize, "", false},
        {"pipe", rt::kAnySize, "not a regular file (a named pipe)", false},
        {".", rt::kAnySize, "Is a directory", false},
        {"none", rt::kAnySize, "No such file or directory", true},
    };
    for (const Case& c : cases) {
        const fs::path p = dir / c.name;
        rt::OpenFile f = rt::OpenFile::forReading(p, c.limit);
        // An empty error means success, and then the whole expected message is empty too, without
        // the "cannot read" prefix.
        const std::string expected = *c.error ? "cannot read " + p.string() + ": " + c.error : "";
        EXPECT_EQ(f.error(), expected) << c.name;
        EXPECT_EQ(f.ok(), !*c.error) << c.name;
        EXPECT_EQ(f.missing(), c.missing) << c.name;
        if (f.ok()) {
            EXPECT_EQ(f.size(), fs::file_size(p)) << c.name;
            // Reads on it wait as usual once it is known to be a file.
            EXPECT_EQ(::fcntl(f.fd(), F_GETFL) & O_NONBLOCK, 0) << c.name;
        }
    }
}

TEST(Files, WholeFilesAreReadUpToTheLimit) {
    const fs::path dir = freshDir("whole");
    writeText(dir / "page", "hello");
    rt::FileBytes read = rt::readWholeFile(dir / "page", 5);
    EXPECT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), "hello");

    // The same object is assigned again, so the bytes of the successful read must be gone after
    // the refusal.
    read = rt::readWholeFile(dir / "page", 4);
    EXPECT_EQ(read.error, "cannot read " + (dir / "page").string() + ": too large (5 bytes; at most 4 bytes)");
    EXPECT_TRUE(read.bytes.empty());

    read = rt::readWholeFile(dir / "none", 4);
    EXPECT_TRUE(read.missing);
    EXPECT_FALSE(read.ok());
}

TEST(Files, WritingRefusesWhatIsNotARegularFileWithoutTouchingIt) {
    const fs::path dir = freshDir("write");
    writeText(dir / "old", "old contents");
    writeText(dir / "plain", "x");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        const char* error;  // empty: opened
        bool badValue;      // refused before a run, by notAFileToWrite
    };
    // The last two paths fail because of their parent, not because of what they name. Only opening
    // them reports that; notAFileToWrite stays silent and flags just the pipe and the directory.
    const Case cases[] = {
        {dir / "new", "", false},
        {dir / "old", "", false},
        {dir / "pipe", "not a regular file (a named pipe)", true},
        {dir, "Is a directory", true},
        {dir / "no-such-dir" / "x.png", "No such file or directory", false},
        {dir / "plain" / "x.png", "Not a directory", false},
    };
    for (const Case& c : cases) {
        rt::OpenFile f = rt::OpenFile::forWriting(c.path);
        const std::string expected = *c.error ? "cannot write " + c.path.string() + ": " + c.error : "";
        EXPECT_EQ(f.error(), expected) << c.path;
        // Where the early check does refuse, its text must match the one the open gives, so the
        // same `expected` serves both.
        EXPECT_EQ(rt::notAFileToWrite(c.path), c.badValue ? expected : "") << c.path;
        if (f.ok()) {
            EXPECT_EQ(::write(f.fd(), "new", 3), 3);
        }
    }
    // "old contents" is 12 bytes long. A size of 3 shows the old text was cut off rather than
    // overwritten at the front, which would have left 12.
    EXPECT_EQ(fs::file_size(dir / "old"), 3u);  // emptied, then written
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
}

TEST(Files, NamesInMessagesAreEscaped) {
    // No file of this name is created, so the open fails and the name, with its raw escape
    // character, has to appear in the message.
    const fs::path p = fs::path(TUNER_TEST_OUTPUT_DIR) / "files" / "bad\x1b[2Jname";
    EXPECT_EQ(rt::OpenFile::forReading(p, 1).error(),
              "cannot read " + rt::escapeBytes(p.string()) + ": No such file or directory");
    EXPECT_EQ(rt::OpenFile::forReading(p, 1).error().find('\x1b'), std::string::npos);
}

TEST(Files, TextLayoutTakesOnlyUtf8WithoutNul) {
    // `out` is the text after repair. An input counts as valid exactly when repair leaves it
    // unchanged, so one table serves both functions. In the broken rows each bad byte gets its own
    // replacement: the three-byte surrogate becomes three, the lone lead byte one.
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xc3\xa9 \xe2\x99\xaf", "caf\xc3\xa9 \xe2\x99\xaf"},
        {std::string("a\0b", 3),
         "a\xef\xbf\xbd"
         "b"},
        {"\xff\xfe", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xc3", "\xef\xbf\xbd"},                                  // cut short
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::isValidUtf8(c.in), c.in == c.out) << rt::escapeBytes(c.in);
        EXPECT_EQ(rt::makeValidUtf8(c.in), c.out) << rt::escapeBytes(c.in);
        // Repaired text must itself pass the check, whatever went in.
        EXPECT_TRUE(rt::isValidUtf8(rt::makeValidUtf8(c.in)));
    }
}

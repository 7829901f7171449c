// Outside input quoted in messages, and the last resort of a program's main().
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "runtime/core/Escape.hpp"
#include "runtime/core/Uncaught.hpp"

namespace {

TEST(Messages, NonPrintableBytesAreEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"data", "data"},
        {"\x1b[2J", "\\x1b[2J"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\there\r\n\x7f", "tab\\x09here\\x0d\\x0a\\x7f"},
        {"Stra\xc3\x9f"
         "e \xe2\x99\xaf \xf0\x9f\x8e\xb8",
         "Stra\xc3\x9f"
         "e \xe2\x99\xaf \xf0\x9f\x8e\xb8"},  // UTF-8 stays
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},  // C1 control (CSI) in UTF-8
        {"\x9b"
         "2J\xff\xc3",
         "\\x9b2J\\xff\\xc3"},                                    // stray and cut-off bytes
        {"\xc0\xaf \xed\xa0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"},  // overlong, surrogate
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(rt::escapeBytes(in), want) << want;
}

TEST(Messages, UncaughtExceptionsBecomeOneLineAndAStatus) {
    struct Case {
        void (*thrower)();
        const char* line;
        int status;
    };
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, "analyze: out of memory\n", 2},
        {[] { throw std::runtime_error("cannot open \x1b]0;x"); }, "analyze: unexpected error: cannot open \\x1b]0;x\n",
         2},
        {[] { throw 42; }, "analyze: unexpected error\n", 2},
        // A failure the user can mend is said plainly, with its own status.
        {[] { throw rt::SetupError("no display \x1b]0;x; run with --headless"); },
         "analyze: no display \\x1b]0;x; run with --headless\n", 2},
        {[] { throw rt::SetupError("cannot write out.wav", 1); }, "analyze: cannot write out.wav\n", 1},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        int status = 0;
        try {
            c.thrower();
        } catch (...) {
            status = rt::reportUncaught("analyze");
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(status, c.status);
    }
}

}  // namespace

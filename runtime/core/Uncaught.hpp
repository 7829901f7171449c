// The last resort of a program's main(): an exception that nothing else handled becomes
// one line on stderr and an exit status, instead of an abort with a core dump.
#pragma once

#include <stdexcept>
#include <string>

namespace rt {

// A failure the user can mend (a missing display, a microphone file that is not a
// recording): said plainly, in one line, with the exit status it carries. Everything
// else that reaches main() is a fault of the program and is said to be unexpected.
class SetupError : public std::runtime_error {
public:
    explicit SetupError(const std::string& message, int status = 2) : std::runtime_error(message), _status(status) {}
    int status() const { return _status; }

private:
    int _status;
};

// What the exception being handled means to a user, in one line, control bytes escaped:
// a SetupError's message as it is, "out of memory" for a failed allocation, else
// "unexpected error: " and the message. Call it inside a catch block.
std::string describeCurrentException();

// Prints "<program>: <describeCurrentException()>" and gives the exit status: a
// SetupError's own, else 2, the status for a run that could not be done. Call it inside a
// catch block:
//     catch (...) { return rt::reportUncaught("analyze"); }
int reportUncaught(const char* program);

}  // namespace rt

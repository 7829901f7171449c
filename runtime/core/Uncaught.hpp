// The last resort of a program's main(): an exception that nothing else handled becomes
// one line on stderr and exit status 2, instead of an abort with a core dump.
#pragma once

#include <string>

namespace rt {

// What the exception being handled means to a user, in one line: "out of memory" for a
// failed allocation, else "unexpected error: " and its message with control bytes escaped.
// Call it inside a catch block.
std::string describeCurrentException();

// Prints "<program>: <describeCurrentException()>" and gives 2, the status for a run that
// could not be done. Call it inside a catch block:
//     catch (...) { return rt::reportUncaught("analyze"); }
int reportUncaught(const char* program);

}  // namespace rt

/*
 * Rethrows the exception being handled so that catch clauses can sort it by type, once for the
 * text and again for the exit status.
 */
#include "runtime/core/Uncaught.hpp"

#include <cstdio>
#include <exception>
#include <new>

#include "runtime/core/Escape.hpp"

namespace rt {

std::string describeCurrentException() {
    try {
        // Needs an exception in handling, else std::terminate runs. The derived types are caught
        // ahead of std::exception, which would otherwise take them.
        throw;
    } catch (const SetupError& e) {
        return escapeBytes(e.what());
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& e) {
        return "unexpected error: " + escapeBytes(e.what());
    } catch (...) {
        return "unexpected error";
    }
}

int reportUncaught(const char* program) {
    const std::string what = describeCurrentException();
    std::fprintf(stderr, "%s: %s\n", program, what.c_str());
    try {
        throw;
    } catch (const SetupError& e) {
        return e.status();
    } catch (...) {
        return 2;
    }
}

}  // namespace rt

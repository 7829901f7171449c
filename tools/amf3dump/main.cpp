// amf3dump FILE: shows the one AMF3 value stored in FILE (a local object, or the
// settings copy) as indented JSON.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "runtime/storage/Amf3.hpp"
#include "runtime/core/Uncaught.hpp"
#include "runtime/storage/Folders.hpp"
#include "tools/amf3dump/Amf3Json.hpp"

namespace {

void help() {
    std::printf(
        "Usage: amf3dump FILE\n"
        "Prints the AMF3 value stored in FILE as indented JSON. Stored settings live in the\n"
        "storage folder ($TUNER_STORAGE_DIR, else $XDG_DATA_HOME/guitar-tuner), one\n"
        "<name>.amf3 file per local object.\n"
        "Exit status: 0 shown, 1 the file cannot be read or is not AMF3, 2 bad usage.\n\n%s",
        amf3dump::kFormatHelp);
}

// The system's reason why a file cannot be read.
std::string whyUnreadable(const char* file) {
    // Called once the read has already failed, this probes the path again from the outside in:
    // status, kind of file, then opening. The first step that fails gives the message.
    std::error_code ec;
    const auto st = std::filesystem::status(file, ec);
    if (ec) return ec.message();
    if (std::filesystem::is_directory(st)) return std::strerror(EISDIR);
    if (!std::filesystem::is_regular_file(st)) return "not a regular file";
    std::FILE* f = std::fopen(file, "rb");
    if (!f) return std::strerror(errno);
    std::fclose(f);
    // The file opens normally, so the failure is put down to the reading itself and reported as an
    // I/O error.
    return std::strerror(EIO);
}

}  // namespace

static int run(int argc, char** argv) {
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        help();
        return 0;
    }
    // "--" lets a file name start with a dash.
    const char* file = nullptr;
    // A lone argument with a leading dash leaves file null and ends in the usage message; a file
    // called -x has to be given as "-- -x".
    if (argc == 2 && argv[1][0] != '-')
        file = argv[1];
    else if (argc == 3 && !std::strcmp(argv[1], "--"))
        file = argv[2];
    // The second test catches an empty argument, which passes the dash check above.
    if (!file || !*file) {
        std::fprintf(stderr, "Usage: amf3dump FILE\nTry 'amf3dump --help' for the output format.\n");
        return 2;
    }

    auto bytes = rt::readFileBytes(file);
    if (!bytes) {
        std::fprintf(stderr, "amf3dump: %s: cannot read the file: %s\n", file, whyUnreadable(file).c_str());
        return 1;
    }
    rt::Amf3DecodeOptions options;
    options.keepUnregisteredAliases = true;  // show the class of every typed object
    auto result = rt::amf3Decode(*bytes, options);
    if (!result.ok) {
        std::fprintf(stderr, "amf3dump: %s: not a valid AMF3 value: %s\n", file, result.error.c_str());
        return 1;
    }
    // Text that is not valid UTF-8 is shown with replacement characters, because the default
    // handler would throw and nothing would be printed. Other non-ASCII text is left unescaped.
    std::string text = amf3dump::toJson(result.value).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::printf("%s\n", text.c_str());
    // Trailing bytes are only noted, and on stderr, so stdout remains pure JSON and the status
    // stays 0. With 12 bytes read and 10 consumed, the note says 2.
    if (result.consumed < bytes->size())
        std::fprintf(stderr, "amf3dump: %s: %zu bytes after the value were ignored\n", file,
                     bytes->size() - result.consumed);
    return 0;
}

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (...) {
        // The value returned here becomes the exit status of a run ended by an exception.
        return rt::reportUncaught("amf3dump");
    }
}

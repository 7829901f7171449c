// Small bundles made by the tests: a zip in memory from (name, content) pairs.
#pragma once

#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

inline std::vector<std::uint8_t> makeZip(const std::vector<std::pair<std::string, std::string>>& files) {
    // One file per process: CTest runs the test cases of this suite side by side.
    auto path = std::filesystem::path(TUNER_TEST_OUTPUT_DIR) /
                ("anim-fixture-" + std::to_string(::getpid()) + ".zip");
    std::filesystem::create_directories(path.parent_path());
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return {};
    for (auto& [name, content] : files) {
        zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
        zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE);
    }
    zip_close(za);  // writes the archive; the buffers above are still alive here
    std::vector<std::uint8_t> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(path);
    return bytes;
}

// Writes interleaved float samples as a WAV file (IEEE float, 32 bits).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rt {

// Returns an error message, or an empty string when the file was written.
std::string writeWavFloat(const std::filesystem::path& path, const std::vector<float>& interleaved, int channels,
                          int rate);

}  // namespace rt

// Arbitrary bytes as an MP3 file through the sound loader's decoder: an error with a
// reason, or whole stereo frames of finite samples.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/audio/Sound.hpp"
#include "support/MemFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemFile file(data, size);
    std::vector<float> frames;
    std::string error;
    bool ok = rt::Sound::decodeMp3File(file.path(), frames, error);
    if (!ok) {
        if (error.empty() || !frames.empty()) std::abort();
        return 0;
    }
    if (frames.empty() || frames.size() % 2 != 0) std::abort();
    for (float s : frames)
        if (!std::isfinite(s)) std::abort();
    return 0;
}

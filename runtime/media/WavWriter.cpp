#include "runtime/media/WavWriter.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace rt {

namespace {
void put32(std::ofstream& f, std::uint32_t v) {
    unsigned char b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    f.write(reinterpret_cast<char*>(b), 4);
}
void put16(std::ofstream& f, std::uint16_t v) {
    unsigned char b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    f.write(reinterpret_cast<char*>(b), 2);
}
}  // namespace

std::string writeWavFloat(const std::filesystem::path& path, const std::vector<float>& interleaved, int channels,
                          int rate) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return "cannot write " + path.string();
    std::uint32_t dataBytes = std::uint32_t(interleaved.size() * 4);
    f.write("RIFF", 4);
    put32(f, 4 + (8 + 18) + (8 + 4) + 8 + dataBytes);
    f.write("WAVE", 4);
    f.write("fmt ", 4);
    put32(f, 18);
    put16(f, 3);  // IEEE float
    put16(f, std::uint16_t(channels));
    put32(f, std::uint32_t(rate));
    put32(f, std::uint32_t(rate * channels * 4));
    put16(f, std::uint16_t(channels * 4));
    put16(f, 32);
    put16(f, 0);
    // A float file carries a fact chunk with its frame count.
    f.write("fact", 4);
    put32(f, 4);
    put32(f, std::uint32_t(interleaved.size() / std::max(1, channels)));
    f.write("data", 4);
    put32(f, dataBytes);
    for (float s : interleaved) {
        std::uint32_t v;
        std::memcpy(&v, &s, 4);
        put32(f, v);
    }
    f.close();
    return f ? std::string() : "cannot write " + path.string();
}

}  // namespace rt

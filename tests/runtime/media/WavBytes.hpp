// Builds small WAV files in memory for tests, byte by byte, so that each header field can
// be set (or broken) on purpose.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wavbytes {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as RIFF needs; bits above the sixteenth are dropped. 0xFFFE goes out as FE FF.
inline void put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
inline void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
// Reads exactly four characters, so a shorter id needs its trailing space, as in "fmt ".
inline void putTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The size field counts the body alone, never the pad byte: a 3-byte body is stored with size 3
// but takes 12 bytes in all.
inline void appendChunk(Bytes& b, const char* tag, const Bytes& body, bool pad = true) {
    putTag(b, tag);
    put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && (body.size() & 1)) b.push_back(0);
}

// Encodes samples in [-1, 1] as the given format (tag 1 integer PCM, 3 float).
inline Bytes encodeSamples(const std::vector<double>& samples, unsigned tag, unsigned bits) {
    Bytes b;
    for (double s : samples) {
        if (tag == 3 && bits == 32) {
            float f = static_cast<float>(s);
            std::uint32_t u;
            // Copies the bit pattern; a cast would convert the value to an integer instead.
            std::memcpy(&u, &f, 4);
            put32(b, u);
        } else if (tag == 3 && bits == 64) {
            std::uint64_t u;
            std::memcpy(&u, &s, 8);
            put32(b, static_cast<std::uint32_t>(u));
            put32(b, static_cast<std::uint32_t>(u >> 32));
        } else if (bits == 8) {
            // 8-bit samples are unsigned around 128: -1 gives 0, 0.5 gives 192, and 1 would give
            // 256, so it is clamped to 255.
            b.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(s * 128 + 128, 0.0, 255.0))));
        } else {
            const double scale = std::ldexp(1.0, static_cast<int>(bits) - 1);
            // The positive end is one step short of the negative one: at 16 bits, -1 gives -32768
            // but 1 is held to 32767.
            const auto v = static_cast<std::int64_t>(std::clamp(std::round(s * scale), -scale, scale - 1));
            for (unsigned i = 0; i < bits / 8; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
        }
    }
    return b;
}

// Nothing is checked, so tests can ask for 0 channels or 12 bits. The body is 16 bytes, or 40 when
// extensible.
inline Bytes fmtBody(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits, bool extensible = false) {
    Bytes f;
    put16(f, extensible ? 0xFFFE : tag);
    put16(f, channels);
    put32(f, rate);
    put32(f, rate * channels * bits / 8);
    put16(f, channels * bits / 8);
    put16(f, bits);
    if (extensible) {
        // Counts the bytes after this field: 2 + 4 + 2 + 14.
        put16(f, 22);
        put16(f, bits);            // valid bits
        put32(f, channels == 1 ? 0x4 : 0x3);  // speaker mask
        // The real format tag moves here, since the first field now holds 0xFFFE; with the tail it
        // forms the 16-byte sub-format id.
        put16(f, tag);
        const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        f.insert(f.end(), tail, tail + 14);
    }
    return f;
}

// A whole file from chunks that follow the RIFF/WAVE header; the RIFF size is filled in.
inline Bytes riff(const Bytes& chunks) {
    Bytes b;
    putTag(b, "RIFF");
    // The extra 4 is the WAVE tag; the first 8 bytes of the file are not counted.
    put32(b, static_cast<std::uint32_t>(chunks.size() + 4));
    putTag(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

// A complete file of interleaved samples.
inline Bytes makeWav(const std::vector<double>& interleaved, unsigned channels, std::uint32_t rate,
                     unsigned tag = 1, unsigned bits = 16, bool extensible = false) {
    Bytes chunks;
    // With fmt first and not extensible, the data size sits at byte 40 and the samples start at
    // 44; tests patch by these offsets.
    appendChunk(chunks, "fmt ", fmtBody(tag, channels, rate, bits, extensible));
    appendChunk(chunks, "data", encodeSamples(interleaved, tag, bits));
    return riff(chunks);
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // Replaces an existing file, and closes on return so that a reader sees all the bytes.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace wavbytes

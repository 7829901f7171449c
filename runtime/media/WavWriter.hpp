// Writes interleaved float samples as a WAV file (IEEE float, 32 bits): at once from a
// buffer, or block by block as the samples come, so a long recording is never held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace rt {

class WavStreamWriter {
public:
    // The largest data chunk a WAV file can describe, in bytes.
    static constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 58;

    explicit WavStreamWriter(std::uint64_t maxDataBytes = kMaxDataBytes) : maxDataBytes_(maxDataBytes) {}
    ~WavStreamWriter();
    WavStreamWriter(const WavStreamWriter&) = delete;
    WavStreamWriter& operator=(const WavStreamWriter&) = delete;

    // Creates (or empties) the file and writes the header of an empty recording. Returns an
    // error message with the reason, or an empty string when the file is open. A path that
    // is there and is not a regular file (a pipe, a directory) is refused untouched.
    std::string open(const std::filesystem::path& path, int channels, int rate);
    bool isOpen() const { return file_ != nullptr; }
    // Appends whole frames. Samples beyond what a WAV file's 32-bit sizes can count are
    // dropped (and reported by close()) rather than written under a wrong header.
    void write(const float* interleaved, std::size_t samples);
    // Fills in the header's sizes and closes the file. Returns the first error on the way
    // (a failed write, a full disk, a recording cut at the size limit), or an empty string.
    std::string close();

    std::uint64_t framesWritten() const { return dataBytes_ / (4 * std::uint64_t(channels_)); }

private:
    bool writeHeader();
    // "cannot write PATH: " and the system's reason for the call that just failed.
    std::string writeError() const;

    std::FILE* file_ = nullptr;
    std::string path_;
    int channels_ = 1;
    int rate_ = 44100;
    std::uint64_t dataBytes_ = 0;
    std::uint64_t maxDataBytes_;
    std::string error_;
    std::vector<unsigned char> bytes_;
};

// Returns an error message, or an empty string when the file was written.
std::string writeWavFloat(const std::filesystem::path& path, const std::vector<float>& interleaved, int channels,
                          int rate);

}  // namespace rt

/*
 * Streams float samples to disk behind a 58-byte header that is written twice: open() puts down
 * one for zero frames, and close() rewrites it from the byte count that write() has kept. The
 * first error of a write stays in the writer, stops further writes and comes back from close().
 * The one-shot function runs the same open, write, close sequence.
 */
#include "runtime/media/WavWriter.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/core/Files.hpp"

namespace rt {

namespace {
// Low byte first whatever the host's byte order: 44100 (0xAC44) is stored as 44 AC 00 00.
void put32(unsigned char* b, std::uint32_t v) {
    b[0] = std::uint8_t(v);
    b[1] = std::uint8_t(v >> 8);
    b[2] = std::uint8_t(v >> 16);
    b[3] = std::uint8_t(v >> 24);
}
void put16(unsigned char* b, std::uint16_t v) {
    b[0] = std::uint8_t(v);
    b[1] = std::uint8_t(v >> 8);
}
constexpr std::size_t kHeaderBytes = 12 + (8 + 18) + (8 + 4) + 8;
}  // namespace

WavStreamWriter::~WavStreamWriter() { close(); }

std::string WavStreamWriter::writeError() const {
    // Reads errno, so it must run before any other call can change it; EIO stands in when no
    // reason was set.
    return fileError("write", path_, std::strerror(errno != 0 ? errno : EIO));
}

std::string WavStreamWriter::open(const std::filesystem::path& path, int channels, int rate) {
    // Finishes a file still open from an earlier use, while path_ and dataBytes_ still describe
    // it.
    close();
    path_ = path.string();
    // At least 1, because write() and framesWritten() divide by the frame size.
    channels_ = std::max(1, channels);
    rate_ = rate;
    dataBytes_ = 0;
    error_.clear();
    OpenFile out = OpenFile::forWriting(path);
    if (!out.ok()) return out.error();
    file_ = out.releaseToStream("wb");
    if (!file_) return writeError();
    if (!writeHeader()) {
        std::string err = writeError();
        std::fclose(file_);
        file_ = nullptr;
        return err;
    }
    return {};
}

bool WavStreamWriter::writeHeader() {
    unsigned char h[kHeaderBytes];
    const auto data = std::uint32_t(dataBytes_);
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, std::uint32_t(kHeaderBytes - 8 + dataBytes_));
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    put32(h + 16, 18);
    put16(h + 20, 3);  // IEEE float
    put16(h + 22, std::uint16_t(channels_));
    put32(h + 24, std::uint32_t(rate_));
    put32(h + 28, std::uint32_t(rate_ * channels_ * 4));
    put16(h + 32, std::uint16_t(channels_ * 4));
    put16(h + 34, 32);
    put16(h + 36, 0);
    // A float file carries a fact chunk with its frame count.
    std::memcpy(h + 38, "fact", 4);
    put32(h + 42, 4);
    put32(h + 46, std::uint32_t(framesWritten()));
    std::memcpy(h + 50, "data", 4);
    put32(h + 54, data);
    // Leaves the stream just past the header, which is where the first write() after open() must
    // begin.
    return std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h;
}

void WavStreamWriter::write(const float* interleaved, std::size_t samples) {
    if (!file_ || !error_.empty()) return;
    const std::uint64_t frameBytes = 4 * std::uint64_t(channels_);
    // The inner min keeps the subtraction from wrapping below zero, and the division rounds down
    // to whole frames. With a limit of 100 bytes and 80 written in stereo, 20 remain and 16 are
    // usable, two frames.
    std::uint64_t room = (maxDataBytes_ - std::min(maxDataBytes_, dataBytes_)) / frameBytes * frameBytes;
    std::uint64_t want = std::uint64_t(samples) * 4;
    if (want > room) {
        error_ = path_ + ": the recording reached the largest size a WAV file can hold and was cut there";
        want = room;
    }
    bytes_.resize(want);
    for (std::size_t i = 0; i < want / 4; ++i) {
        std::uint32_t v;
        std::memcpy(&v, &interleaved[i], 4);
        put32(bytes_.data() + 4 * i, v);
    }
    if (want && std::fwrite(bytes_.data(), 1, want, file_) != want) {
        error_ = writeError();
        return;
    }
    // Counted only after a full write, so the header never includes a block that failed.
    dataBytes_ += want;
}

std::string WavStreamWriter::close() {
    if (!file_) return {};
    // A failed write leaves the header describing what did reach the file.
    bool ok = writeHeader() && std::fflush(file_) == 0;
    if (error_.empty() && !ok) error_ = writeError();
    ok = std::fclose(file_) == 0;
    // Makes a second close(), such as the destructor's, do nothing.
    file_ = nullptr;
    if (error_.empty() && !ok) error_ = writeError();
    return error_;
}

std::string writeWavFloat(const std::filesystem::path& path, const std::vector<float>& interleaved, int channels,
                          int rate) {
    WavStreamWriter w;
    std::string err = w.open(path, channels, rate);
    if (!err.empty()) return err;
    w.write(interleaved.data(), interleaved.size());
    // Closed explicitly because the destructor would discard the error.
    return w.close();
}

}  // namespace rt

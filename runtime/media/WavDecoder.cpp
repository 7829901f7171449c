#include "runtime/media/WavDecoder.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "runtime/core/Escape.hpp"
#include "runtime/core/Files.hpp"
#include "runtime/core/Loop.hpp"

namespace rt {
namespace {

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatFloat = 0x0003;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Every WAVE_FORMAT_EXTENSIBLE sub-format GUID ends with these 14 bytes; the first two
// hold the plain format tag.
constexpr std::array<std::uint8_t, 14> kGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                    0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool tagIs(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

struct Format {
    std::uint16_t tag = 0;  // kFormatPcm or kFormatFloat after resolving an extensible header
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    int blockAlign = 0;
};

WavResult fail(std::string message) {
    WavResult r;
    r.error = std::move(message);
    return r;
}

// Parses a fmt chunk body; returns an error message, or nothing when the format is usable.
std::optional<std::string> parseFormat(const std::uint8_t* p, std::uint32_t size, Format& f) {
    if (size < 16) return "fmt chunk too short (" + std::to_string(size) + " bytes, need 16)";
    f.tag = le16(p);
    f.channels = le16(p + 2);
    const std::uint32_t rate = le32(p + 4);
    f.blockAlign = le16(p + 12);
    f.bits = le16(p + 14);
    if (f.tag == kFormatExtensible) {
        if (size < 40 || le16(p + 16) < 22) return std::string("WAVE_FORMAT_EXTENSIBLE header too short");
        const std::uint8_t* guid = p + 24;
        if (!std::equal(kGuidTail.begin(), kGuidTail.end(), guid + 2))
            return std::string("unsupported WAVE_FORMAT_EXTENSIBLE sub-format");
        f.tag = le16(guid);
    }
    if (f.tag != kFormatPcm && f.tag != kFormatFloat)
        return "unsupported sample format 0x" + [](unsigned v) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%04X", v);
            return std::string(buf);
        }(f.tag);
    if (f.channels < 1 || f.channels > kWavMaxChannels) return "bad channel count " + std::to_string(f.channels);
    if (rate < static_cast<std::uint32_t>(kWavMinSampleRate) || rate > static_cast<std::uint32_t>(kWavMaxSampleRate))
        return "unsupported sample rate " + std::to_string(rate) + " Hz (recordings of " +
               std::to_string(kWavMinSampleRate) + " to " + std::to_string(kWavMaxSampleRate) + " Hz are read)";
    f.sampleRate = static_cast<int>(rate);
    const bool intOk = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floatOk = f.tag == kFormatFloat && (f.bits == 32 || f.bits == 64);
    if (!intOk && !floatOk)
        return "unsupported " + std::string(f.tag == kFormatPcm ? "integer" : "float") + " sample size of " +
               std::to_string(f.bits) + " bits";
    if (f.blockAlign != f.channels * f.bits / 8)
        return "block size " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
               " channels of " + std::to_string(f.bits) + " bits";
    return std::nullopt;
}

// Float samples are kept to full scale like the integer formats: a value past it is
// clipped audio anyway, and a huge one (a 64-bit 1e300) would overflow the conversion to
// float, or the resampler's sums after it, into infinity.
float sanitize(double v) {
    return std::isfinite(v) ? static_cast<float>(std::clamp(v, -1.0, 1.0)) : 0.0f;
}

void convert(const Format& f, const std::uint8_t* p, std::size_t count, float* out) {
    switch (f.bits) {
        case 8:
            for (std::size_t i = 0; i < count; ++i) out[i] = (static_cast<int>(p[i]) - 128) / 128.0f;
            break;
        case 16:
            for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>(le16(p + 2 * i)) / 32768.0f;
            break;
        case 24:
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t* s = p + 3 * i;
                // Place the 24 bits at the top of a 32-bit word so the sign comes for free.
                const auto v = static_cast<std::int32_t>((static_cast<std::uint32_t>(s[0]) << 8) |
                                                         (static_cast<std::uint32_t>(s[1]) << 16) |
                                                         (static_cast<std::uint32_t>(s[2]) << 24));
                out[i] = static_cast<float>(v / 2147483648.0);
            }
            break;
        case 32:
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint32_t raw = le32(p + 4 * i);
                if (f.tag == kFormatFloat) {
                    float v;
                    std::memcpy(&v, &raw, 4);
                    out[i] = sanitize(v);
                } else {
                    out[i] = static_cast<float>(static_cast<std::int32_t>(raw) / 2147483648.0);
                }
            }
            break;
        case 64:
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint64_t raw = static_cast<std::uint64_t>(le32(p + 8 * i)) |
                                          (static_cast<std::uint64_t>(le32(p + 8 * i + 4)) << 32);
                double v;
                std::memcpy(&v, &raw, 8);
                out[i] = sanitize(v);
            }
            break;
    }
}

// The average of each frame's channels, in double so 32 channels lose nothing.
void mixFrames(const float* in, std::size_t frames, std::size_t ch, float* out) {
    for (std::size_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (std::size_t c = 0; c < ch; ++c) sum += in[i * ch + c];
        out[i] = static_cast<float>(sum / static_cast<double>(ch));
    }
}

// Where a decode reads its bytes: memory, or a file read piece by piece.
class Source {
public:
    virtual ~Source() = default;
    virtual std::uint64_t size() const = 0;
    // Copies n bytes from `offset`; false when they cannot all be read.
    virtual bool read(std::uint64_t offset, std::uint8_t* out, std::size_t n) = 0;
};

class MemorySource final : public Source {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool read(std::uint64_t offset, std::uint8_t* out, std::size_t n) override {
        if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
        if (n > 0) std::memcpy(out, bytes_.data() + offset, n);
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// Small reads (chunk headers) come from a window kept in memory, so a file of many tiny
// chunks does not cost a system call per chunk; large reads go straight to the file.
class FileSource final : public Source {
public:
    explicit FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~FileSource() override { ::close(fd_); }
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, std::uint8_t* out, std::size_t n) override {
        if (offset > size_ || n > size_ - offset) return false;
        if (n >= kWindow) return readAt(offset, out, n);
        if (offset < windowStart_ || offset + n > windowStart_ + window_.size()) {
            window_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - offset)));
            if (!readAt(offset, window_.data(), window_.size())) {
                window_.clear();
                return false;
            }
            windowStart_ = offset;
        }
        std::memcpy(out, window_.data() + (offset - windowStart_), n);
        return true;
    }

private:
    static constexpr std::size_t kWindow = 64 * 1024;
    bool readAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) {
        while (n > 0) {
            const ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;  // an error, or the file shrank while we read
            out += got;
            offset += static_cast<std::uint64_t>(got);
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }
    int fd_;
    std::uint64_t size_;
    std::vector<std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
};

// What the header says, checked against the bytes there.
struct Header {
    Format format;
    std::uint64_t dataOffset = 0;
    std::size_t frames = 0;
    std::string warning;
};

const char* const kReadFailed = "read error";
const char* const kStopped = "stopped";

// Walks the chunks and checks the format; the samples are not read. Gives an error message,
// or nothing when `h` describes a usable recording.
std::optional<std::string> readHeader(Source& src, Header& h) {
    const std::uint64_t fileSize = src.size();
    std::uint8_t hdr[12];
    if (fileSize < 12) return "not a WAV file: " + std::to_string(fileSize) + " bytes is too short for a RIFF header";
    if (!src.read(0, hdr, 12)) return std::string(kReadFailed);
    if (!tagIs(hdr, "RIFF") || !tagIs(hdr + 8, "WAVE")) return std::string("not a WAV file: no RIFF WAVE header");
    // The RIFF size is often wrong in files written by streaming tools, so the chunks are
    // walked against the real file size; each chunk's own size is what gets checked.
    std::optional<Format> format;
    std::uint64_t dataSize = 0;
    bool haveData = false;
    std::uint64_t pos = 12;
    while (pos + 8 <= fileSize) {
        // Gigabytes of empty chunks take seconds to walk.
        if (Loop::stopRequested()) return std::string(kStopped);
        if (!src.read(pos, hdr, 8)) return std::string(kReadFailed);
        std::uint64_t size = le32(hdr + 4);
        const std::uint64_t body = pos + 8;
        // A recorder that was cut off, or a streaming writer that never came back to write the
        // size, leaves a data chunk of size 0 (or a placeholder larger than the file) with the
        // samples running to the end of the file: those are the recording.
        if (tagIs(hdr, "data") && !haveData && (size > fileSize - body || (size == 0 && body < fileSize))) {
            h.warning = "data chunk " +
                        (size == 0 ? std::string("size is 0") : "claims " + std::to_string(size) + " bytes") + " but " +
                        std::to_string(fileSize - body) +
                        " bytes follow (a cut-off or unfinished recording); decoded to the end of the file";
            size = fileSize - body;
        }
        if (size > fileSize - body) {
            const std::string id(reinterpret_cast<const char*>(hdr), 4);
            return "truncated file: chunk '" + escapeBytes(id) + "' claims " + std::to_string(size) +
                   " bytes but only " + std::to_string(fileSize - body) + " remain";
        }
        if (tagIs(hdr, "fmt ")) {
            if (format) return std::string("more than one fmt chunk");
            // Only the first 40 bytes mean anything to us; the size is still checked whole.
            std::uint8_t fmt[40] = {};
            if (!src.read(body, fmt, static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof fmt))))
                return std::string(kReadFailed);
            Format f;
            if (auto err = parseFormat(fmt, static_cast<std::uint32_t>(size), f)) return err;
            format = f;
        } else if (tagIs(hdr, "data")) {
            if (haveData) return std::string("more than one data chunk");
            haveData = true;
            h.dataOffset = body;
            dataSize = size;
        }
        // Chunks are padded to an even length; a missing pad byte at the very end is tolerated.
        pos = body + size + (size & 1);
    }
    if (!format) return std::string("no fmt chunk");
    if (!haveData) return std::string("no data chunk");
    h.format = *format;
    // A trailing partial frame is dropped. The size was checked against the file above.
    const std::uint64_t frames = dataSize / static_cast<std::uint64_t>(format->blockAlign);
    const auto rate = static_cast<std::uint64_t>(format->sampleRate);
    // Checked before anything is allocated for the samples.
    if (frames > static_cast<std::uint64_t>(kWavMaxSeconds) * rate)
        return "recording too long: " + std::to_string(frames / rate) + " s (at most " +
               std::to_string(kWavMaxSeconds) + " s are read)";
    h.frames = static_cast<std::size_t>(frames);
    return std::nullopt;
}

// Hands the samples to `sink` in order, as interleaved float frames, a block at a time,
// so that only one block of the file is in memory at once.
template <typename Sink>
bool readBlocks(Source& src, const Header& h, Sink&& sink) {
    constexpr std::size_t kBlockBytes = 256 * 1024;
    const auto align = static_cast<std::size_t>(h.format.blockAlign);
    const auto ch = static_cast<std::size_t>(h.format.channels);
    const std::size_t blockFrames = std::max<std::size_t>(1, kBlockBytes / align);
    std::vector<std::uint8_t> raw(std::min(blockFrames, h.frames) * align);
    std::vector<float> samples(std::min(blockFrames, h.frames) * ch);
    for (std::size_t done = 0; done < h.frames;) {
        // A long recording takes seconds: a stop signal ends the decode at the next block.
        if (Loop::stopRequested()) return false;
        const std::size_t n = std::min(blockFrames, h.frames - done);
        if (!src.read(h.dataOffset + static_cast<std::uint64_t>(done) * align, raw.data(), n * align)) return false;
        convert(h.format, raw.data(), n * ch, samples.data());
        sink(samples.data(), n);
        done += n;
    }
    return true;
}

// A decode that gave up: for a stop request, or for `message`.
WavResult failOrStopped(std::string message) {
    const bool stopped = Loop::stopRequested();
    WavResult r = fail(stopped ? std::string(kStopped) : std::move(message));
    r.stopped = stopped;
    return r;
}

WavResult decodeWhole(Source& src) {
    Header h;
    if (auto err = readHeader(src, h)) return failOrStopped(*err);
    WavResult r;
    r.audio.sampleRate = h.format.sampleRate;
    r.audio.channels = h.format.channels;
    r.audio.samples.reserve(h.frames * static_cast<std::size_t>(h.format.channels));
    const auto ch = static_cast<std::size_t>(h.format.channels);
    if (!readBlocks(src, h, [&](const float* s, std::size_t n) {
            r.audio.samples.insert(r.audio.samples.end(), s, s + n * ch);
        }))
        return failOrStopped(kReadFailed);
    r.warning = std::move(h.warning);
    return r;
}

// Each block is mixed down and resampled as it is read into r.audio.samples, and `emit`
// is handed them after each block (it may take them away): the whole recording is in
// memory at most as the mono 44.1 kHz result, and not at all when `emit` takes them.
template <typename Emit>
WavResult decodeMono44100To(Source& src, bool gather, Emit&& emit) {
    Header h;
    if (auto err = readHeader(src, h)) return failOrStopped(*err);
    WavResult r;
    r.audio.sampleRate = kWavStandardRate;
    r.audio.channels = 1;
    std::vector<float>& out = r.audio.samples;
    const auto rate = static_cast<std::uint64_t>(h.format.sampleRate);
    if (gather)
        out.reserve(static_cast<std::size_t>((h.frames * std::uint64_t{kWavStandardRate} * 2 + rate) / (rate * 2)));
    Resampler resampler(1, h.format.sampleRate, kWavStandardRate);
    std::vector<float> mono;
    const auto ch = static_cast<std::size_t>(h.format.channels);
    const bool read = readBlocks(src, h, [&](const float* s, std::size_t n) {
        mono.resize(n);
        mixFrames(s, n, ch, mono.data());
        resampler.push(mono.data(), n, out);
        emit(out);
    });
    if (!read) return failOrStopped(kReadFailed);
    resampler.finish(out);
    emit(out);
    r.warning = std::move(h.warning);
    return r;
}

WavResult decodeMono44100(Source& src) {
    return decodeMono44100To(src, true, [](std::vector<float>&) {});
}

template <typename Decode>
WavResult decodeFile(const std::filesystem::path& path, Decode&& decode) {
    // Streamed, and bounded by the header's checks (at most kWavMaxSeconds of audio), so
    // any size of file may be given.
    OpenFile file = OpenFile::forReading(path, kAnySize);
    if (!file.ok()) return fail(file.error());
    const std::uint64_t size = file.size();
    FileSource src(file.release(), size);
    WavResult r = decode(src);
    if (!r && !r.stopped) r.error = path.string() + ": " + r.error;
    if (!r.warning.empty()) r.warning = path.string() + ": " + r.warning;
    return r;
}

// The samples are allocated once the header has been checked; a recording that fits the
// limits but not the memory left is an error like any other, not an exception.
template <typename Decode>
WavResult withinMemory(Decode&& decode) {
    try {
        return decode();
    } catch (const std::bad_alloc&) {
        return fail("not enough memory to decode the recording");
    }
}

}  // namespace

WavResult decodeWav(std::span<const std::uint8_t> bytes) {
    MemorySource src(bytes);
    return withinMemory([&] { return decodeWhole(src); });
}

WavResult decodeWavMono44100(std::span<const std::uint8_t> bytes) {
    MemorySource src(bytes);
    return withinMemory([&] { return decodeMono44100(src); });
}

WavResult readWavFile(const std::filesystem::path& path) {
    return withinMemory([&] { return decodeFile(path, decodeWhole); });
}

WavResult readWavFileMono44100(const std::filesystem::path& path) {
    return withinMemory([&] { return decodeFile(path, decodeMono44100); });
}

WavResult streamWavFileMono44100(const std::filesystem::path& path,
                                 const std::function<void(std::span<const float>)>& sink) {
    return decodeFile(path, [&](Source& src) {
        return decodeMono44100To(src, false, [&](std::vector<float>& samples) {
            if (!samples.empty()) sink(samples);
            samples.clear();
        });
    });
}

WavAudio mixToMono(const WavAudio& audio) {
    if (audio.channels <= 1) return audio;
    WavAudio out;
    out.sampleRate = audio.sampleRate;
    out.channels = 1;
    out.samples.resize(audio.frameCount());
    mixFrames(audio.samples.data(), audio.frameCount(), static_cast<std::size_t>(audio.channels), out.samples.data());
    return out;
}

namespace {

constexpr int kZeroCrossings = 32;
constexpr int kTablePerCrossing = 512;
constexpr double kRolloff = 0.95;
constexpr double kKaiserBeta = 9.0;

double besselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

// Windowed sinc sampled at kTablePerCrossing points per zero crossing, from 0 to
// kZeroCrossings; symmetric, so only the right half is kept.
const std::vector<double>& kernelTable() {
    static const std::vector<double> table = [] {
        const int n = kZeroCrossings * kTablePerCrossing;
        std::vector<double> t(n + 2, 0.0);
        const double norm = besselI0(kKaiserBeta);
        for (int i = 0; i <= n; ++i) {
            const double x = static_cast<double>(i) / kTablePerCrossing;
            const double sinc = i == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
            const double r = x / kZeroCrossings;
            t[i] = sinc * besselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1 - r * r))) / norm;
        }
        return t;  // t[n + 1] stays 0 so interpolation at the edge never reads past the end
    }();
    return table;
}

}  // namespace

Resampler::Resampler(int channels, int fromRate, int toRate)
    : ch_(static_cast<std::size_t>(std::max(channels, 1))),
      fromRate_(fromRate),
      toRate_(toRate),
      step_(static_cast<double>(fromRate) / toRate),
      cutoff_(kRolloff * std::min(1.0, static_cast<double>(toRate) / fromRate)),
      halfWidth_(kZeroCrossings / cutoff_) {}

void Resampler::push(const float* frames, std::size_t count, std::vector<float>& out) {
    if (fromRate_ == toRate_) {
        out.insert(out.end(), frames, frames + count * ch_);
        received_ += static_cast<std::int64_t>(count);
        return;
    }
    // Frames no output ahead can reach any more are let go of, a block at a time.
    const auto keepFrom = std::max<std::int64_t>(
        0, static_cast<std::int64_t>(std::ceil(static_cast<double>(next_) * step_ - halfWidth_)));
    const auto drop = std::min(keepFrom - historyStart_, static_cast<std::int64_t>(history_.size() / ch_));
    if (drop > 0 && static_cast<std::size_t>(drop) * ch_ * 2 >= history_.size()) {
        history_.erase(history_.begin(),
                       history_.begin() + static_cast<std::ptrdiff_t>(drop * static_cast<std::int64_t>(ch_)));
        historyStart_ += drop;
    }
    history_.insert(history_.end(), frames, frames + count * ch_);
    received_ += static_cast<std::int64_t>(count);
    // An output is made once every input frame its kernel reaches has arrived.
    while (static_cast<std::int64_t>(std::floor(static_cast<double>(next_) * step_ + halfWidth_)) < received_)
        emit(out);
}

void Resampler::finish(std::vector<float>& out) {
    if (fromRate_ == toRate_) return;
    // round(frames * toRate / fromRate) in integers: the quotient of doubles can land a
    // hair below a half and lose the last frame.
    const auto total = (received_ * toRate_ * 2 + fromRate_) / (std::int64_t{fromRate_} * 2);
    while (next_ < total) emit(out);
}

void Resampler::emit(std::vector<float>& out) {
    const auto& table = kernelTable();
    const double t = static_cast<double>(next_) * step_;
    const auto first = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(t - halfWidth_)));
    const auto last = std::min<std::int64_t>(received_ - 1, static_cast<std::int64_t>(std::floor(t + halfWidth_)));
    acc_.assign(ch_, 0.0);
    for (std::int64_t k = first; k <= last; ++k) {
        const double pos = std::abs(t - static_cast<double>(k)) * cutoff_ * kTablePerCrossing;
        const auto idx = static_cast<std::size_t>(pos);
        if (idx >= table.size() - 1) continue;
        const double frac = pos - static_cast<double>(idx);
        const double w = table[idx] + frac * (table[idx + 1] - table[idx]);
        const float* frame = &history_[static_cast<std::size_t>(k - historyStart_) * ch_];
        for (std::size_t c = 0; c < ch_; ++c) acc_[c] += w * frame[c];
    }
    for (std::size_t c = 0; c < ch_; ++c) out.push_back(static_cast<float>(acc_[c] * cutoff_));
    ++next_;
}

WavAudio resample(const WavAudio& audio, int toRate) {
    if (toRate <= 0 || audio.sampleRate <= 0 || audio.sampleRate == toRate || audio.channels <= 0) return audio;
    WavAudio out;
    out.sampleRate = toRate;
    out.channels = audio.channels;
    Resampler r(audio.channels, audio.sampleRate, toRate);
    r.push(audio.samples.data(), audio.frameCount(), out.samples);
    r.finish(out.samples);
    return out;
}

std::vector<float> toMono44100(const WavAudio& audio) {
    return resample(mixToMono(audio), kWavStandardRate).samples;
}

}  // namespace rt

#include "runtime/media/WavDecoder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

namespace rt {
namespace {

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatFloat = 0x0003;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Every WAVE_FORMAT_EXTENSIBLE sub-format GUID ends with these 14 bytes; the first two
// hold the plain format tag.
constexpr std::array<std::uint8_t, 14> kGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                    0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool tagIs(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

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
    if (f.channels < 1 || f.channels > kWavMaxChannels)
        return "bad channel count " + std::to_string(f.channels);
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
float sanitize(double v) { return std::isfinite(v) ? static_cast<float>(std::clamp(v, -1.0, 1.0)) : 0.0f; }

void convert(const Format& f, const std::uint8_t* p, std::size_t count, float* out) {
    switch (f.bits) {
        case 8:
            for (std::size_t i = 0; i < count; ++i) out[i] = (static_cast<int>(p[i]) - 128) / 128.0f;
            break;
        case 16:
            for (std::size_t i = 0; i < count; ++i)
                out[i] = static_cast<std::int16_t>(le16(p + 2 * i)) / 32768.0f;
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
                const std::uint64_t raw =
                    static_cast<std::uint64_t>(le32(p + 8 * i)) | (static_cast<std::uint64_t>(le32(p + 8 * i + 4)) << 32);
                double v;
                std::memcpy(&v, &raw, 8);
                out[i] = sanitize(v);
            }
            break;
    }
}

}  // namespace

WavResult decodeWav(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* base = bytes.data();
    const std::size_t fileSize = bytes.size();
    if (fileSize < 12) return fail("not a WAV file: " + std::to_string(fileSize) + " bytes is too short for a RIFF header");
    if (!tagIs(base, "RIFF") || !tagIs(base + 8, "WAVE")) return fail("not a WAV file: no RIFF WAVE header");
    // The RIFF size is often wrong in files written by streaming tools, so the chunks are
    // walked against the real file size; each chunk's own size is what gets checked.
    std::optional<Format> format;
    std::size_t dataOffset = 0, dataSize = 0;
    bool haveData = false;
    std::string warning;
    std::size_t pos = 12;
    while (pos + 8 <= fileSize) {
        const std::uint8_t* hdr = base + pos;
        std::size_t size = le32(hdr + 4);
        const std::size_t body = pos + 8;
        // A recorder that was cut off, or a streaming writer that never came back to write the
        // size, leaves a data chunk of size 0 (or a placeholder larger than the file) with the
        // samples running to the end of the file: those are the recording.
        if (tagIs(hdr, "data") && !haveData && (size > fileSize - body || (size == 0 && body < fileSize))) {
            warning = "data chunk " +
                      (size == 0 ? std::string("size is 0") : "claims " + std::to_string(size) + " bytes") +
                      " but " + std::to_string(fileSize - body) +
                      " bytes follow (a cut-off or unfinished recording); decoded to the end of the file";
            size = fileSize - body;
        }
        if (size > fileSize - body) {
            std::string id(reinterpret_cast<const char*>(hdr), 4);
            return fail("truncated file: chunk '" + id + "' claims " + std::to_string(size) + " bytes but only " +
                        std::to_string(fileSize - body) + " remain");
        }
        if (tagIs(hdr, "fmt ")) {
            if (format) return fail("more than one fmt chunk");
            Format f;
            if (auto err = parseFormat(base + body, static_cast<std::uint32_t>(size), f)) return fail(*err);
            format = f;
        } else if (tagIs(hdr, "data")) {
            if (haveData) return fail("more than one data chunk");
            haveData = true;
            dataOffset = body;
            dataSize = size;
        }
        // Chunks are padded to an even length; a missing pad byte at the very end is tolerated.
        pos = body + size + (size & 1);
    }
    if (!format) return fail("no fmt chunk");
    if (!haveData) return fail("no data chunk");

    // A trailing partial frame is dropped. The size was checked against the file above.
    const std::size_t frames = dataSize / static_cast<std::size_t>(format->blockAlign);
    const auto rate = static_cast<std::size_t>(format->sampleRate);
    if (frames > static_cast<std::size_t>(kWavMaxSeconds) * rate)
        return fail("recording too long: " + std::to_string(frames / rate) + " s (at most " +
                    std::to_string(kWavMaxSeconds) + " s are read)");
    WavResult r;
    r.warning = std::move(warning);
    r.audio.sampleRate = format->sampleRate;
    r.audio.channels = format->channels;
    const std::size_t count = frames * static_cast<std::size_t>(format->channels);
    r.audio.samples.resize(count);
    convert(*format, base + dataOffset, count, r.audio.samples.data());
    return r;
}

WavResult readWavFile(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return fail("cannot read " + path.string() + ": " + ec.message());
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open " + path.string());
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::size_t>(in.gcount()) != bytes.size()) return fail("cannot read " + path.string());
    WavResult r = decodeWav(bytes);
    if (!r) r.error = path.string() + ": " + r.error;
    if (!r.warning.empty()) r.warning = path.string() + ": " + r.warning;
    return r;
}

WavAudio mixToMono(const WavAudio& audio) {
    if (audio.channels <= 1) return audio;
    WavAudio out;
    out.sampleRate = audio.sampleRate;
    out.channels = 1;
    const std::size_t frames = audio.frameCount();
    const auto ch = static_cast<std::size_t>(audio.channels);
    out.samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (std::size_t c = 0; c < ch; ++c) sum += audio.samples[i * ch + c];
        out.samples[i] = static_cast<float>(sum / static_cast<double>(ch));
    }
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

WavAudio resample(const WavAudio& audio, int toRate) {
    if (toRate <= 0 || audio.sampleRate <= 0 || audio.sampleRate == toRate || audio.channels <= 0) return audio;
    const auto& table = kernelTable();
    const double step = static_cast<double>(audio.sampleRate) / toRate;  // input samples per output sample
    // Below the lower of the two Nyquist frequencies, in cycles per input sample * 2.
    const double cutoff = kRolloff * std::min(1.0, 1.0 / step);
    const double halfWidth = kZeroCrossings / cutoff;  // kernel reach in input samples
    const auto ch = static_cast<std::size_t>(audio.channels);
    const auto inFrames = static_cast<std::int64_t>(audio.frameCount());
    // round(frames * toRate / fromRate) in integers: the quotient of doubles can land a
    // hair below a half and lose the last frame.
    const auto outFrames = static_cast<std::size_t>(
        (inFrames * toRate * 2 + audio.sampleRate) / (std::int64_t{audio.sampleRate} * 2));

    WavAudio out;
    out.sampleRate = toRate;
    out.channels = audio.channels;
    out.samples.assign(outFrames * ch, 0.0f);
    std::vector<double> acc(ch);
    for (std::size_t n = 0; n < outFrames; ++n) {
        const double t = static_cast<double>(n) * step;
        const auto first = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(t - halfWidth)));
        const auto last = std::min<std::int64_t>(inFrames - 1, static_cast<std::int64_t>(std::floor(t + halfWidth)));
        std::fill(acc.begin(), acc.end(), 0.0);
        for (std::int64_t k = first; k <= last; ++k) {
            const double pos = std::abs(t - static_cast<double>(k)) * cutoff * kTablePerCrossing;
            const auto idx = static_cast<std::size_t>(pos);
            if (idx >= table.size() - 1) continue;
            const double frac = pos - static_cast<double>(idx);
            const double w = table[idx] + frac * (table[idx + 1] - table[idx]);
            const float* frame = &audio.samples[static_cast<std::size_t>(k) * ch];
            for (std::size_t c = 0; c < ch; ++c) acc[c] += w * frame[c];
        }
        for (std::size_t c = 0; c < ch; ++c) out.samples[n * ch + c] = static_cast<float>(acc[c] * cutoff);
    }
    return out;
}

std::vector<float> toMono44100(const WavAudio& audio) {
    return resample(mixToMono(audio), kWavStandardRate).samples;
}

}  // namespace rt

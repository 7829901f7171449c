// RIFF WAVE decoding to float frames, and the two conversions the app's audio needs:
// mixing down to mono and resampling (to 44,100 Hz, the rate of capture and playback).
//
// Input is outside data: every size read from the file is checked against the bytes
// actually there before it is used, so a malformed or truncated file yields an error
// message and never a crash or an allocation sized by the file's claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace rt {

// Decoded audio: interleaved float frames in [-1, 1] at the file's own rate and channel count.
struct WavAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;  // frameCount() * channels values, interleaved

    std::size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double durationSeconds() const { return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0; }
};

// The outcome of a decode: audio, or a message saying what is wrong with the input.
struct WavResult {
    WavAudio audio;
    std::string error;    // empty on success
    std::string warning;  // on success, what was taken on trust (a cut-off recording); else empty
    bool stopped = false;  // the decode was given up for a stop request (Loop::requestStop)

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

inline constexpr int kWavStandardRate = 44100;

// Largest channel count accepted; more is taken as a corrupt header.
inline constexpr int kWavMaxChannels = 32;
// Sample rates a recording can have; others are refused (a claimed 1 Hz would make the
// conversion to 44.1 kHz allocate and compute 44,100 samples per stored one).
inline constexpr int kWavMinSampleRate = 4'000;
inline constexpr int kWavMaxSampleRate = 384'000;
// Longest recording decoded, in seconds; longer files are refused rather than allocated.
inline constexpr int kWavMaxSeconds = 3600;

// Decodes PCM 8-bit unsigned; 16-, 24- and 32-bit signed integer; 32- and 64-bit IEEE
// float; plain or WAVE_FORMAT_EXTENSIBLE headers; any channel count up to kWavMaxChannels.
// Unknown chunks are skipped (with their odd-size padding). Non-finite float samples
// become 0 so they cannot poison later analysis. A data chunk whose size is 0 with bytes
// after it, or whose size runs past the end of the file (a recorder cut off, a streaming
// writer that never wrote the size), is decoded up to the end of the file, with a warning.
// The file is read as a stream: the header is checked before any sample is read, and
// the samples are read a block at a time.
WavResult decodeWav(std::span<const std::uint8_t> bytes);
// Reads and decodes a file; an unreadable file, or one that is not a regular file (a pipe
// never blocks the open), gives an error naming the path. A stop request (a signal) gives
// up the decode between two blocks, with `stopped` set.
WavResult readWavFile(const std::filesystem::path& path);
// As toMono44100(decodeWav(...).audio), but each block is mixed down and resampled as it
// is read, so memory holds the mono 44.1 kHz result and one block, whatever the file's
// channels, sample size and rate. The result's audio is mono at kWavStandardRate.
WavResult decodeWavMono44100(std::span<const std::uint8_t> bytes);
WavResult readWavFileMono44100(const std::filesystem::path& path);
// As readWavFileMono44100, but the samples go to `sink` in pieces as they are decoded and
// are not kept, so memory holds one block whatever the recording's length. The result
// holds no samples, only the error or the warning; after an error part-way, the sink has
// had the samples before it.
WavResult streamWavFileMono44100(const std::filesystem::path& path,
                                 const std::function<void(std::span<const float>)>& sink);

// Averages the channels of each frame. Mono input is returned as is.
WavAudio mixToMono(const WavAudio& audio);

// Band-limited resampling of every channel with a Kaiser-windowed sinc kernel (32 zero
// crossings each side, cut-off at 0.95 of the lower Nyquist frequency, beta 9), read from
// a finely sampled kernel table with linear interpolation between table points. Equal
// rates return the input unchanged. The output has round(frames * toRate / fromRate) frames.
WavAudio resample(const WavAudio& audio, int toRate);

// The same resampling fed a piece at a time: push() appends the output frames that the
// input so far settles, finish() the rest. The output equals resample()'s for the whole
// input; the input is kept only as far back as the kernel reaches.
class Resampler {
public:
    Resampler(int channels, int fromRate, int toRate);
    void push(const float* frames, std::size_t count, std::vector<float>& out);
    void finish(std::vector<float>& out);

private:
    void emit(std::vector<float>& out);

    std::size_t ch_;
    int fromRate_, toRate_;
    double step_;       // input frames per output frame
    double cutoff_;     // of the lower Nyquist frequency, in cycles per input frame * 2
    double halfWidth_;  // kernel reach in input frames
    std::vector<float> history_;
    std::int64_t historyStart_ = 0;  // input frame number of history_[0]
    std::int64_t received_ = 0;
    std::int64_t next_ = 0;  // the next output frame
    std::vector<double> acc_;
};

// What the microphone and the analysis want: mono at 44,100 Hz.
std::vector<float> toMono44100(const WavAudio& audio);

}  // namespace rt

// A sound decoded once at 44.1 kHz and kept in the channels it has (a mono recording is
// held once and plays the same on both sides). MP3 files load from the application folder
// off the frame path: on the real clock in a background thread, on the virtual clock at the
// loop's next turn, so tests stay deterministic. Sounds loaded from the same file while one
// of them lives share its samples. The outcome is an event, never an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/audio/SoundChannel.hpp"
#include "runtime/core/EventDispatcher.hpp"

namespace rt {

// Decoded samples, interleaved, one or two channels.
struct SoundSamples {
    int channels = 2;
    std::vector<float> samples;
    std::size_t frames() const { return samples.size() / std::size_t(channels); }
};

// A sound's samples read as interleaved stereo, whichever channel count they are kept in:
// `[2 * i]` is frame i's left value and `[2 * i + 1]` its right one.
class StereoFrames {
public:
    StereoFrames() = default;
    explicit StereoFrames(const SoundSamples* s) : s_(s && !s->samples.empty() ? s : nullptr) {}
    float operator[](std::size_t k) const {
        return s_->channels == 1 ? s_->samples[k >> 1] : s_->samples[(k >> 1) * 2 + (k & 1)];
    }
    std::size_t size() const { return s_ ? s_->frames() * 2 : 0; }
    bool empty() const { return size() == 0; }
    // Writes frames [start, start + n) as interleaved stereo to `out`; the caller keeps
    // them within size() / 2.
    void copy(std::size_t start, std::size_t n, float* out) const;

private:
    const SoundSamples* s_ = nullptr;
};

class Sound : public EventDispatcher, public std::enable_shared_from_this<Sound> {
public:
    static constexpr const char* COMPLETE = "complete";
    // A DataEvent whose data is the message (std::string).
    static constexpr const char* IO_ERROR = "ioError";

    // `url` is a path relative to the application folder, or absolute.
    static std::shared_ptr<Sound> load(const std::string& url);
    // A sound made from frames already decoded (interleaved left, right).
    static std::shared_ptr<Sound> fromFrames(std::vector<float> stereo);
    // A sound from a WAV file in memory (embedded resources such as the metronome's
    // clicks): mono is copied to both sides, other rates are resampled to 44.1 kHz.
    // Null, with the reason in `error`, when the bytes are not a WAV file it can read.
    static std::shared_ptr<Sound> fromWav(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

    bool isLoading() const { return loading_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& url() const { return url_; }

    std::size_t frameCount() const { return samples_ ? samples_->frames() : 0; }
    // Length in milliseconds (0 until loaded).
    double length() const;
    StereoFrames frames() const { return StereoFrames(samples_.get()); }
    // 1 for a mono recording, 2 otherwise.
    int channels() const { return samples_ ? samples_->channels : 2; }
    // The decoded samples (null until loaded), shared with other sounds of the same file.
    const std::shared_ptr<const SoundSamples>& samples() const { return samples_; }

    // Appends to `target` up to `frames` stereo frames from `startFrame` and returns how
    // many it appended. Asking for more than the sound holds is fine: only what exists is
    // copied, and nothing is reserved for the rest.
    std::size_t extract(std::vector<float>& target, double frames, double startFrame = 0) const;

    // Plays from `startMs`, `loops` passes in a row (fewer than 1 plays once) without a gap
    // between them. A sound still loading plays as its frames arrive. Returns no channel
    // when the output has none free.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 1);

    // MP3 files larger than this are not read (the app's note recordings are 36 KB; this
    // is about a quarter of an hour at 128 kbit/s).
    static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{16} << 20;
    // Decodes an MP3 file to 44.1-kHz stereo float frames, or gives the reason it could not
    // (one that is not a regular file is refused without blocking on it).
    static bool decodeMp3File(const std::string& path, std::vector<float>& frames, std::string& error);
    // The same in the file's own channels (mono or stereo), the samples exactly as long as
    // the recording.
    static bool decodeMp3File(const std::string& path, SoundSamples& out, std::string& error);

private:
    Sound() = default;
    void finishLoad(std::shared_ptr<const SoundSamples> samples, std::string error);

    std::string url_;
    std::shared_ptr<const SoundSamples> samples_;
    std::string error_;
    bool loading_ = false;
};

}  // namespace rt

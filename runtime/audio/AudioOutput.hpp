// The one audio output of the app: a mixer on the main thread feeding either the SDL
// playback device (stereo float32, 44.1 kHz, through a lock-free ring) or a sink that
// consumes at the loop clock's rate. On the virtual clock the sink consumes exactly 44.1
// frames per millisecond of loop time and, unless told not to, keeps everything it played,
// so a test can read back what the app sounded. A recording goes to a file as it plays.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/AudioRing.hpp"
#include "runtime/audio/Mixer.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/media/WavWriter.hpp"

namespace rt {

// The system's audio session category. Phones switch it before playback; the desktop
// only remembers it.
enum class AudioPlaybackMode { Ambient, Media, Voice };

class AudioOutput {
public:
    static constexpr int kRate = 44100;
    // How often the loop tops the output up, and how far ahead of the device it mixes.
    static constexpr double kPumpIntervalMs = 10;
    static constexpr std::size_t kDeviceLeadFrames = 2048;

    enum class Sink { None, Virtual, Paced, Device };

    static AudioOutput& instance();

    // Starts a channel on the mixer; false when no channel is free.
    bool start(const std::shared_ptr<SoundChannel>& channel);
    Mixer& mixer() { return mixer_; }

    // Which sink is in use: chosen at the first play (virtual on the virtual clock, the
    // device on the real clock, a clock-paced sink when no device opens, which says so in
    // one line on stderr).
    Sink sink() const { return sink_; }
    // Frames the sink or device has consumed so far.
    std::int64_t playedFrames() const { return mixer_.playedFrames(); }
    // Whether the virtual sink keeps what it plays for played(): a test aid, on until the
    // app turns it off (a long run would hold every block it ever played).
    bool keepPlayed = true;
    // Everything the virtual sink played, interleaved stereo, in order.
    const std::vector<float>& played() const { return record_; }
    void clearPlayed() { record_.clear(); }

    // Writes what any sink plays from now on to a WAV file (44.1 kHz stereo float), block
    // by block as it plays. Returns an error message, or an empty string once the file is
    // open.
    std::string recordTo(const std::filesystem::path& path);
    // Completes and closes the recording. Returns the first error it met (a failed write,
    // a full disk), or an empty string; harmless when nothing is recorded.
    std::string finishRecording() { return recording_.close(); }
    bool isRecording() const { return recording_.isOpen(); }
    // Device callbacks that found the ring short while something was playing.
    std::uint64_t underruns() const;

    // Stops everything without end events, closes the device and forgets what was played;
    // a recording is closed and played sound is kept again.
    void reset();

    void setAudioPlaybackMode(AudioPlaybackMode mode) { mode_ = mode; }
    AudioPlaybackMode audioPlaybackMode() const { return mode_; }

    ~AudioOutput();

private:
    AudioOutput() = default;
    struct Device;
    void ensureRunning();
    void pump();
    void stopPump();
    void restart();
    void consumed(const float* block, std::size_t frames);
    bool openDevice();
    void closeDevice();

    Mixer mixer_;
    Sink sink_ = Sink::None;
    TimerId pumpTimer_ = 0;
    bool running_ = false;
    std::int64_t anchorUs_ = 0;       // loop time when the paced sink (re)started
    std::int64_t anchorFrames_ = 0;   // frames consumed by then
    std::vector<float> block_;
    std::vector<float> record_;
    WavStreamWriter recording_;
    std::unique_ptr<Device> device_;
    std::string deviceError_;  // why the device did not open
    AudioPlaybackMode mode_ = AudioPlaybackMode::Ambient;
};

}  // namespace rt

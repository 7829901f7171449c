// The default microphone: mono 32-bit float blocks at 44,100 Hz, delivered on the loop as
// mic::SampleDataEvent "sampleData" while anyone listens for them.
//
// The source is the capture device (SDL), a WAV file or a generator callback. File and
// generated samples are paced by the loop's clock: a block of N samples is delivered once
// N / 44,100 s of loop time have passed since the previous one, so on the virtual clock a
// test hears exactly 44,100 samples per second of loop time, as fast as the CPU allows.
// The device's callback thread only fills a lock-free ring; the loop drains it into blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventDispatcher.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/mic/CaptureRing.hpp"
#include "runtime/mic/SampleDataEvent.hpp"

namespace rt {

class Microphone : public EventDispatcher, public std::enable_shared_from_this<Microphone> {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kDefaultBlockSize = 2048;
    static constexpr int kMaxBlockSize = 4096;

    // Fills `out` with `n` samples; `firstSample` counts the samples generated before them.
    using Generator = std::function<void(float* out, std::size_t n, std::int64_t firstSample)>;

    // Which source the next getMicrophone() opens. A choice made while a microphone is
    // open applies after resetAll().
    static void useDevice();
    static void useGenerator(Generator generator);
    // Decodes the file now (any common WAV format, converted to 44.1 kHz mono); returns an
    // error message, or an empty string when the file is usable. After the file's end the
    // microphone hears silence, or the file again when `loop` is set.
    static std::string useFile(const std::filesystem::path& path, bool loop = false);
    // No microphone at all: getMicrophone() gives none, as on a device without one.
    static void useNone();
    // Reads "--mic-file FILE" (or "--mic-file=FILE") and "--no-mic"; returns an error
    // message for a missing argument or an unreadable file, else an empty string.
    static std::string applyCommandLine(int argc, const char* const* argv);

    // Whether a microphone can be opened with the current source choice.
    static bool isSupported();
    // The default microphone, opened on first use and kept; none when it cannot be opened
    // (lastError() says why). Each call without one open tries again.
    static std::shared_ptr<Microphone> getMicrophone();
    // Why the last getMicrophone() gave none, in one line for the user: kNoneFound, or the
    // system's reason.
    static const std::string& lastError();
    static constexpr const char* kNoneFound = "No microphone found";
    // Closes the open microphone and returns to the device source (tests' set-up).
    static void resetAll();

    ~Microphone() override;

    // Capture rate in kHz as the platform names it: 44 stands for 44,100 Hz, the only rate
    // this platform captures at (the device is converted to it); other values are ignored.
    void setRate(double kHz);
    int rate() const { return 44; }
    // Kept for the platform's activity notices; blocks arrive in silence regardless.
    void setSilenceLevel(double level, int timeoutMs = -1);
    double silenceLevel() const { return silenceLevel_; }
    int silenceTimeout() const { return silenceTimeoutMs_; }

    // Samples per block, 1 to kMaxBlockSize (values outside are clamped); takes effect with
    // the next block.
    void setBlockSize(int samples);
    int blockSize() const { return blockSize_; }

    // True while blocks are being delivered (someone listens for "sampleData").
    bool capturing() const;
    // Samples delivered since the microphone was opened.
    std::int64_t position() const { return position_; }
    // "device: <name>", "file: <path>" or "generated".
    const std::string& name() const { return name_; }
    // Samples the device produced that the loop could not take in time.
    std::uint64_t droppedSamples() const { return ring_ ? ring_->dropped() : 0; }

    // Capture starts with the first "sampleData" listener and pauses once none is left
    // (noticed at the next block); a paced source resumes where it paused.
    ListenerId addEventListener(const std::string& type, Listener fn, int priority = 0);
    ListenerId addEventListener(const std::string& type, Listener fn, int priority, std::weak_ptr<void> owner);

private:
    Microphone() = default;

    void ensureRunning();
    void pacedTick();
    void deviceTick();
    void schedulePaced();
    void deliver(std::vector<float> block);
    bool listened() const { return hasEventListener(mic::SampleDataEvent::SAMPLE_DATA); }

    Generator generator_;  // set for paced sources
    std::string name_;
    int blockSize_ = kDefaultBlockSize;
    double silenceLevel_ = 10;
    int silenceTimeoutMs_ = -1;
    std::int64_t position_ = 0;

    bool running_ = false;
    TimerId timer_ = 0;
    std::int64_t segmentStartUs_ = 0;  // loop time when paced capture last (re)started
    std::int64_t segmentSamples_ = 0;  // samples delivered since then

    std::uint32_t device_ = 0;  // SDL_AudioDeviceID
    std::unique_ptr<CaptureRing> ring_;
};

}  // namespace rt

#include "runtime/mic/Microphone.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/media/WavDecoder.hpp"

namespace rt {
namespace {

enum class SourceKind { Device, Paced, None };

struct SourceChoice {
    SourceKind kind = SourceKind::Device;
    Microphone::Generator generator;
    std::string name;
};

SourceChoice& choice() {
    static SourceChoice c;
    return c;
}
std::shared_ptr<Microphone>& openMic() {
    static std::shared_ptr<Microphone> m;
    return m;
}
std::string& errorText() {
    static std::string e;
    return e;
}

// About 1.5 s of capture: room for the loop to fall behind for a while without loss.
constexpr std::size_t kRingCapacity = 1 << 16;
// How often the loop drains the device ring; well under one 2048-sample block (46 ms).
constexpr double kDeviceDrainMs = 10;

// SDL's last error as one line for the screen, or a plain statement when it gave none.
std::string systemReason() {
    std::string e = SDL_GetError();
    e = e.substr(0, e.find_first_of("\r\n"));
    return e.empty() ? "The microphone cannot be opened" : e;
}

void SDLCALL captureCallback(void* userdata, Uint8* stream, int len) {
    auto* ring = static_cast<CaptureRing*>(userdata);
    ring->write(reinterpret_cast<const float*>(stream), static_cast<std::size_t>(len) / sizeof(float));
}

}  // namespace

void Microphone::useDevice() { choice() = SourceChoice{}; }

void Microphone::useGenerator(Generator generator) {
    choice() = SourceChoice{SourceKind::Paced, std::move(generator), "generated"};
}

void Microphone::useNone() { choice() = SourceChoice{SourceKind::None, {}, {}}; }

std::string Microphone::useFile(const std::filesystem::path& path, bool loop) {
    // Mixed down and resampled as it is read: memory holds the mono 44.1 kHz samples only.
    WavResult r = readWavFileMono44100(path);
    if (!r) return "microphone file: " + r.error;
    if (!r.warning.empty()) std::fprintf(stderr, "microphone file: %s\n", r.warning.c_str());
    auto samples = std::make_shared<const std::vector<float>>(std::move(r.audio.samples));
    if (samples->empty()) return "microphone file: " + path.string() + " holds no samples";
    choice() = SourceChoice{SourceKind::Paced,
                            [samples, loop](float* out, std::size_t n, std::int64_t first) {
                                const auto size = static_cast<std::int64_t>(samples->size());
                                for (std::size_t i = 0; i < n; ++i) {
                                    std::int64_t at = first + static_cast<std::int64_t>(i);
                                    if (loop) at %= size;
                                    out[i] = at < size ? (*samples)[static_cast<std::size_t>(at)] : 0.0f;
                                }
                            },
                            "file: " + path.string()};
    return {};
}

std::string Microphone::applyCommandLine(int argc, const char* const* argv) {
    static constexpr std::string_view kFile = "--mic-file";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--no-mic") {
            useNone();
        } else if (arg == kFile) {
            if (i + 1 >= argc) return "--mic-file needs a WAV file";
            if (auto err = useFile(argv[++i]); !err.empty()) return err;
        } else if (arg.starts_with(kFile) && arg.size() > kFile.size() && arg[kFile.size()] == '=') {
            if (auto err = useFile(std::string(arg.substr(kFile.size() + 1))); !err.empty()) return err;
        }
    }
    return {};
}

bool Microphone::isSupported() {
    switch (choice().kind) {
        case SourceKind::None: return false;
        case SourceKind::Paced: return true;
        case SourceKind::Device: break;
    }
    if (openMic()) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    const bool any = SDL_GetNumAudioDevices(1) > 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return any;
}

const std::string& Microphone::lastError() { return errorText(); }

std::shared_ptr<Microphone> Microphone::getMicrophone() {
    if (auto& m = openMic()) return m;
    const SourceChoice& c = choice();
    if (c.kind == SourceKind::None) {
        errorText() = kNoneFound;
        return nullptr;
    }
    std::shared_ptr<Microphone> mic(new Microphone());
    if (c.kind == SourceKind::Paced) {
        mic->generator_ = c.generator;
        mic->name_ = c.name;
    } else {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            errorText() = systemReason();
            return nullptr;
        }
        mic->ring_ = std::make_unique<CaptureRing>(kRingCapacity);
        // Exactly 44.1 kHz mono float, no changes allowed: SDL converts from whatever the
        // hardware runs at. Reading a 48 kHz device as 44.1 kHz would put every pitch
        // 147 cents sharp.
        SDL_AudioSpec want{}, have{};
        want.freq = kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = captureCallback;
        want.userdata = mic->ring_.get();
        const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
        if (dev == 0) {
            // The system's reason, unless it is that there is nothing to open.
            errorText() = SDL_GetNumAudioDevices(1) > 0 ? systemReason() : std::string(kNoneFound);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        mic->device_ = dev;
        const char* devName = SDL_GetAudioDeviceName(0, 1);
        mic->name_ = std::string("device: ") + (devName ? devName : "default");
    }
    errorText().clear();
    openMic() = mic;
    return mic;
}

void Microphone::resetAll() {
    openMic().reset();
    useDevice();
    errorText().clear();
}

Microphone::~Microphone() {
    if (timer_) Loop::main().cancel(timer_);
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void Microphone::setRate(double kHz) {
    // Only the 44 kHz setting exists here; a request for another rate keeps it.
    (void)kHz;
}

void Microphone::setSilenceLevel(double level, int timeoutMs) {
    silenceLevel_ = std::clamp(level, 0.0, 100.0);
    silenceTimeoutMs_ = timeoutMs;
}

void Microphone::setBlockSize(int samples) { blockSize_ = std::clamp(samples, 1, kMaxBlockSize); }

bool Microphone::capturing() const { return running_ && Loop::main().isPending(timer_); }

ListenerId Microphone::addEventListener(const std::string& type, Listener fn, int priority) {
    const ListenerId id = EventDispatcher::addEventListener(type, std::move(fn), priority);
    if (type == mic::SampleDataEvent::SAMPLE_DATA) ensureRunning();
    return id;
}

ListenerId Microphone::addEventListener(const std::string& type, Listener fn, int priority,
                                        std::weak_ptr<void> owner) {
    const ListenerId id = EventDispatcher::addEventListener(type, std::move(fn), priority, std::move(owner));
    if (type == mic::SampleDataEvent::SAMPLE_DATA) ensureRunning();
    return id;
}

void Microphone::ensureRunning() {
    // A loop reset (between tests) drops timers without telling their owners.
    if (capturing()) return;
    running_ = true;
    Loop& loop = Loop::main();
    if (generator_) {
        segmentStartUs_ = loop.nowUs();
        segmentSamples_ = 0;
        schedulePaced();
        return;
    }
    ring_->clear();  // what arrived while paused is stale
    SDL_PauseAudioDevice(device_, 0);
    std::weak_ptr<Microphone> self = weak_from_this();
    timer_ = loop.setInterval(kDeviceDrainMs, [self] {
        if (auto m = self.lock()) m->deviceTick();
    });
}

void Microphone::schedulePaced() {
    // The block ending at sample S of this segment is due when S samples' worth of loop
    // time has passed; rounding up never delivers a sample before its time.
    const std::int64_t end = segmentSamples_ + blockSize_;
    const std::int64_t dueUs = segmentStartUs_ + (end * 1'000'000 + kSampleRate - 1) / kSampleRate;
    std::weak_ptr<Microphone> self = weak_from_this();
    timer_ = Loop::main().setTimerAtUs(dueUs, [self] {
        if (auto m = self.lock()) m->pacedTick();
    });
}

void Microphone::pacedTick() {
    timer_ = 0;
    if (!listened()) {
        running_ = false;
        return;
    }
    const auto n = static_cast<std::size_t>(blockSize_);
    std::vector<float> block(n);
    generator_(block.data(), n, position_);
    segmentSamples_ += blockSize_;
    schedulePaced();  // before delivering, so a listener may cancel capture from inside
    deliver(std::move(block));
}

void Microphone::deviceTick() {
    if (!listened()) {
        Loop::main().cancel(timer_);
        timer_ = 0;
        running_ = false;
        SDL_PauseAudioDevice(device_, 1);
        return;
    }
    const auto n = static_cast<std::size_t>(blockSize_);
    while (ring_->available() >= n && listened()) {
        std::vector<float> block(n);
        ring_->read(block.data(), n);
        deliver(std::move(block));
    }
}

void Microphone::deliver(std::vector<float> block) {
    auto keep = shared_from_this();  // a listener may drop the last other reference
    const std::int64_t first = position_;
    position_ += static_cast<std::int64_t>(block.size());
    mic::SampleDataEvent e(std::move(block), first);
    dispatchEvent(e);
}

}  // namespace rt

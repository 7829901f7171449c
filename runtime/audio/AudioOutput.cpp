/*
 * Carries mixed sound from the mixer to whatever consumes it, driven by a repeating timer on the
 * main loop. start() makes sure that a sink is chosen and the timer runs, then adds the channel.
 * Each pump() mixes blocks, passes them on and reports the play position, which lets the mixer end
 * finished channels. With a device, its thread drains the ring and the ring's read count gives the
 * position; otherwise elapsed loop time does. The timer stops once no channel is active, while the
 * sink stays chosen for the next start().
 */
#include "runtime/audio/AudioOutput.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace rt {

struct AudioOutput::Device {
    SDL_AudioDeviceID id = 0;
    AudioRing ring{8192};
    std::atomic<bool> active{false};
    std::atomic<std::uint64_t> underruns{0};
    std::int64_t base = 0;  // mixer frame index when the device opened

    // SDL calls this on its own thread, so it keeps to the ring's consumer side and the atomics. A
    // 4096-byte buffer holds 4096 / 8 = 512 stereo frames; those the ring cannot supply are filled
    // with silence.
    static void callback(void* user, Uint8* stream, int len) {
        auto* d = static_cast<Device*>(user);
        auto* out = reinterpret_cast<float*>(stream);
        std::size_t frames = static_cast<std::size_t>(len) / (2 * sizeof(float));
        std::size_t n = d->ring.read(out, frames);
        if (n < frames) {
            std::fill(out + n * 2, out + frames * 2, 0.0f);
            if (d->active.load(std::memory_order_relaxed)) d->underruns.fetch_add(1, std::memory_order_relaxed);
        }
    }
};

AudioOutput& AudioOutput::instance() {
    Loop::main();  // constructed first, so it outlives the output
    static AudioOutput out;
    return out;
}

AudioOutput::~AudioOutput() { closeDevice(); }

std::uint64_t AudioOutput::underruns() const { return device_ ? device_->underruns.load() : 0; }

bool AudioOutput::start(const std::shared_ptr<SoundChannel>& channel) {
    // Must come before add(): a restart in here clears the mixer and would drop the new channel.
    ensureRunning();
    return mixer_.add(channel);
}

void AudioOutput::ensureRunning() {
    Loop& loop = Loop::main();
    // A loop reset (a new test, a restart) drops our timer: start over from silence.
    if (running_ && !loop.isPending(pumpTimer_)) restart();
    // On the real clock a Paced sink stays Paced, so a device that failed to open is not tried
    // again until restart() sets the sink to None.
    Sink wanted = loop.isVirtual() ? Sink::Virtual : (sink_ == Sink::Paced ? Sink::Paced : Sink::Device);
    if (sink_ != Sink::None && sink_ != wanted) restart();
    if (running_) return;
    if (sink_ == Sink::None) {
        sink_ = wanted;
        if (sink_ == Sink::Device && !openDevice()) {
            // Playing on into a sink that only keeps time: the app goes on, but whoever runs
            // it should know why nothing sounds.
            std::fprintf(stderr, "audio: no output device (%s); playing silently\n", deviceError_.c_str());
            sink_ = Sink::Paced;
        }
    }
    // Fresh anchors keep idle time from counting as due: after 5 silent seconds the sink would
    // otherwise owe 220500 frames at once.
    anchorUs_ = loop.nowUs();
    anchorFrames_ = mixer_.playedFrames();
    pumpTimer_ = loop.setInterval(kPumpIntervalMs, [this] { pump(); });
    running_ = true;
}

void AudioOutput::pump() {
    constexpr std::size_t kChunk = 4096;
    if (block_.size() < kChunk * 2) block_.resize(kChunk * 2);
    if (sink_ == Sink::Device) {
        Device& d = *device_;
        std::size_t queued = d.ring.available();
        // Fills up to 2048 + 512 = 2560 frames, about 58 ms. The callback may read meanwhile, so
        // `queued` can only overstate what is waiting and the write always fits.
        while (queued < kDeviceLeadFrames + 512) {
            std::size_t n = std::min({kChunk, d.ring.space(), kDeviceLeadFrames + 512 - queued});
            if (n == 0) break;
            mixer_.mix(block_.data(), n);
            // Two channels at 0.8 add up to 1.6, which is cut to 1.0 here. A recording made from
            // the device gets these limited values too.
            for (std::size_t i = 0; i < n * 2; ++i) block_[i] = std::clamp(block_[i], -1.0f, 1.0f);
            d.ring.write(block_.data(), n);
            consumed(block_.data(), n);
            queued += n;
        }
        // Only a ring that was filled for something playing can run short.
        d.active = mixer_.activeChannels() > 0;
        // The ring counts from zero for each device, so `base` shifts its count to mixer frames:
        // opened at 88200 with 1000 read gives 89200.
        mixer_.setPlayedFrames(d.base + static_cast<std::int64_t>(d.ring.framesRead()));
    } else {
        std::int64_t elapsedUs = Loop::main().nowUs() - anchorUs_;
        // 10 ms gives 10000 * 44100 / 1000000 = 441 frames. Counting from the anchor, not from the
        // last tick, keeps the rounding from adding up.
        std::int64_t due = anchorFrames_ + elapsedUs * kRate / 1000000;
        std::int64_t played = mixer_.playedFrames();
        while (played < due) {
            std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(kChunk, due - played));
            mixer_.mix(block_.data(), n);
            consumed(block_.data(), n);
            played += static_cast<std::int64_t>(n);
            mixer_.setPlayedFrames(played);
        }
    }
    if (mixer_.activeChannels() == 0) stopPump();
}

void AudioOutput::consumed(const float* block, std::size_t frames) {
    if (keepPlayed && sink_ == Sink::Virtual) record_.insert(record_.end(), block, block + frames * 2);
    recording_.write(block, frames * 2);
}

std::string AudioOutput::recordTo(const std::filesystem::path& path) { return recording_.open(path, 2, kRate); }

void AudioOutput::stopPump() {
    if (pumpTimer_) Loop::main().cancel(pumpTimer_);
    pumpTimer_ = 0;
    running_ = false;
    if (device_) device_->active = false;
}

void AudioOutput::restart() {
    stopPump();
    mixer_.clear();
    std::vector<float>().swap(record_);  // gives the memory back, as clear() would not
    closeDevice();
    sink_ = Sink::None;
}

void AudioOutput::reset() {
    restart();
    recording_.close();
    keepPlayed = true;
}

bool AudioOutput::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        deviceError_ = SDL_GetError();
        return false;
    }
    auto d = std::make_unique<Device>();
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &Device::callback;
    want.userdata = d.get();
    SDL_AudioSpec have{};
    d->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (d->id == 0) {
        deviceError_ = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device opens paused, so the base and `device_` are in place before the first callback.
    d->base = mixer_.mixedFrames();
    device_ = std::move(d);
    SDL_PauseAudioDevice(device_->id, 0);
    return true;
}

void AudioOutput::closeDevice() {
    if (!device_) return;
    // Closing comes before the reset because the callback holds a plain pointer to the Device.
    SDL_CloseAudioDevice(device_->id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_.reset();
}

}  // namespace rt

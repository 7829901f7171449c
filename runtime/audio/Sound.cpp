/*
 * Loads, decodes and plays sounds held in memory as 44.1 kHz float samples. load() returns at once
 * and the outcome arrives later on the main loop: a background thread decodes on the real clock, a
 * loop timer on the virtual one, and finishLoad() stores the samples and dispatches the event.
 * Sounds from the same path share samples for as long as one of them lives. play() wraps the sound
 * in a voice that reads those samples block by block, and it may be called before loading is done,
 * in which case the voice gives silence until then.
 */
#include "runtime/audio/Sound.hpp"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "runtime/audio/AudioOutput.hpp"
#include "runtime/core/Escape.hpp"
#include "runtime/core/Files.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/media/WavDecoder.hpp"
#ifdef TUNER_HAVE_STORAGE
#include "runtime/storage/Folders.hpp"
#endif

namespace rt {

namespace {

// An absolute path is taken as it is; a relative one is joined to the app's folder. In the build
// without storage that is TUNER_APP_DIR, or the current directory when the variable is unset or
// empty.
std::filesystem::path resolve(const std::string& url) {
    std::filesystem::path p(url);
    if (p.is_absolute()) return p;
#ifdef TUNER_HAVE_STORAGE
    return Folders::appDir() / p;
#else
    const char* dir = std::getenv("TUNER_APP_DIR");
    return (dir && *dir ? std::filesystem::path(dir) : std::filesystem::current_path()) / p;
#endif
}

// One background thread decodes sounds in turn; joined when the program ends.
class Decoder {
public:
    static Decoder& instance() {
        Loop::main();  // outlives the decoder
        static Decoder d;
        return d;
    }
    void run(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lk(m_);
            jobs_.push_back(std::move(job));
            // The thread starts with the first job. Checking under the lock keeps two callers from
            // both starting one.
            if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
        }
        cv_.notify_one();
    }
    ~Decoder() {
        {
            // Setting the flag under the lock means the worker cannot miss it between testing its
            // condition and going to sleep.
            std::lock_guard<std::mutex> lk(m_);
            quit_ = true;
        }
        cv_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lk(m_);
                cv_.wait(lk, [this] { return quit_ || !jobs_.empty(); });
                // Quitting comes before the queue, so jobs still waiting at exit are dropped and
                // the join waits for the running one at most.
                if (quit_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs outside the lock, so run() can queue another sound without waiting for this
            // decode.
            job();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::thread thread_;
    bool quit_ = false;
};

// Plays frames of a sound, pass after pass.
class SoundVoice : public Voice {
public:
    // A pass count of zero or less plays once. Each pass begins at `startFrame`, not at the
    // beginning: 1000 frames from frame 400 in two passes give 600 + 600 = 1200.
    SoundVoice(std::shared_ptr<const Sound> s, std::size_t startFrame, int passes)
        : sound_(std::move(s)), start_(startFrame), pos_(startFrame), passesLeft_(std::max(passes, 1)) {}

    std::size_t render(float* out, std::size_t frames, const SoundChannel&) override {
        std::size_t done = 0;
        while (done < frames) {
            // Fetched again on each turn because the samples may arrive between two blocks.
            const StereoFrames f = sound_->frames();
            std::size_t have = f.size() / 2;
            if (pos_ >= have) {
                // Reporting a full block matters here, since the mixer would take a short one for
                // the end of the channel.
                if (sound_->isLoading()) {
                    // Waiting for the rest to arrive: silence, the position stays.
                    std::fill(out + done * 2, out + frames * 2, 0.0f);
                    return frames;
                }
                // An empty pass would loop forever inside one block: end at once.
                if (have <= start_ || --passesLeft_ == 0) return done;
                pos_ = start_;
            }
            std::size_t n = std::min(frames - done, have - pos_);
            f.copy(pos_, n, out + done * 2);
            pos_ += n;
            done += n;
        }
        return done;
    }

private:
    std::shared_ptr<const Sound> sound_;
    std::size_t start_;
    std::size_t pos_;
    int passesLeft_;
};

// What every live sound loaded from a file holds, by resolved path (main thread only).
std::map<std::string, std::weak_ptr<const SoundSamples>>& loaded() {
    static std::map<std::string, std::weak_ptr<const SoundSamples>> m;
    return m;
}

// Frees the decoder on whichever return decodeMp3File() takes.
struct Mpg123Handle {
    mpg123_handle* h = nullptr;
    ~Mpg123Handle() {
        if (h) {
            mpg123_close(h);
            mpg123_delete(h);
        }
    }
};

}  // namespace

void StereoFrames::copy(std::size_t start, std::size_t n, float* out) const {
    if (!s_ || !n) return;
    const float* in = s_->samples.data();
    if (s_->channels == 2) {
        std::copy(in + start * 2, in + (start + n) * 2, out);
        return;
    }
    // Mono is doubled on the way out: 0.1, 0.2 becomes 0.1, 0.1, 0.2, 0.2.
    for (std::size_t i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = in[start + i];
}

// Decodes the whole file into `out`, keeping mono as one channel. On failure the samples are empty
// and `error` says why; on success `error` is left alone, and load() depends on that, as it takes
// an empty string for success.
bool Sound::decodeMp3File(const std::string& path, SoundSamples& out, std::string& error) {
    // A static local is initialised once even when two threads arrive together.
    static const bool initialised = mpg123_init() == MPG123_OK;
    std::vector<float>& samples = out.samples;
    samples.clear();
    out.channels = 2;
    if (!initialised) {
        error = "the MP3 decoder could not start";
        return false;
    }
    // Opened first, closed last: the decoder reads it until its handle is gone.
    OpenFile file = OpenFile::forReading(path, kMaxFileBytes);
    int err = MPG123_OK;
    Mpg123Handle m;
    m.h = mpg123_new(nullptr, &err);
    if (!m.h) {
        error = std::string("the MP3 decoder could not start: ") + mpg123_plain_strerror(err);
        return false;
    }
    // Gapless: the encoder's delay and padding are dropped, so loops join seamlessly.
    mpg123_param(m.h, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    mpg123_param(m.h, MPG123_FORCE_RATE, AudioOutput::kRate, 0);
    // Clearing the accepted formats and then allowing just one encoding is what makes the cast of
    // the read buffer to float valid below.
    mpg123_format_none(m.h);
    mpg123_format(m.h, AudioOutput::kRate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (!file.ok()) {
        error = file.error();
        return false;
    }
    if (mpg123_open_fd(m.h, file.fd()) != MPG123_OK) {
        error = escapeBytes(path) + ": cannot open (" + mpg123_strerror(m.h) + ")";
        return false;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(m.h, &rate, &channels, &encoding) == MPG123_OK && (channels == 1 || channels == 2)) {
        out.channels = channels;
        // The exact length when the file tells it, so the samples take no slack. No MP3
        // frame yields more than 64 output frames per byte, even resampled to 44.1 kHz:
        // a header claiming more is ignored (it would only cost a reallocation).
        off_t length = mpg123_length(m.h);
        // mpg123 reports an unknown length as a negative code, so the sign is tested before the
        // cast to unsigned. A 1000-byte file may reserve at most 64000 frames.
        if (length > 0 && std::uint64_t(length) <= file.size() * 64)
            samples.reserve(std::size_t(length) * std::size_t(channels));
    }
    std::vector<unsigned char> buf(64 * 1024);
    for (;;) {
        // Checked before each 64 KB read, so a stopping program does not wait for a long file to
        // finish.
        if (Loop::stopRequested()) {
            error = "stopped";
            samples.clear();
            return false;
        }
        std::size_t got = 0;
        int rc = mpg123_read(m.h, buf.data(), buf.size(), &got);
        if (rc == MPG123_NEW_FORMAT) {
            mpg123_getformat(m.h, &rate, &channels, &encoding);
            // Before any samples are stored the new count can simply be taken over. Later it
            // cannot, because one channel count describes the whole vector.
            if (channels != out.channels && !samples.empty()) {
                error = escapeBytes(path) + ": the channel count changes within the file";
                samples.clear();
                return false;
            }
            if (channels == 1 || channels == 2) out.channels = channels;
        }
        const float* f = reinterpret_cast<const float*>(buf.data());
        // Stored before the result is judged, since the call that reports the end may still
        // deliver samples.
        samples.insert(samples.end(), f, f + got / sizeof(float));
        if (rc == MPG123_DONE) break;
        if (rc == MPG123_NEW_FORMAT || rc == MPG123_OK) continue;
        error = escapeBytes(path) + ": " + mpg123_strerror(m.h);
        samples.clear();
        return false;
    }
    // Drops an incomplete last frame: 7 stereo values become 7 / 2 * 2 = 6.
    samples.resize(samples.size() / std::size_t(out.channels) * std::size_t(out.channels));
    samples.shrink_to_fit();
    if (samples.empty()) {
        error = escapeBytes(path) + ": no MP3 audio in the file";
        return false;
    }
    return true;
}

// Gives stereo whatever the file holds, doubling mono. A failed decode leaves `frames` empty.
bool Sound::decodeMp3File(const std::string& path, std::vector<float>& frames, std::string& error) {
    SoundSamples s;
    bool ok = decodeMp3File(path, s, error);
    frames.resize(s.frames() * 2);
    StereoFrames(&s).copy(0, s.frames(), frames.data());
    return ok;
}

std::shared_ptr<Sound> Sound::load(const std::string& url) {
    std::shared_ptr<Sound> s(new Sound());
    s->url_ = url;
    s->loading_ = true;
    // The pending load does not keep the sound alive; if it is dropped first, finish() returns
    // without an event.
    std::weak_ptr<Sound> weak = s;
    std::string path = resolve(url).string();
    Loop& loop = Loop::main();
    auto decode = [path] {
        auto out = std::make_shared<SoundSamples>();
        auto error = std::make_shared<std::string>();
        decodeMp3File(path, *out, *error);
        return std::make_pair(std::shared_ptr<const SoundSamples>(std::move(out)), error);
    };
    // Each route below runs this on the main thread, which it needs because loaded() has no lock
    // and finishLoad() dispatches events.
    auto finish = [weak, path](std::shared_ptr<const SoundSamples> samples, std::string error) {
        auto self = weak.lock();
        if (!self) return;
        if (error.empty()) loaded()[path] = samples;
        self->finishLoad(std::move(samples), std::move(error));
    };
    // Another sound still holds this file: share its samples, with the same timing as a
    // load (the outcome comes at a later turn of the loop, never inside this call).
    if (auto held = loaded()[path].lock()) {
        // Capturing `held` keeps the samples alive until the timer fires, even if the sound that
        // had them is gone by then.
        loop.setTimeout(0, [finish, held] { finish(held, {}); });
        return s;
    }
    if (loop.isVirtual()) {
        loop.setTimeout(0, [decode, finish, weak] {
            // Skips the decoding when nobody holds the sound any more.
            if (weak.expired()) return;
            auto decoded = decode();
            finish(std::move(decoded.first), std::move(*decoded.second));
        });
    } else {
        Decoder::instance().run([decode, finish] {
            auto decoded = decode();
            Loop::main().post([finish, decoded] { finish(decoded.first, std::move(*decoded.second)); });
        });
    }
    return s;
}

std::shared_ptr<Sound> Sound::fromFrames(std::vector<float> stereo) {
    std::shared_ptr<Sound> s(new Sound());
    // Drops an odd last value, so 5 values become 4, or two whole frames.
    stereo.resize(stereo.size() / 2 * 2);
    auto samples = std::make_shared<SoundSamples>();
    samples->samples = std::move(stereo);
    s->samples_ = std::move(samples);
    return s;
}

std::shared_ptr<Sound> Sound::fromWav(std::span<const std::uint8_t> bytes, std::string* error) {
    WavResult r = decodeWav(bytes);
    if (!r.ok() || r.audio.channels < 1) {
        if (error) *error = r.ok() ? "WAV file without channels" : r.error;
        return nullptr;
    }
    // Voices copy frames one for one, so the samples must already be at the output's rate.
    WavAudio a = resample(r.audio, AudioOutput::kRate);
    const std::size_t ch = static_cast<std::size_t>(a.channels);
    std::shared_ptr<Sound> s(new Sound());
    auto out = std::make_shared<SoundSamples>();
    if (ch == 1) {
        out->channels = 1;
        out->samples = std::move(a.samples);
    } else {
        // The first two channels of a wider file.
        out->samples.resize(a.frameCount() * 2);
        // With six channels, frame 2 takes values 12 and 13.
        for (std::size_t i = 0; i < a.frameCount(); ++i) {
            out->samples[2 * i] = a.samples[i * ch];
            out->samples[2 * i + 1] = a.samples[i * ch + 1];
        }
    }
    s->samples_ = std::move(out);
    return s;
}

// The loading flag and the result are set before the event goes out, so a handler sees the final
// state and may play the sound at once. A channel already waiting picks the samples up at its next
// block.
void Sound::finishLoad(std::shared_ptr<const SoundSamples> samples, std::string error) {
    loading_ = false;
    if (!error.empty()) {
        // A sound the app wanted and cannot play: say which, once per load.
        if (!Loop::stopRequested()) std::fprintf(stderr, "sound: %s\n", error.c_str());
        error_ = error;
        DataEvent e(IO_ERROR, error_);
        dispatchEvent(e);
        return;
    }
    samples_ = std::move(samples);
    dispatchEvent(COMPLETE);
}

// 22050 frames give 500 ms.
double Sound::length() const { return frameCount() * 1000.0 / AudioOutput::kRate; }

// Appends up to `frames` frames to `target` and returns how many: asking for 500 from frame 900 of
// 1000 gives 100. Fractions are cut off.
std::size_t Sound::extract(std::vector<float>& target, double frames, double startFrame) const {
    // Written as negations so that NaN is refused as well.
    if (!(frames > 0) || !(startFrame >= 0)) return 0;
    std::size_t have = frameCount();
    // Compared as doubles before the cast, because converting a value too large for size_t is
    // undefined.
    if (startFrame >= static_cast<double>(have)) return 0;
    std::size_t start = static_cast<std::size_t>(startFrame);
    std::size_t n = have - start;
    if (frames < static_cast<double>(n)) n = static_cast<std::size_t>(frames);
    const std::size_t at = target.size();
    target.resize(at + n * 2);
    StereoFrames(samples_.get()).copy(start, n, target.data() + at);
    return n;
}

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops) {
    // 1500 ms becomes frame 66150. A negative, NaN or infinite start means the beginning.
    double startFrames = std::isfinite(startMs) && startMs > 0 ? std::floor(startMs * AudioOutput::kRate / 1000.0) : 0;
    // The cap keeps the cast in range. A start past the end of a loaded sound makes the voice end
    // in its first block.
    auto start = static_cast<std::size_t>(std::min(startFrames, 1e15));
    // The voice shares ownership of the sound, so the caller may let go of it while it plays. The
    // channel is told the whole frame's time: 10.01 ms rounds down to frame 441, which is 10 ms.
    auto ch = std::make_shared<SoundChannel>(std::make_unique<SoundVoice>(shared_from_this(), start, loops),
                                             start * 1000.0 / AudioOutput::kRate);
    if (!AudioOutput::instance().start(ch)) return nullptr;
    return ch;
}

}  // namespace rt

// A dynamic output that plays queued sample lists for a number of passes, fading out the
// end of every pass, and writes silence once they are done until it is stopped.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/audio/DynamicSound.hpp"
#include "runtime/core/EventDispatcher.hpp"
#include "soundGen/BytesSound.hpp"

class SoundGen {
public:
    // Stereo frames written per sample request (about 91 ms at 44.1 kHz).
    static constexpr std::size_t SAMPLES_PER_REQUEST = 4000;

    struct Item {
        std::shared_ptr<BytesSound> bSound;
        std::size_t currPos = 0;
        bool disposing = false;
        std::size_t fadeDistSMPL = 8000;
        // The sample at `i` with the pass's linear fade-out over its last fadeDistSMPL.
        float faded(std::size_t i) const;
    };

    SoundGen() = default;
    ~SoundGen();
    SoundGen(const SoundGen&) = delete;
    SoundGen& operator=(const SoundGen&) = delete;

    // Creates the output, attaches the request handler and starts playback.
    void start();
    // Queues `bs`; the pass count (shared by every item) becomes `loops`, passes ended 0.
    void playBytes(const std::shared_ptr<BytesSound>& bs, int loops = 1);
    // Detaches the handler and drops the output: what was handed over plays out.
    void stop();

    int loops() const { return _loops; }
    int loopsEnded() const { return _loopsEnded; }
    const std::vector<Item>& items() const { return _items; }
    // The channel of the running output, or none.
    const std::shared_ptr<rt::SoundChannel>& channel() const { return _channel; }

    // Fills one request; public so that it can be driven without an output.
    void fill(rt::audio::SampleDataEvent& e);

    // Called once, inside the request, when the last queued item has played its passes.
    std::function<void()> onAllPlayed;

private:
    std::shared_ptr<rt::DynamicSound> _sound;
    std::shared_ptr<rt::SoundChannel> _channel;
    rt::ScopedListener _listener;
    int _loops = 1;
    int _loopsEnded = 0;
    std::vector<Item> _items;
};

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
        // Frames the block writer writes per call.
        static constexpr std::size_t BLOCK_FRAMES = 3072;

        std::shared_ptr<BytesSound> bSound;
        std::size_t currPos = 0;
        bool disposing = false;
        std::size_t fadeDistSMPL = 8000;
        // Frames of its pass the block writer has written.
        std::size_t blockPos = 0;

        // The sample at `i` with the pass's linear fade-out over its last fadeDistSMPL.
        float faded(std::size_t i) const;
        // Writes the next BLOCK_FRAMES frames of one pass over the decoded list played at
        // `rate` (above 1 raises the pitch), interpolating between neighbouring samples as
        // it goes instead of reading a list resampled beforehand. The pass is as long as
        // pitchShift2's list at that rate and fades out the same way; after its end the
        // frames are silent and the item is finished. Rates that pitchShift2 refuses play
        // nothing.
        void writeBlock(rt::audio::SampleDataEvent& e, double rate);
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

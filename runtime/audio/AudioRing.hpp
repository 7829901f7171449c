// Single-producer single-consumer ring of interleaved stereo float frames between the
// main thread (producer) and the device callback (consumer). Neither side ever blocks.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rt {

class AudioRing {
public:
    explicit AudioRing(std::size_t capacityFrames) : buf_(capacityFrames * 2), cap_(capacityFrames) {}

    std::size_t capacity() const { return cap_; }
    // Frames waiting to be read. Exact on the consumer side, a lower bound elsewhere.
    std::size_t available() const {
        return static_cast<std::size_t>(head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire));
    }
    std::size_t space() const { return cap_ - available(); }

    // Producer: copies up to `frames` frames; returns how many fitted.
    std::size_t write(const float* src, std::size_t frames) {
        std::uint64_t head = head_.load(std::memory_order_relaxed);
        std::uint64_t tail = tail_.load(std::memory_order_acquire);
        std::size_t n = std::min(frames, cap_ - static_cast<std::size_t>(head - tail));
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t at = static_cast<std::size_t>((head + i) % cap_) * 2;
            buf_[at] = src[2 * i];
            buf_[at + 1] = src[2 * i + 1];
        }
        head_.store(head + n, std::memory_order_release);
        return n;
    }

    // Consumer: copies up to `frames` frames; returns how many were there.
    std::size_t read(float* dst, std::size_t frames) {
        std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        std::uint64_t head = head_.load(std::memory_order_acquire);
        std::size_t n = std::min(frames, static_cast<std::size_t>(head - tail));
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t at = static_cast<std::size_t>((tail + i) % cap_) * 2;
            dst[2 * i] = buf_[at];
            dst[2 * i + 1] = buf_[at + 1];
        }
        tail_.store(tail + n, std::memory_order_release);
        return n;
    }

    // Total frames ever read: the device's play position.
    std::uint64_t framesRead() const { return tail_.load(std::memory_order_acquire); }

private:
    std::vector<float> buf_;
    std::size_t cap_;
    std::atomic<std::uint64_t> head_{0};
    std::atomic<std::uint64_t> tail_{0};
};

}  // namespace rt

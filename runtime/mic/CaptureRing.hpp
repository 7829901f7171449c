// Single-producer single-consumer ring of mono float samples from the capture device's
// callback thread (producer) to the loop (consumer). Neither side blocks or locks.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rt {

class CaptureRing {
public:
    explicit CaptureRing(std::size_t capacity) : buf_(capacity) {}

    std::size_t capacity() const { return buf_.size(); }
    std::size_t available() const {
        return static_cast<std::size_t>(head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire));
    }

    // Producer: stores what fits; the rest is dropped (and counted) rather than waiting
    // for the consumer, since the device thread must never stall.
    std::size_t write(const float* src, std::size_t n) {
        const std::uint64_t head = head_.load(std::memory_order_relaxed);
        const std::uint64_t tail = tail_.load(std::memory_order_acquire);
        const std::size_t fit = std::min(n, buf_.size() - static_cast<std::size_t>(head - tail));
        for (std::size_t i = 0; i < fit; ++i) buf_[static_cast<std::size_t>((head + i) % buf_.size())] = src[i];
        head_.store(head + fit, std::memory_order_release);
        if (fit < n) dropped_.fetch_add(n - fit, std::memory_order_relaxed);
        return fit;
    }

    // Consumer: copies up to n samples; returns how many there were.
    std::size_t read(float* dst, std::size_t n) {
        const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        const std::uint64_t head = head_.load(std::memory_order_acquire);
        const std::size_t got = std::min(n, static_cast<std::size_t>(head - tail));
        for (std::size_t i = 0; i < got; ++i) dst[i] = buf_[static_cast<std::size_t>((tail + i) % buf_.size())];
        tail_.store(tail + got, std::memory_order_release);
        return got;
    }

    // Consumer: forgets everything waiting (capture resumed after a pause).
    void clear() { tail_.store(head_.load(std::memory_order_acquire), std::memory_order_release); }

    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    std::vector<float> buf_;
    std::atomic<std::uint64_t> head_{0};
    std::atomic<std::uint64_t> tail_{0};
    std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace rt

/*
 * Checks the sample queue between a capture thread and its reader, first on one thread with a ring
 * small enough to fill, then with two threads running at once. A write returns how many samples it
 * took, which lets the producer retry the rest.
 */
#include <gtest/gtest.h>

#include <thread>

#include "runtime/mic/CaptureRing.hpp"

namespace {

TEST(CaptureRing, FullRingDropsAndCountsTheNewestAndWrapsInOrder) {
    rt::CaptureRing ring(8);
    const float a[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ring.write(a, 6), 6u);
    float out[8];
    EXPECT_EQ(ring.read(out, 4), 4u);  // 5, 6 stay; the next write wraps
    EXPECT_EQ(ring.write(a, 6), 6u);
    EXPECT_EQ(ring.write(a, 3), 0u);
    EXPECT_EQ(ring.dropped(), 3u);
    ASSERT_EQ(ring.read(out, 8), 8u);
    EXPECT_EQ(std::vector<float>(out, out + 8), (std::vector<float>{5, 6, 1, 2, 3, 4, 5, 6}));
    ring.write(a, 2);
    ring.clear();
    EXPECT_EQ(ring.available(), 0u);
}

TEST(CaptureRing, ProducerThreadAndConsumerSeeEverySampleInOrder) {
    rt::CaptureRing ring(1000);
    constexpr int kTotal = 300000;
    std::thread producer([&] {
        float chunk[97];
        for (int sent = 0; sent < kTotal;) {
            int n = std::min(97, kTotal - sent);
            // Each sample's value is its own index. Indices up to 300000 are exact in a float, so
            // comparing with == is sound.
            for (int i = 0; i < n; ++i) chunk[i] = static_cast<float>(sent + i);
            std::size_t put = 0;
            while (put < static_cast<std::size_t>(n)) put += ring.write(chunk + put, n - put);
            sent += n;
        }
    });
    // The retrying producer above never loses samples, so every value must arrive once, in order.
    int expected = 0;
    float buf[256];
    bool inOrder = true;
    while (expected < kTotal) {
        std::size_t got = ring.read(buf, 256);
        // The &= does not short-circuit, so expected advances for each sample even after a
        // mismatch and the loop still ends.
        for (std::size_t i = 0; i < got; ++i) inOrder &= buf[i] == static_cast<float>(expected++);
    }
    producer.join();
    EXPECT_TRUE(inOrder);
}

}  // namespace

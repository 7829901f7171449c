// Helpers for render tests: pixel comparison with a tolerance, screenshots on disk.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/display/Bitmap.hpp"

// Compares two ARGB pixels byte by byte, alpha included, passing when no channel differs by more
// than tol, and writes bitmaps out as PNG files for a person to look at.
inline ::testing::AssertionResult pixelNear(const char* ae, const char*, std::uint32_t a, std::uint32_t e,
                                            int tol = 3) {
    for (int s = 0; s < 32; s += 8) {
        int ca = int((a >> s) & 255), ce = int((e >> s) & 255);
        if (std::abs(ca - ce) > tol) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s is %08X, expected %08X", ae, unsigned(a), unsigned(e));
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}
// Gives pixelNear no tolerance, so its default of 3 applies: 0xFF800080 matches 0xFF7F007F, not
// 0xFF840080.
#define EXPECT_PIXEL_NEAR(a, e) EXPECT_PRED_FORMAT2(pixelNear, a, e)

inline void saveShot(const rt::Bitmap& bmp, const std::string& name) {
    bmp.savePng(std::string(TUNER_TEST_OUTPUT_DIR) + "/display_" + name + ".png");
}

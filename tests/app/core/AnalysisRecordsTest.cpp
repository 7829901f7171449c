/*
 * Checks the starting values, reset and event payloads of the peach and signal records, then the
 * downsample switch and the harmonic lists of SAConstants. The record tests build what they need
 * on the spot. The SAConstants tests work on static values shared by the whole process, so the
 * downsample test, which starts by asserting that DOWNSAMPLE is false, also switches it back to
 * false before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/model/PeachEvent.hpp"
#include "core/model/SignalEvent.hpp"
#include "core/mvc/ObjectEvent.hpp"
#include "core/mvc/ObjectNativeEvent.hpp"
#include "core/utils/SAConstants.hpp"
#include "runtime/core/EventDispatcher.hpp"

namespace {

TEST(PeachRecords, DefaultsAndReset) {
    PeachVO v;
    for (double f : {v.i, v.freq, v.mag, v.diffl, v.sumDist, v.sum, v.width}) EXPECT_EQ(f, 0);
    EXPECT_EQ(v.startI, 0);
    EXPECT_EQ(v.cropN, 0);
    // NaN compares unequal even to itself, so this field needs isnan where the others use
    // EXPECT_EQ with 0.
    EXPECT_TRUE(std::isnan(v.freqOrig));

    PeachRes r(std::make_shared<std::vector<double>>(3, 1.0), PeachVO(120, 367.5, 1), 1);
    r.maxAmpl = 0.5;
    r.medAmpl = 0.25;
    r.magnitudesFFT = std::make_shared<std::vector<double>>(4);
    ASSERT_TRUE(r.foundPeach);
    EXPECT_EQ(r.foundPeach->freq, 367.5);
    r.reset();
    EXPECT_FALSE(r.foundPeach);
    EXPECT_FALSE(r.magnitudes);
    EXPECT_FALSE(r.magnitudesFFT);
    EXPECT_EQ(r.maxMag, 0);
    EXPECT_EQ(r.maxAmpl, 0);
    EXPECT_EQ(r.medAmpl, 0);
}

TEST(PeachRecords, EventsCarryTheirData) {
    rt::EventDispatcher d;
    auto res = std::make_shared<PeachRes>(nullptr, PeachVO(100, 441, 1), 1);
    double got = 0;
    d.addEventListener(PeachEvent::PEACH_FOUND,
                       [&](rt::Event& e) { got = static_cast<PeachEvent&>(e).peachRes()->foundPeach->freq; });
    PeachEvent pe(PeachEvent::PEACH_FOUND, res);
    d.dispatchEvent(pe);
    EXPECT_EQ(got, 441);
    EXPECT_FALSE(pe.bubbles());
    EXPECT_FALSE(pe.cancelable());

    ObjectEvent oe("SyncModel ON_FIELD_CHANGED", std::string("guitarTuningID"));
    // eventData hands back a pointer, so the test stops here on null before the next line
    // dereferences it.
    ASSERT_NE(rt::eventData<std::string>(oe), nullptr);
    EXPECT_EQ(*rt::eventData<std::string>(oe), "guitarTuningID");
    EXPECT_TRUE(ObjectEvent("x", {}, true).bubbles());
    ObjectNativeEvent ne("MicControllerANALYZER_DATA", 3.5);
    EXPECT_EQ(*rt::eventData<double>(ne), 3.5);
    EXPECT_FALSE(ne.cancelable());
}

TEST(SignalEvent, DefaultsAndArgumentOrder) {
    SignalEvent empty;
    EXPECT_EQ(empty.type(), "SPECTRUM_CALCULATED");
    SignalEvent typed("other");
    EXPECT_FALSE(typed.frequencies());
    EXPECT_FALSE(typed.samples());
    EXPECT_EQ(typed.prevPos(), 0);
    EXPECT_EQ(typed.lastPos(), 0);
    // The numbers all differ, so swapped arguments would show. The length is also independent of
    // the positions: 8292 - 100 is 8192, not 2048.
    SignalEvent full(SignalEvent::SIG_RECORDED, nullptr, nullptr, 100, 8292, 0.5, 2048, 3);
    EXPECT_EQ(full.prevPos(), 100);
    EXPECT_EQ(full.lastPos(), 8292);
    EXPECT_EQ(full.len(), 2048);
    EXPECT_EQ(full.median(), 3);
}

TEST(SAConstants, ChangeDownsampleKeepsTheFloor) {
    ASSERT_FALSE(SAConstants::DOWNSAMPLE);
    // A hand-set value that must survive a call that changes nothing; a real change, in either
    // direction, puts MIN_FREQ back to FREQ_FLOOR.
    SAConstants::MIN_FREQ = 55;
    SAConstants::changeDownsample(false);  // same value: nothing changes
    EXPECT_EQ(SAConstants::MIN_FREQ, 55);
    SAConstants::changeDownsample(true);
    EXPECT_TRUE(SAConstants::DOWNSAMPLE);
    EXPECT_EQ(SAConstants::MIN_FREQ, SAConstants::FREQ_FLOOR);
    SAConstants::changeDownsample(false);
    EXPECT_FALSE(SAConstants::DOWNSAMPLE);
    EXPECT_EQ(SAConstants::MIN_FREQ, SAConstants::FREQ_FLOOR);
    EXPECT_TRUE(SAConstants::SKIP_WORKER);
}

TEST(SAConstants, Harmonics) {
    EXPECT_EQ(SAConstants::getHarmonics(0), nullptr);
    EXPECT_EQ(SAConstants::getHarmonics(-3), nullptr);
    // The list for n holds k/n for k below n, then the multiples 2 to 9; the factor 1 is left out.
    const std::vector<double> three = {1.0 / 3, 2.0 / 3, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(*SAConstants::getHarmonics(3), three);
    EXPECT_EQ(*SAConstants::getHarmonics(1), (std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9}));
    // This compares pointers: 25 gets the very list made for 9, whose size is 8 fractions plus 8
    // multiples.
    EXPECT_EQ(SAConstants::getHarmonics(25), SAConstants::getHarmonics(9));
    EXPECT_EQ(SAConstants::getHarmonics(9)->size(), 16u);
}

}  // namespace

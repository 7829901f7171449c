// What the benchmarks over the detection renders share: the analysis settings, the render
// manifest that make_midi.py writes, reading a render, and the figures of the reports.
#pragma once

#include <string>
#include <vector>

constexpr int kBlock = 2048;               // the microphone's default block
constexpr double kGateDB = 20;             // the level meter's first gate
constexpr double kAubioSilenceDb = -45.3;  // the same gate: 20 ln(a / 0.002) = 20 dB at a = 0.00544

// One line of the render manifest.
struct Render {
    std::string wav, instrument, variant;  // instrument: the sound's label, "guitar (steel)", "bass", ...
    int note = 0;
    double bend = 0, duration = 0;  // bend in cents; duration: the seconds to analyse
    std::vector<double> attacks;
    std::vector<int> notes;  // the note of each attack (a second string can follow)
};

// The renders a manifest lists; lines with too few fields are skipped.
std::vector<Render> readManifest(const std::string& path);

// A render as 44.1 kHz mono, cut to its duration; empty, with `error` set, when unreadable.
std::vector<float> loadRender(const Render& render, const std::string& dir, std::string& error);

// Cents of `f` above `truth`.
double cents(double f, double truth);
// Within 50 cents of a whole number of octaves off, but not on the note itself.
bool isOctaveError(double c);
// The p-quantile (0 to 1) of `v` with linear interpolation; NaN when empty.
double percentile(std::vector<double> v, double p);
// `v` formatted with the printf format `f`; "-" for NaN.
std::string fmt(const char* f, double v);
// The model name in /proc/cpuinfo.
std::string cpuName();

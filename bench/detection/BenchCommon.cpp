/*
 * Turns manifest lines into renders, loads their audio for the detectors, and supplies the error
 * measures and text formatting for the reports.
 */
#include "BenchCommon.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "runtime/media/WavDecoder.hpp"

std::vector<Render> readManifest(const std::string& path) {
    std::vector<Render> renders;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
        if (f.size() < 7) continue;
        // The columns are not in the order of the struct: the variant is the fifth, the attack
        // list the sixth and the duration the seventh.
        Render r{f[0], f[1], f[4], std::stoi(f[2]), std::stod(f[3]), std::stod(f[6]), {}, {}};
        std::istringstream times(f[5]);
        for (std::string t; std::getline(times, t, ',');) r.attacks.push_back(std::stod(t));
        if (f.size() > 7) {
            std::istringstream notes(f[7]);
            for (std::string n; std::getline(notes, n, ',');) r.notes.push_back(std::stoi(n));
        }
        // Makes the two lists equally long: three attacks with the single note 45 listed become 45
        // followed by the render's own note twice, and surplus notes are dropped.
        r.notes.resize(r.attacks.size(), r.note);
        renders.push_back(std::move(r));
    }
    return renders;
}

std::vector<float> loadRender(const Render& render, const std::string& dir, std::string& error) {
    const rt::WavResult wav = rt::readWavFile(dir + "/" + render.wav);
    if (!wav) {
        error = wav.error;
        return {};
    }
    std::vector<float> signal = rt::toMono44100(wav.audio);
    // The min means this only ever shortens; a recording below its stated duration is not padded
    // with silence.
    signal.resize(std::min(signal.size(), static_cast<std::size_t>(render.duration * 44100)));
    return signal;
}

double cents(double f, double truth) { return 1200 * std::log2(f / truth); }

bool isOctaveError(double c) {
    const double k = std::round(c / 1200);
    // 1230 cents rounds to one octave with 30 left over, so it counts; 30 cents rounds to zero
    // octaves and does not; 1260 is too far from either.
    return k != 0 && std::abs(c - 1200 * k) < 50;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    // For 10, 20, 30, 40 and p = 0.5 the position is 1.5, halfway between 20 and 30, giving 25. At
    // p = 1 the clamp on the upper index keeps it inside the vector.
    const double at = p * (v.size() - 1);
    const auto lo = static_cast<std::size_t>(at);
    const auto hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (at - lo) * (v[hi] - v[lo]);
}

std::string fmt(const char* f, double v) {
    if (std::isnan(v)) return "-";
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

std::string cpuName() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

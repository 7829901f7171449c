/*
 * Splits the extracted stereo frames and derives the playable list from one channel in one of two
 * ways; that list is empty until one of them has run. pitchShift2 leaves the decoded samples
 * alone, so it can be called again with another rate, while pitchShift replaces them, so later
 * calls start from its result.
 */
#include "soundGen/BytesSound.hpp"

#include <cmath>
#include <cstddef>

#include "soundGen/PitchShift.hpp"

BytesSound::BytesSound(const std::shared_ptr<rt::Sound>& sound, double rate) : _sampleRate(rate) {
    if (!sound) return;
    // Asks for far more frames than any sound holds so that the extraction runs to the
    // end; the platform copies only the frames that exist.
    sound->extract(_bytes, sound->length() * 44100.0, 0);
    _decoded.resize(_bytes.size() / 2);
    for (std::size_t i = 0; i < _decoded.size(); ++i) _decoded[i] = _bytes[2 * i + 1];
}

std::shared_ptr<BytesSound> BytesSound::createFromSound(const std::shared_ptr<rt::Sound>& sound, double rate) {
    return std::make_shared<BytesSound>(sound, rate);
}

void BytesSound::pitchShift2(double rate) {
    _shifted.clear();
    // This also rules out zero and negative rates before the division and limits the result to 16
    // times the source length.
    if (!std::isfinite(rate) || rate < 1.0 / 16) return;
    const std::vector<float>& d = _decoded;
    const std::size_t n = d.size();
    const auto len = static_cast<std::size_t>(static_cast<double>(n) / rate);
    _shifted.assign(len, 0.0f);
    std::size_t k = 0;
    double frac = 0;
    // k and frac together are the read position, whole and fractional part. Ten samples at rate 2
    // give five: 0, d[0], d[2], d[4], 0.
    for (std::size_t j = 1; j + 1 < len && k + 2 < n; ++j) {
        _shifted[j] = static_cast<float>(d[k] + frac * (d[k + 1] - d[k]));
        frac += rate;
        while (frac >= 1) {
            frac -= 1;
            ++k;
        }
    }
}

void BytesSound::pitchShift() {
    constexpr std::size_t kBlock = 4096;
    const std::size_t blocks = _decoded.size() / kBlock;
    std::vector<float> out;
    if (blocks >= 2) {
        PitchShift ps;
        out.reserve((blocks - 1) * kBlock);
        std::vector<double> block(kBlock);
        for (std::size_t b = 0; b + 1 < blocks; ++b) {
            for (std::size_t i = 0; i < kBlock; ++i) block[i] = _decoded[b * kBlock + i];
            std::vector<double> shifted = ps.shiftFreq(block, kBlock, _sampleRate, 1.2);
            out.insert(out.end(), shifted.begin(), shifted.end());
        }
    }
    _shifted = out;
    _decoded = std::move(out);
}

// Arbitrary bytes as a WAV recording, down the road a microphone file and the analyzer
// take: decode, mix down to mono and resample to 44.1 kHz. Every stage must give an
// error or consistent, finite audio, and decoding block by block must agree with decoding
// the whole file.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "runtime/media/WavDecoder.hpp"

namespace {

void checkAudio(const rt::WavAudio& a) {
    if (a.channels < 1 || a.sampleRate < 1) std::abort();
    if (a.samples.size() % static_cast<std::size_t>(a.channels) != 0) std::abort();
    for (float s : a.samples)
        if (!std::isfinite(s)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rt::WavResult r = rt::decodeWav(std::span(data, size));
    if (!r.ok()) return 0;
    if (r.audio.frameCount() == 0) return 0;
    checkAudio(r.audio);
    for (float s : r.audio.samples)
        if (s < -1.0f || s > 1.0f) std::abort();
    rt::WavAudio mono = rt::mixToMono(r.audio);
    if (mono.channels != 1 || mono.frameCount() != r.audio.frameCount()) std::abort();
    rt::WavAudio at44 = rt::resample(mono, rt::kWavStandardRate);
    checkAudio(at44);
    const double want = std::round(static_cast<double>(mono.frameCount()) * rt::kWavStandardRate / mono.sampleRate);
    if (static_cast<double>(at44.frameCount()) != want) std::abort();
    std::vector<float> samples = rt::toMono44100(r.audio);
    if (samples.size() != at44.frameCount()) std::abort();
    // The streamed road gives the same samples, bit for bit.
    rt::WavResult streamed = rt::decodeWavMono44100(std::span(data, size));
    if (!streamed.ok() || streamed.audio.samples != samples || streamed.warning != r.warning) std::abort();
    return 0;
}

// Peak memory of reading hostile and large WAV files: each case is decoded in a child
// process whose peak resident size (ru_maxrss) is the figure, once by the streamed road the
// microphone file and analyze take (mixed down and resampled as it is read) and once by
// the interleaved road (readWavFile, then toMono44100) for comparison. The files are sparse:
// made here, header only, so a 2 GiB file costs no disk. Each child's address space is
// capped at 3 GiB.
//
//     bench_wav_memory [FOLDER]     (default: the system's temporary folder)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/media/WavDecoder.hpp"

namespace fs = std::filesystem;

namespace {

void put16(std::string& b, unsigned v) {
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}
void put32(std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
}

// A WAV header of the given format and data size, then zeros up to fileSize.
void writeSparseWav(const fs::path& path, unsigned channels, std::uint32_t rate, unsigned bits, std::uint32_t dataSize,
                    std::uint64_t fileSize) {
    std::string h = "RIFF";
    put32(h, 0xFFFFFFFFu);
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1);
    put16(h, channels);
    put32(h, rate);
    put32(h, rate * channels * bits / 8);
    put16(h, channels * bits / 8);
    put16(h, bits);
    h += "data";
    put32(h, dataSize);
    std::ofstream(path, std::ios::binary).write(h.data(), static_cast<std::streamsize>(h.size()));
    fs::resize_file(path, fileSize);
}

constexpr rlim_t kAddressSpaceCap = 3ull << 30;

struct Outcome {
    double peakMb = 0, seconds = 0;
    std::string result;
};

template <typename Decode>
Outcome measure(const fs::path& file, Decode decode) {
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return {0, 0, "no pipe"};
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFd[0]);
        // The machine is shared: a road that wants more than this is reported as out of memory.
        const rlimit cap{kAddressSpaceCap, kAddressSpaceCap};
        ::setrlimit(RLIMIT_AS, &cap);
        std::string said;
        try {
            const rt::WavResult r = decode(file);
            said = r.ok() ? "decoded, " + std::to_string(r.audio.samples.size() * 4 / 1000000) + " MB of samples"
                          : "refused: " + r.error.substr(r.error.find(": ") + 2);
        } catch (const std::bad_alloc&) {
            said = "out of memory";
        }
        (void)!::write(pipeFd[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    Outcome o;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;) o.result.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFd[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    o.peakMb = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
    if (!WIFEXITED(status)) o.result = "killed by signal " + std::to_string(WTERMSIG(status));
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = fs::path(argc > 1 ? argv[1] : fs::temp_directory_path().string()) / "bench-wav-memory";
    fs::create_directories(dir);
    constexpr std::uint64_t GiB = 1ull << 30;
    struct Case {
        const char* name;
        unsigned channels;
        std::uint32_t rate;
        unsigned bits;
        std::uint32_t dataSize;
        std::uint64_t fileSize;
    };
    const std::vector<Case> cases = {
        {"2 GiB, 16-bit mono 44.1 kHz, data size claims 4 GB", 1, 44100, 16, 0xF0000000u, 2 * GiB},
        {"2 GiB, 8-bit 32 channels 384 kHz, data size 0", 32, 384000, 8, 0, 2 * GiB},
        {"one hour, 16-bit mono 44.1 kHz (valid)", 1, 44100, 16, 44100u * 2 * 3600, 44100ull * 2 * 3600 + 44},
        {"30 GiB, 16-bit mono 44.1 kHz, data size 0", 1, 44100, 16, 0, 30 * GiB},
    };
    std::printf("| file | road | peak RSS | time | result |\n|---|---|---|---|---|\n");
    for (const Case& c : cases) {
        const fs::path file = dir / "case.wav";
        writeSparseWav(file, c.channels, c.rate, c.bits, c.dataSize, c.fileSize);
        const Outcome streamed = measure(file, [](const fs::path& p) { return rt::readWavFileMono44100(p); });
        std::printf("| %s | streamed mono 44.1 kHz | %.0f MiB | %.1f s | %s |\n", c.name, streamed.peakMb,
                    streamed.seconds, streamed.result.c_str());
        const Outcome whole = measure(file, [](const fs::path& p) {
            rt::WavResult r = rt::readWavFile(p);
            if (r.ok()) r.audio.samples = rt::toMono44100(r.audio);
            return r;
        });
        std::printf("| | interleaved, then toMono44100 | %.0f MiB | %.1f s | %s |\n", whole.peakMb, whole.seconds,
                    whole.result.c_str());
        std::fflush(stdout);
        fs::remove(file);
    }
    return 0;
}

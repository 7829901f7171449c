/*
 * Finds out which renderer SDL would use by running this same binary as a child with a marker in
 * its environment. In the child a static initialiser sees the marker, writes two lines to standard
 * output and exits before main(). The parent reads them through a pipe under a deadline, then
 * kills and reaps the child. The parsed answer tells whether GL is drawn by the CPU.
 */
#include "runtime/display/RendererProbe.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/display/Display.hpp"

extern char** environ;

namespace rt {

namespace {
constexpr const char* kProbeEnv = "TUNER_GL_PROBE";

std::string glRendererString() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Needs a current GL context, which the caller has by creating the renderer first.
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* s = get ? get(kGlRenderer) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : "";
}

bool writeAll(int fd, const std::string& s) {
    for (std::size_t done = 0; done < s.size();) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// The probe's side: nothing is torn down (a driver's teardown is where it may crash or
// hang), the process just ends once the answer is out.
[[noreturn]] void answerProbe() {
    // Stays 1 unless the whole answer has been written.
    int status = 1;
    if (initVideo(false) == 0) {
        SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
        SDL_Renderer* r =
            w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
        SDL_RendererInfo info;
        if (r && SDL_GetRendererInfo(r, &info) == 0) {
            std::string name = info.name;
            // A prefix test, true for both "opengl" and "opengles2".
            std::string gl = name.rfind("opengl", 0) == 0 ? glRendererString() : "";
            for (char& c : gl)
                if (c == '\n') c = ' ';
            if (writeAll(STDOUT_FILENO, name + "\n" + gl + "\n")) status = 0;
        }
    }
    ::_exit(status);
}

// Runs before main(), before any thread, in every binary that links the display.
const bool g_answeredProbe = [] {
    if (const char* v = std::getenv(kProbeEnv); v && std::strcmp(v, "1") == 0) answerProbe();
    return false;
}();
}  // namespace

GlProbe parseGlProbeAnswer(const std::string& answer) {
    GlProbe p;
    std::size_t first = answer.find('\n');
    if (first == std::string::npos) return p;
    std::size_t second = answer.find('\n', first + 1);
    // The second newline proves the answer is whole: "opengl\nllvm" is still refused, while
    // "software\n\n" is accepted with an empty GL name.
    if (second == std::string::npos || first == 0) return p;
    p.sdlRenderer = answer.substr(0, first);
    p.glRenderer = answer.substr(first + 1, second - first - 1);
    p.ok = true;
    return p;
}

bool isSoftwareGl(const std::string& glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (glRenderer.find(name) != std::string::npos) return true;
    return false;
}

bool probeWantsSoftware(const GlProbe& probe) {
    return probe.ok && probe.sdlRenderer.rfind("opengl", 0) == 0 && isSoftwareGl(probe.glRenderer);
}

GlProbe runGlProbe(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int timeoutMs) {
    if (argv.empty()) return {};
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child except for the copy made as its standard
    // output, so the pipe ends when the child does.
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};

    std::vector<std::string> envStrings(extraEnv);
    std::vector<char*> env;
    for (char** e = environ; e && *e; ++e) {
        // Ours replace any of the same name.
        bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) {
            std::size_t eq = x.find('=');
            // Compares up to and including the '=', so "A=1" replaces "A=0" but leaves "AB=0".
            return std::strncmp(*e, x.c_str(), eq + 1) == 0;
        });
        if (!replaced) env.push_back(*e);
    }
    // The pointers go into strings owned here, so the vector must not change until the spawn is
    // done.
    for (std::string& s : envStrings) env.push_back(s.data());
    env.push_back(nullptr);
    std::vector<std::string> args(argv);
    std::vector<char*> argp;
    for (std::string& s : args) argp.push_back(s.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return {};
    }

    std::string answer;
    GlProbe result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    for (;;) {
        // Parsed before each wait, so a whole answer ends the loop without waiting for the child
        // to exit.
        result = parseGlProbeAnswer(answer);
        if (result.ok || answer.size() > 4096) break;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd pfd{fds[0], POLLIN, 0};
        // The remaining time is worked out afresh on each pass, and held at 0 because a negative
        // timeout makes poll wait forever.
        int n = ::poll(&pfd, 1, int(std::max<std::int64_t>(0, left.count())));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // out of time
        char buf[512];
        ssize_t got = ::read(fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // it ended
        answer.append(buf, std::size_t(got));
    }
    ::close(fds[0]);
    // Once answered (or given up on) it has nothing more to do; a process that already
    // ended stays unreaped until waitpid, so the kill cannot reach another.
    ::kill(pid, SIGKILL);
    // Reaps the child so no zombie remains, trying again if a signal interrupts the wait.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return result.ok ? result : GlProbe{};
}

GlProbe probeGlInChild(int timeoutMs) {
    char path[4096];
    // readlink adds no terminator, so one byte is kept for it.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    path[n] = '\0';
    return runGlProbe({path}, {std::string(kProbeEnv) + "=1"}, timeoutMs);
}

}  // namespace rt

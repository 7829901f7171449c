// Asking GL what it is loads the GL driver, and a driver stays loaded for the life of the
// process (Mesa's llvmpipe with libLLVM is over 50 MB resident). So the question is asked
// by a short-lived copy of the process, which opens a hidden window, creates SDL's GL
// renderer, prints what it found and exits; this process opens its window afterwards with
// the renderer chosen from that answer.
#pragma once

#include <string>
#include <vector>

namespace rt {

struct GlProbe {
    bool ok = false;          // a whole answer arrived
    std::string sdlRenderer;  // SDL's renderer on a GL window ("opengl", "opengles2", ...)
    std::string glRenderer;   // GL_RENDERER ("" when SDL's renderer is not GL)
};

// The answer "<sdl renderer>\n<gl renderer>\n"; not ok until both lines are whole.
GlProbe parseGlProbeAnswer(const std::string& answer);

// Mesa's software rasterisers: GL drawn by the CPU, slower than SDL's own software
// renderer for our frames.
bool isSoftwareGl(const std::string& glRenderer);

// The probe found GL drawn by the CPU: the software renderer is the better choice.
bool probeWantsSoftware(const GlProbe& probe);

// Runs `argv` (argv[0] a path) with `extraEnv` added to this process's environment and
// reads its standard output until a whole answer, its end, or `timeoutMs`; the program is
// killed then, whatever it was doing. Not ok when it could not run, said too little or
// took too long.
GlProbe runGlProbe(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int timeoutMs);

// The probe of this process: its own binary, which answers before main() runs.
GlProbe probeGlInChild(int timeoutMs = 5000);

}  // namespace rt

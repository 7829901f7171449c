// The window and its renderer: draws the GPU stage and, above it, the native stage into
// an offscreen target of the stage's size, and shows that target scaled to fit the window.
// Headless (SDL_VIDEODRIVER=offscreen) it renders only when asked, for screenshots.
// It is the loop's platform pump: SDL's window, mouse, touch and key events arrive here.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Loop.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Stage.hpp"

namespace rt {

class GpuPainter;

// SDL's GL renderer, or its software renderer drawing straight into the window. Auto takes
// $TUNER_RENDERER (gl, software) when set; otherwise a window whose GL is a software
// rasteriser (llvmpipe, softpipe, swrast) gets the software renderer, which costs a
// fraction of it there, and a real GPU keeps GL. Offscreen, Auto is GL.
enum class RendererChoice { Auto, Gl, Software };

// "auto", "gl" or "software"; false for anything else.
bool parseRendererChoice(const std::string& name, RendererChoice& out);

// Starts SDL's video (with `moreSubsystems`), as SDL_InitSubSystem does, on the drivers
// that can serve. Offscreen only: SDL's offscreen driver whatever $SDL_VIDEODRIVER says,
// so that no window system is asked. Otherwise $SDL_VIDEODRIVER's drivers, or SDL's own
// order less the window systems that cannot be reached here (Wayland's probe, without a
// runtime folder to find a compositor in, only prints an error).
int initVideo(bool offscreenOnly, Uint32 moreSubsystems = 0);

struct DisplayOptions {
    int stageWidth = 480;
    int stageHeight = 800;
    // 0 takes the stage's size.
    int windowWidth = 0;
    int windowHeight = 0;
    // A visible window on the desktop; false renders offscreen only.
    bool showWindow = false;
    // The stage follows window resizes (otherwise the stage keeps its size, as a phone
    // screen laid out at its own resolution, and is scaled to fit the window).
    bool stageFollowsWindow = false;
    RendererChoice renderer = RendererChoice::Auto;
    std::string title = "Tuner";
};

class Display : public PlatformPump {
public:
    explicit Display(const DisplayOptions& options = {});
    ~Display() override;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The one display of the process, or null.
    static Display* current();

    Stage& stage() { return *stage_; }
    NativeStage& nativeStage() { return *native_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    const std::shared_ptr<NativeStage>& nativeStagePtr() const { return native_; }

    // Resizes both stages and the render targets; both stages dispatch "resize".
    void setStageSize(int width, int height);
    int stageWidth() const { return targetW_; }
    int stageHeight() const { return targetH_; }

    // Draws a frame now: the GPU stage when it runs, then the native stage above it.
    void render();
    // What the screen shows: render() then the pixels read back.
    std::shared_ptr<Bitmap> screenshot();
    bool saveScreenshot(const std::string& path, std::string* error = nullptr);
    // What the window itself shows (its own size, letterboxed), read back as presented.
    std::shared_ptr<Bitmap> windowPixels();

    // The name of SDL's renderer ("opengl", "opengles2", "software").
    std::string rendererName() const;
    // The target rectangles the last render() drew again (all of it when it drew all).
    const std::vector<SDL_Rect>& lastDamage() const { return lastDamage_; }
    // What GL said it is when the renderer was chosen by probing it ("" otherwise).
    const std::string& probedGl() const { return probedGl_; }

    // Frames that had something new to show (drawn in a window; headless, the frames that
    // a window would have drawn). A screen at rest adds none.
    std::uint64_t framesDrawn() const { return framesDrawn_; }

    // Window coordinates to stage coordinates (the stage is letterboxed in the window).
    Point windowToStage(double x, double y) const;

    // Pumped input for tests, in stage coordinates; routed as the window routes it.
    void injectTouch(int id, TouchPhase phase, double x, double y);
    void injectKey(int keyCode, bool down = true);

    // PlatformPump
    void pump(int timeoutMs) override;
    void wake() override;

private:
    void createRenderer();
    void createTargets();
    void onFrame();
    void renderStage(Stage& stage, bool clear);
    // Draws the part of the stage within `r` (target pixels), over what the target holds.
    void renderStageIn(Stage& stage, const SDL_Rect& r, bool clear);
    bool partialAreaExceeds(const std::vector<SDL_Rect>& rects) const;
    void handleEvent(const SDL_Event& e);
    // Shows the composed picture in the window; `whole` after the window was exposed.
    void present(bool whole = false);
    void updateCursor(const std::shared_ptr<DisplayObject>& over);

    DisplayOptions opt_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* gpuLayer_ = nullptr;  // the GPU stage, kept while rendering is stopped
    SDL_Texture* screen_ = nullptr;    // GPU layer plus native stage
    std::unique_ptr<GpuPainter> painter_;
    std::shared_ptr<Stage> stage_;
    std::shared_ptr<NativeStage> native_;
    int targetW_ = 0, targetH_ = 0;
    TimerId frameTimer_ = 0;
    double lastFrameMs_ = -1;
    // The native stage's version that screen_ shows, kept by render() alone; and the
    // versions the frame count has seen, kept by every render and frame (headless, frames
    // draw nothing, so the two part).
    std::uint64_t presentedNative_ = 0;
    std::uint64_t countedGpu_ = 0, countedNative_ = 0;
    std::string probedGl_;
    std::vector<SDL_Rect> lastDamage_;  // what the last render() changed on screen_
    bool softwareRenderer_ = false;
    int presentedW_ = 0, presentedH_ = 0;  // the window's size at the last whole present
    // The software renderer's window picture: `part` of the scaled picture at `dst`.
    void presentScaled(const SDL_Rect& dst, const SDL_Rect& part);
    SDL_Texture* windowPicture_ = nullptr;
    int windowPictureW_ = 0, windowPictureH_ = 0;
    std::vector<std::uint32_t> sourcePixels_, scaledPixels_;
    std::uint64_t framesDrawn_ = 0;
    bool frameStats_ = false;  // TUNER_FRAME_STATS: a line on stderr once a second
    double lastStatsMs_ = 0;
    bool gpuDirty_ = true;
    // Which stage a touch began on: the native list when it hit a native object.
    std::map<int, bool> touchOnNative_;
    std::map<SDL_FingerID, int> fingers_;
    Uint32 wakeEvent_ = 0;
    // Arrow and hand, for objects that ask for the hand cursor.
    SDL_Cursor* cursors_[2] = {nullptr, nullptr};
    bool handCursor_ = false;
};

}  // namespace rt

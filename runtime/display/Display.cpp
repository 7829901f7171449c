/*
 * Runs the window: starts SDL's video, composes two stages into an offscreen picture, shows it and
 * feeds input back to the stages. On the loop's frame callback onFrame advances the stages and
 * compares their version numbers; when one moved and the window is visible, it calls render and
 * then present. render brings gpuLayer_ up to date, composes it with the native stage in screen_
 * and leaves the changed rectangles in lastDamage_, from which present decides what to copy. Input
 * goes the other way: pump hands events to handleEvent, which converts window coordinates and
 * passes touches on to the stage they belong to.
 */
#include "runtime/display/Display.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "runtime/display/GpuPainter.hpp"
#include "runtime/display/RendererProbe.hpp"
#include "runtime/display/Scale.hpp"

namespace rt {

namespace {
// Set as the constructor's last step, so a display that failed to start never shows up here.
Display* g_current = nullptr;

// Takes 0xRRGGBB; the casts drop the higher bits, so 0x3366CC gives 51, 102, 204. Alpha is opaque
// whatever the top byte holds.
SDL_Color rgb(std::uint32_t c) { return {Uint8(c >> 16), Uint8(c >> 8), Uint8(c), 255}; }

int keyCodeOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Keyboard::BACK;
        case SDLK_LEFT: return Keyboard::LEFT;
        case SDLK_RIGHT: return Keyboard::RIGHT;
        case SDLK_UP: return Keyboard::UP;
        case SDLK_DOWN: return Keyboard::DOWN;
        case SDLK_MENU: return Keyboard::MENU;
        case SDLK_RETURN: return Keyboard::ENTER;
        default: break;
    }
    // SDL names letter keys by their lower-case character, the stage's codes use the capital: 'q'
    // (113) becomes 81. Other keys pass through with SDL's own number.
    if (k >= 'a' && k <= 'z') return int(k - 'a' + 'A');
    return int(k);
}
}  // namespace

Display* Display::current() { return g_current; }

namespace {
// As the Wayland client library decides: without an inherited socket or an absolute
// display path, the compositor's socket is looked for in $XDG_RUNTIME_DIR, which must be
// an absolute path.
bool waylandReachable() {
    // In both socket variables an empty value counts as not set.
    if (const char* fd = std::getenv("WAYLAND_SOCKET"); fd && *fd) return true;
    if (const char* name = std::getenv("WAYLAND_DISPLAY"); name && name[0] == '/') return true;
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    return dir && dir[0] == '/';
}
}  // namespace

int initVideo(bool offscreenOnly, Uint32 moreSubsystems) {
    if (offscreenOnly) {
        // Override priority makes the hint win over the environment variable, which an ordinary
        // SDL_SetHint does not.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else if (!waylandReachable()) {
        // Taken only when $SDL_VIDEODRIVER is not set (the environment wins over it).
        std::string drivers;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            const char* name = SDL_GetVideoDriver(i);
            // SDL's order is kept and Wayland left out: x11, wayland, offscreen becomes
            // "x11,offscreen".
            if (!name || std::strcmp(name, "wayland") == 0) continue;
            if (!drivers.empty()) drivers += ',';
            drivers += name;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    // The result is held so that the hint is reset on failure as well as on success. Zero means
    // started.
    const int status = SDL_InitSubSystem(SDL_INIT_VIDEO | moreSubsystems);
    // Read once, when video starts: a later start chooses again.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return status;
}

Display::Display(const DisplayOptions& options) : opt_(options) {
    if (initVideo(!opt_.showWindow, SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("display: cannot start video: ") + SDL_GetError());
    // At least one pixel each way: the textures need a size, and windowToStage and present divide
    // by these.
    targetW_ = std::max(1, opt_.stageWidth);
    targetH_ = std::max(1, opt_.stageHeight);
    int ww = opt_.windowWidth > 0 ? opt_.windowWidth : targetW_;
    int wh = opt_.windowHeight > 0 ? opt_.windowHeight : targetH_;
    Uint32 flags = opt_.showWindow ? (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE) : SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(opt_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, flags);
    if (!window_) {
        // A constructor that throws gets no destructor call, so what was started is undone by hand
        // here and in the next check.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(std::string("display: cannot open a window: ") + SDL_GetError());
    }
    createRenderer();
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(std::string("display: no renderer: ") + SDL_GetError());
    }
    softwareRenderer_ = rendererName() == "software";
    // Must exist before createTargets, which passes the target size on to it.
    painter_ = std::make_unique<GpuPainter>(renderer_, targetW_, targetH_);
    createTargets();
    stage_ = std::make_shared<Stage>(targetW_, targetH_, 0);
    native_ = std::make_shared<NativeStage>(targetW_, targetH_, 0);
    stage_->setDrivenExternally(true);
    wakeEvent_ = SDL_RegisterEvents(1);
    // An empty value, or one that begins with 0, leaves the statistics off.
    if (const char* v = std::getenv("TUNER_FRAME_STATS")) frameStats_ = *v && *v != '0';
    frameTimer_ = Loop::main().addFrameCallback([this] { onFrame(); });
    // Offscreen the display does not become the loop's pump; input then comes through injectTouch
    // and injectKey.
    if (opt_.showWindow) Loop::main().setPump(this);
    g_current = this;
}

Display::~Display() {
    if (g_current == this) g_current = nullptr;
    // The loop lets go of the display first, so that no frame or event reaches it half destroyed.
    // The pump is cleared only if it is still this display.
    if (Loop::main().pump() == this) Loop::main().setPump(nullptr);
    Loop::main().removeFrameCallback(frameTimer_);
    // The stages are shared and can outlive the display, so this one is stopped and no longer
    // marked as driven from outside.
    stage_->stop();
    stage_->setDrivenExternally(false);
    // The painter and the textures belong to the renderer, so they go before it, and the renderer
    // goes before its window.
    painter_.reset();
    for (SDL_Cursor* c : cursors_)
        if (c) SDL_FreeCursor(c);
    if (gpuLayer_) SDL_DestroyTexture(gpuLayer_);
    if (screen_) SDL_DestroyTexture(screen_);
    if (windowPicture_) SDL_DestroyTexture(windowPicture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// An unknown name leaves `out` untouched. createRenderer counts on that: after a bad
// TUNER_RENDERER its choice is still Auto.
bool parseRendererChoice(const std::string& name, RendererChoice& out) {
    if (name == "auto") out = RendererChoice::Auto;
    else if (name == "gl") out = RendererChoice::Gl;
    else if (name == "software") out = RendererChoice::Software;
    else return false;
    return true;
}

// The choice narrows in steps: an explicit option stands, Auto asks the environment, and if that
// is still Auto a visible window probes GL. The value "auto" in the environment therefore still
// leads to the probe.
void Display::createRenderer() {
    RendererChoice choice = opt_.renderer;
    if (choice == RendererChoice::Auto) {
        if (const char* env = std::getenv("TUNER_RENDERER"); env && *env && !parseRendererChoice(env, choice))
            std::fprintf(stderr, "display: TUNER_RENDERER is auto, gl or software, not \"%s\"; choosing by itself\n", env);
    }
    // Asked of a short-lived copy of the process, so that the GL driver (llvmpipe's is
    // over 50 MB) is not loaded here when the answer is the software renderer. No answer
    // keeps GL.
    if (choice == RendererChoice::Auto && opt_.showWindow) {
        GlProbe probe = probeGlInChild();
        probedGl_ = probe.glRenderer;
        if (probeWantsSoftware(probe)) choice = RendererChoice::Software;
    }
    const bool software = choice == RendererChoice::Software;
    // Drawn by the CPU anyway: straight into the window's pixels, without a GL texture
    // behind them (SDL's default on X11).
    if (software && opt_.showWindow) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // Reached with no renderer in two cases: software was chosen, or the accelerated one could not
    // be made. If this fails too, the constructor finds null and throws.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

void Display::createTargets() {
    if (gpuLayer_) SDL_DestroyTexture(gpuLayer_);
    if (screen_) SDL_DestroyTexture(screen_);
    gpuLayer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, targetW_, targetH_);
    screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, targetW_, targetH_);
    if (!gpuLayer_ || !screen_) throw std::runtime_error(std::string("display: no render target: ") + SDL_GetError());
    // Without blending a copy replaces what lies beneath, alpha included, so old pixels cannot
    // show through a layer.
    SDL_SetTextureBlendMode(gpuLayer_, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(screen_, SDL_BLENDMODE_NONE);
    painter_->setTargetSize(targetW_, targetH_);
    // New textures hold undefined pixels, so nothing may be kept from the previous frame.
    gpuDirty_ = true;
}

void Display::setStageSize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width != targetW_ || height != targetH_) {
        targetW_ = width;
        targetH_ = height;
        // The targets are replaced before the stages hear of the size, so code that runs on their
        // resize already sees the new stageWidth and stageHeight.
        createTargets();
    }
    stage_->setSize(width, height);
    native_->setSize(width, height);
}

std::string Display::rendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return "";
    return info.name;
}

void Display::renderStage(Stage& stage, bool clear) {
    if (clear) {
        SDL_Color c = rgb(stage.color());
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_);
    }
    stage.renderAt(*painter_, Matrix{}, 1.0);
    // Flushed while the render target is still the one the caller selected.
    painter_->flush();
}

namespace {
// Whole target pixels around each changed area (a pixel more for smoothing), merged where
// they touch. Few rectangles: each is a pass over the tree.
std::vector<SDL_Rect> damageRects(const std::vector<Rectangle>& areas, int w, int h) {
    std::vector<SDL_Rect> rects;
    const SDL_Rect target{0, 0, w, h};
    for (const Rectangle& a : areas) {
        if (a.isEmpty()) continue;
        // The corners are rounded outwards and moved two pixels further: an area from 10.3 to 20.6
        // becomes 8 to 23, 15 pixels wide.
        int x0 = int(std::floor(a.x)) - 2, y0 = int(std::floor(a.y)) - 2;
        int x1 = int(std::ceil(a.right())) + 2, y1 = int(std::ceil(a.bottom())) + 2;
        SDL_Rect r{x0, y0, x1 - x0, y1 - y0}, clipped;
        // Areas wholly outside the target drop out here, so the list can end up empty although
        // something changed.
        if (SDL_IntersectRect(&r, &target, &clipped)) rects.push_back(clipped);
    }
    auto area = [](const SDL_Rect& r) { return std::int64_t(r.w) * r.h; };
    // What drawing the union costs over drawing both.
    auto extra = [&](std::size_t i, std::size_t j) {
        // Negative when the two overlap enough: 10 x 10 squares sharing half their width have a
        // union of 150, which is 50 less than 200. The further apart they are, the larger it gets.
        SDL_Rect u;
        SDL_UnionRect(&rects[i], &rects[j], &u);
        return area(u) - area(rects[i]) - area(rects[j]);
    };
    auto merge = [&](std::size_t i, std::size_t j) {
        // Needs i < j: the union takes place i, and erasing j then leaves that index valid.
        SDL_UnionRect(&rects[i], &rects[j], &rects[i]);
        rects.erase(rects.begin() + std::ptrdiff_t(j));
    };
    // A merge shifts the indices and its larger union may reach rectangles already passed, so the
    // search starts afresh after each one. It ends because every merge shortens the list.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j)
                // Overlapping, or so close that one pass costs less than two.
                if (SDL_HasIntersection(&rects[i], &rects[j]) || extra(i, j) <= 4096) {
                    // Two 100 x 20 strips 10 pixels apart have a union of 5000 against 4000 and
                    // merge. At 100 pixels apart the union is 14000, the extra 10000, and they
                    // stay separate.
                    merge(i, j);
                    merged = true;
                }
    }
    // Past 8, the two whose union adds the least (merging any two could make a needle's
    // and a meter's areas far apart into half the stage); past 64, searching costs more
    // than it saves, and the first two go.
    while (rects.size() > 64) merge(0, 1);
    // Tries every pair for each merge, which the limit of 64 above keeps affordable. On a tie the
    // earlier pair stays.
    while (rects.size() > 8) {
        std::size_t bi = 0, bj = 1;
        std::int64_t best = extra(0, 1);
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (const std::int64_t e = extra(i, j); e < best) {
                    best = e;
                    bi = i;
                    bj = j;
                }
        merge(bi, bj);
    }
    // Unions made by the last two loops are not tested for overlap again. An overlap is drawn
    // twice but does not blend twice, since render clears or copies each rectangle before drawing
    // into it.
    return rects;
}
}  // namespace

bool Display::partialAreaExceeds(const std::vector<SDL_Rect>& rects) const {
    // Summed in 64 bits, with overlaps counted twice. On a 480 x 800 target the limit is 256000
    // pixels: two 480 x 300 rectangles make 288000 and call for a whole pass.
    std::int64_t sum = 0;
    for (const SDL_Rect& r : rects) sum += std::int64_t(r.w) * r.h;
    // Past about two thirds of the target, one whole pass costs less.
    return sum * 3 > std::int64_t(targetW_) * targetH_ * 2;
}

void Display::renderStageIn(Stage& stage, const SDL_Rect& r, bool clear) {
    if (clear) {
        SDL_Color c = rgb(stage.color());
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderSetClipRect(renderer_, nullptr);
        // A filled rectangle, because SDL_RenderClear would wipe the whole target, including the
        // parts that are kept. The fill obeys the clip, so the clip is lifted first.
        SDL_RenderFillRect(renderer_, &r);
        // The painter's plain quads blend with the renderer's draw mode.
        SDL_SetRenderDrawBlendMode(renderer_, painter_->blendMode());
    }
    const Rectangle area{double(r.x), double(r.y), double(r.w), double(r.h)};
    painter_->pushClip(area);
    // The native stage keeps no damage areas: only the GPU stage's pass skips objects.
    if (&stage == stage_.get()) painter_->setDamagePass(&area);
    stage.renderAt(*painter_, Matrix{}, 1.0);
    // The painter was given the address of a local, so it has to be taken back before this method
    // returns.
    painter_->setDamagePass(nullptr);
    painter_->popClip();
    painter_->flush();
}

void Display::render() {
    // The GPU stage is drawn only while it runs: stopped, its last frame stays. Its layer
    // is kept between frames, so only the rectangles that changed are drawn again.
    std::vector<SDL_Rect> damage;
    // A change in the native stage redraws everything, as that stage cannot say which part
    // changed. With new targets there is nothing to keep either.
    bool full = gpuDirty_ || native_->version() != presentedNative_;
    if (stage_->isStarted()) {
        std::vector<Rectangle> areas;
        // The stage itself changed (its colour): all of it.
        if (stage_->collectDamage(Matrix{}, areas)) full = true;
        SDL_SetRenderTarget(renderer_, gpuLayer_);
        if (full) {
            renderStage(*stage_, true);
        } else {
            damage = damageRects(areas, targetW_, targetH_);
            // Many small changes can add up to more work than one whole pass, so the decision is
            // made again once the rectangles are known.
            if (!damage.empty()) full = partialAreaExceeds(damage);
            if (full) renderStage(*stage_, true);
            else
                for (const SDL_Rect& r : damage) renderStageIn(*stage_, r, true);
        }
        // From here on gpuLayer_ holds a real picture, which stays usable after the stage stops.
        gpuDirty_ = false;
        countedGpu_ = stage_->version();
    } else {
        // A stopped stage gives no damage list, so screen_ is composed whole from the kept layer.
        full = true;
    }
    // Empty when nothing changed: neither screen_ nor, with the software renderer, the window is
    // then touched.
    lastDamage_ = full ? std::vector<SDL_Rect>{SDL_Rect{0, 0, targetW_, targetH_}} : damage;
    SDL_SetRenderTarget(renderer_, screen_);
    if (!full) {
        for (const SDL_Rect& r : damage) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            // screen_ still has the old native pixels in this rectangle. The copy replaces them
            // first, and the native stage is drawn over it without clearing, which would erase the
            // copy.
            SDL_RenderCopy(renderer_, gpuLayer_, &r, &r);
            renderStageIn(*native_, r, false);
        }
        presentedNative_ = countedNative_ = native_->version();
        SDL_SetRenderTarget(renderer_, nullptr);
        return;
    }
    if (gpuDirty_) {
        // Nothing drawn by the GPU stage yet: the native stage's colour shows.
        SDL_Color c = rgb(native_->color());
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, gpuLayer_, nullptr, nullptr);
    }
    renderStage(*native_, false);
    presentedNative_ = countedNative_ = native_->version();
    SDL_SetRenderTarget(renderer_, nullptr);
}

std::shared_ptr<Bitmap> Display::screenshot() {
    // Offscreen, frames only count changes, so the picture has to be brought up to date before it
    // is read.
    render();
    auto bmp = std::make_shared<Bitmap>(targetW_, targetH_);
    // render leaves the window as the target, so screen_ is selected again for the reading.
    SDL_SetRenderTarget(renderer_, screen_);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, bmp->data(), bmp->stride());
    SDL_SetRenderTarget(renderer_, nullptr);
    bmp->markChanged();
    return bmp;
}

bool Display::saveScreenshot(const std::string& path, std::string* error) {
    return screenshot()->savePng(path, error);
}

std::shared_ptr<Bitmap> Display::windowPixels() {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    auto bmp = std::make_shared<Bitmap>(std::max(1, ow), std::max(1, oh));
    // Reads the window as it stands, without rendering first.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, bmp->data(), bmp->stride());
    bmp->markChanged();
    return bmp;
}

Point Display::windowToStage(double x, double y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0) return {x, y};
    // The smaller ratio fits the whole stage in, and the rest is split into equal bars. A 480 x
    // 800 stage in a 960 x 2000 window has scale 2 and bars of 200 above and below, so (100, 300)
    // becomes (50, 50). Points on the bars fall outside the stage, below zero or past its size.
    double s = std::min(double(ww) / targetW_, double(wh) / targetH_);
    double ox = (ww - targetW_ * s) / 2, oy = (wh - targetH_ * s) / 2;
    return {(x - ox) / s, (y - oy) / s};
}

void Display::present(bool whole) {
    int ow = 0, oh = 0;
    // The size in output pixels, which on a high-density screen can differ from the window size
    // used for input.
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    double s = std::min(double(ow) / targetW_, double(oh) / targetH_);
    SDL_Rect dst{int((ow - targetW_ * s) / 2), int((oh - targetH_ * s) / 2), int(targetW_ * s), int(targetH_ * s)};
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureScaleMode(screen_, SDL_ScaleModeLinear);
    // The software renderer draws into the window's own pixels, which stay between
    // presents: only the changed rectangles are copied again (GL's back buffer does not
    // keep its pixels, so there the whole picture goes every time).
    if (softwareRenderer_ && dst.w > 0 && dst.h > 0) {
        const bool sameWindow = ow == presentedW_ && oh == presentedH_;
        const bool all = whole || !sameWindow ||
                         (lastDamage_.size() == 1 && lastDamage_[0].w == targetW_ && lastDamage_[0].h == targetH_);
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (all) {
            // Black for the bars. The partial branch never touches them, so they are painted again
            // only with a whole picture.
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
            presentScaled(dst, SDL_Rect{0, 0, dst.w, dst.h});
            presentedW_ = ow;
            presentedH_ = oh;
        } else {
            for (const SDL_Rect& r : lastDamage_) {
                // Rounded out a pixel more: smoothing reads the neighbours of each pixel.
                int x0 = int(std::floor(r.x * s)) - 1, y0 = int(std::floor(r.y * s)) - 1;
                // Measured from the corner of the scaled picture, not of the window. At scale 1.5
                // a rectangle from 10 to 20 covers 15 to 30 and is widened to 14 to 31.
                int x1 = int(std::ceil((r.x + r.w) * s)) + 1, y1 = int(std::ceil((r.y + r.h) * s)) + 1;
                // This `all` is the picture's rectangle and hides the flag of the same name above.
                SDL_Rect part{x0, y0, x1 - x0, y1 - y0}, all{0, 0, dst.w, dst.h}, in;
                if (SDL_IntersectRect(&part, &all, &in)) presentScaled(dst, in);
            }
        }
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, screen_, nullptr, &dst);
        presentedW_ = ow;
        presentedH_ = oh;
    }
    SDL_RenderPresent(renderer_);
}

void Display::presentScaled(const SDL_Rect& dst, const SDL_Rect& part) {
    // The picture scaled by our own bilinear filter, so that any part of it comes out as
    // it does within the whole (SDL's scaled copy of a clipped part samples differently),
    // and copied into the window one to one.
    if (!windowPicture_ || windowPictureW_ != dst.w || windowPictureH_ != dst.h) {
        // Made again when the scaled size changes. Its pixels are then undefined until written,
        // which is why a new window or target size goes through the whole-picture branch of
        // present.
        if (windowPicture_) SDL_DestroyTexture(windowPicture_);
        windowPicture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, dst.w, dst.h);
        windowPictureW_ = dst.w;
        windowPictureH_ = dst.h;
        if (!windowPicture_) return;
        SDL_SetTextureBlendMode(windowPicture_, SDL_BLENDMODE_NONE);
    }
    // The source pixels needed for `part`, with `last` inclusive, hence the added one. A small
    // change thus reads back a small piece of screen_.
    const Span xs = sourceSpan(targetW_, dst.w, part.x, part.w), ys = sourceSpan(targetH_, dst.h, part.y, part.h);
    SDL_Rect src{xs.first, ys.first, xs.last - xs.first + 1, ys.last - ys.first + 1};
    sourcePixels_.resize(std::size_t(src.w) * src.h);
    SDL_SetRenderTarget(renderer_, screen_);
    SDL_RenderReadPixels(renderer_, &src, SDL_PIXELFORMAT_ARGB8888, sourcePixels_.data(), src.w * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    // Carries the piece's origin and the full target size along, so the filter samples at the
    // positions it would use for the whole picture.
    const PixelWindow window{sourcePixels_.data(), src.w, src.x, src.y, src.w, src.h, targetW_, targetH_};
    scalePixels(window, dst.w, dst.h, part.x, part.y, part.w, part.h, true, scaledPixels_);
    SDL_UpdateTexture(windowPicture_, &part, scaledPixels_.data(), part.w * 4);
    // `part` counts from the picture's corner; the window position adds the bars.
    SDL_Rect to{dst.x + part.x, dst.y + part.y, part.w, part.h};
    SDL_RenderCopy(renderer_, windowPicture_, &part, &to);
}

void Display::onFrame() {
    double now = Loop::main().nowMsExact();
    // The first frame has no predecessor, so it counts as one nominal frame. Later ones use the
    // measured time in seconds.
    double dt = lastFrameMs_ < 0 ? 1.0 / Loop::kFramesPerSecond : (now - lastFrameMs_) / 1000.0;
    lastFrameMs_ = now;
    // Compares whole seconds: frames at 1990 and 2005 ms print a line between them, and a long
    // pause gives one line, not one for each second missed.
    if (frameStats_ && std::floor(now / 1000) != std::floor(lastStatsMs_ / 1000)) {
        // For benchmarks that read a running app from outside: the frames so far, once a second.
        std::fprintf(stderr, "display: %llu frames drawn by %.0f ms (%s)\n",
                     static_cast<unsigned long long>(framesDrawn_), now, rendererName().c_str());
        lastStatsMs_ = now;
    }
    native_->advanceFrame(dt);
    if (stage_->isStarted()) stage_->advanceFrame(dt);
    // Compared with the counted versions, not with presentedNative_: offscreen that one stands
    // still until a render, and a single change would count as new in every frame.
    bool changed = native_->version() != countedNative_ || (stage_->isStarted() && stage_->version() != countedGpu_);
    if (!changed) return;
    ++framesDrawn_;
    countedNative_ = native_->version();
    if (stage_->isStarted()) countedGpu_ = stage_->version();
    // Offscreen nothing is drawn until a screenshot asks, and render() then draws what
    // changed since it last drew, however many frames went by.
    if (opt_.showWindow) {
        render();
        present();
    }
}

void Display::injectTouch(int id, TouchPhase phase, double x, double y) {
    bool onNative;
    if (phase == TouchPhase::Began || phase == TouchPhase::Hover) {
        // The native stage lies on top, so it is asked first. A touch stays with the stage it
        // began on, even when it moves off the object. A hover is tested anew each time, unless a
        // touch with the same id is under way.
        onNative = native_->hitTestStage({x, y}) != nullptr;
        if (phase == TouchPhase::Began) touchOnNative_[id] = onNative;
        else if (auto it = touchOnNative_.find(id); it != touchOnNative_.end()) onNative = it->second;
    } else {
        auto it = touchOnNative_.find(id);
        // A move or end whose beginning was not seen goes to the GPU stage. The answer is taken
        // before the entry is erased.
        onNative = it != touchOnNative_.end() && it->second;
        if (phase == TouchPhase::Ended) touchOnNative_.erase(id);
    }
    if (onNative) native_->handleTouch(id, phase, x, y);
    else if (stage_->isStarted()) stage_->handleTouch(id, phase, x, y);
    if (phase == TouchPhase::Hover && opt_.showWindow) updateCursor(onNative ? native_->hitTestStage({x, y}) : stage_->hitTestStage({x, y}));
}

void Display::updateCursor(const std::shared_ptr<DisplayObject>& over) {
    bool hand = false;
    // Looks up through the parents, so a child of an object with a hand cursor shows the hand too.
    // Over nothing, the arrow returns.
    for (const DisplayObject* o = over.get(); o && !hand; o = o->parent()) hand = o->useHandCursor();
    // Mouse motion comes often; the system is asked only when the shape changes.
    if (hand == handCursor_) return;
    handCursor_ = hand;
    if (!cursors_[0]) {
        cursors_[0] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        cursors_[1] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    }
    // The flag is the index: 0 is the arrow, 1 the hand. A cursor the system could not supply is
    // null and leaves the present one in place.
    if (cursors_[hand]) SDL_SetCursor(cursors_[hand]);
}

void Display::injectKey(int keyCode, bool down) { native_->handleKey(keyCode, down); }

void Display::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: Loop::main().quit(); break;
        case SDL_APP_WILLENTERBACKGROUND: native_->setActive(false); break;
        case SDL_APP_DIDENTERFOREGROUND: native_->setActive(true); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && opt_.stageFollowsWindow)
                setStageSize(e.window.data1, e.window.data2);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) native_->setActive(false);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) native_->setActive(true);
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Needed even when the stage keeps its size, as scale and bars depend on the
                // window. Passing true copies everything, since an exposed window may have lost
                // its pixels.
                render();
                present(true);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports touches as mouse events; the finger cases below handle those, and
            // taking both would deliver each touch twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            {
                Point p = windowToStage(e.button.x, e.button.y);
                injectTouch(0, e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended, p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            {
                Point p = windowToStage(e.motion.x, e.motion.y);
                bool down = (e.motion.state & SDL_BUTTON_LMASK) != 0;
                // The mouse is touch 0, while fingers count from 1, so the two cannot clash.
                injectTouch(0, down ? TouchPhase::Moved : TouchPhase::Hover, p.x, p.y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            // SDL gives finger positions as fractions of the window, from 0 to 1.
            Point p = windowToStage(e.tfinger.x * ww, e.tfinger.y * wh);
            if (e.type == SDL_FINGERDOWN) {
                // The lowest number no finger is using: with 1 and 3 down, the next finger gets 2.
                int id = 1;
                while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == id; })) ++id;
                fingers_[e.tfinger.fingerId] = id;
            }
            auto it = fingers_.find(e.tfinger.fingerId);
            // A finger whose press was not seen has no number and is ignored.
            if (it == fingers_.end()) break;
            TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                            : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                     : TouchPhase::Moved;
            injectTouch(it->second, ph, p.x, p.y);
            // The number is freed after the end has been delivered, so that the next finger can
            // take it.
            if (ph == TouchPhase::Ended) fingers_.erase(it);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: injectKey(keyCodeOf(e.key.keysym.sym), e.type == SDL_KEYDOWN); break;
        default: break;
    }
}

void Display::pump(int timeoutMs) {
    SDL_Event e;
    // Waits for the first event only; the loop below then empties the queue without waiting. At
    // zero or less the wait is skipped, as SDL takes -1 to mean waiting without end.
    if (timeoutMs > 0 && SDL_WaitEventTimeout(&e, timeoutMs)) {
        if (e.type != wakeEvent_) handleEvent(e);
    }
    while (SDL_PollEvent(&e))
        if (e.type != wakeEvent_) handleEvent(e);
}

void Display::wake() {
    // Carries nothing but its type: its arrival ends the wait in pump, which then discards it. SDL
    // lets other threads push events, so the wait can be ended from one of them.
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
}

}  // namespace rt

/*
 * Opens an SDL window, shows the engine's canvases in it and turns window, mouse and key events
 * into engine calls. open() builds the window, the renderer, the caches and the painter in that
 * order, then puts paint() on the engine's draw hook, so after a first direct call the frames of
 * run() reach the screen through that hook. The events and the subtitles mark the picture as lost,
 * and paint() goes on to draw and present only when the repaint tracker says there is something to
 * show. Screenshots take the same drawing path but read the pixels back before presenting.
 */
#include "platform/sdl/window_frontend.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <png.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/frontend/draw_list.h"
#include "platform/frontend/frame_pacer.h"
#include "platform/frontend/letterbox.h"
#include "platform/frontend/repaint.h"
#include "platform/frontend/screen_summary.h"
#include "platform/sdl/font_finder.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/picture_cache.h"
#include "platform/sdl/text_cache.h"

namespace plat::sdl {
namespace {
// Room for the window manager's title bar and panels.
constexpr int kDecorationAllowance = 64;
// The longest open() waits for the new window to be exposed. If that event does not come, the
// start goes on after this one second.
constexpr Uint32 kSettleMs = 1000;
}  // namespace

WindowFrontend::WindowFrontend(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

std::unique_ptr<WindowFrontend> WindowFrontend::open(Engine& engine, std::ostream& out, std::string& error) {
    // Stop signals are the frontend's own: they end the loop cleanly.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL reads this hint when a texture is created, so it has to be set before anything is loaded
    // for drawing.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    int w = 0, h = 0;
    SDL_Rect usable{};
    // If the usable area cannot be read, 0 x 0 is passed on and the size is left to
    // fittingWindowSize.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        frontend::fittingWindowSize(usable.w, usable.h - kDecorationAllowance, w, h);
    else
        frontend::fittingWindowSize(0, 0, w, h);

    std::unique_ptr<WindowFrontend> f(new WindowFrontend(engine, out));
    f->window_ = SDL_CreateWindow("porumea", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!f->window_) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    f->renderer_ = SDL_CreateRenderer(f->window_, -1, SDL_RENDERER_ACCELERATED);
    // Without a hardware driver the window still works, drawn by SDL's software renderer.
    if (!f->renderer_) f->renderer_ = SDL_CreateRenderer(f->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!f->renderer_) {
        error = SDL_GetError();
        SDL_DestroyWindow(f->window_);
        f->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // A new window is shown in a few steps (shown, hidden, shown, exposed); none of them is the
    // app going to the background.
    for (const Uint32 start = SDL_GetTicks(); SDL_GetTicks() - start < kSettleMs;) {
        // SDL_PeepEvents does not collect events itself, so they are pumped first. The window
        // events taken here are dropped and do not reach handle(), where a passing "hidden" would
        // pause the engine; events of other kinds stay queued for run(). The unsigned subtraction
        // in the loop's condition stays right even if the tick counter wraps.
        SDL_PumpEvents();
        SDL_Event e;
        bool exposed = false;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) > 0)
            exposed = exposed || e.window.event == SDL_WINDOWEVENT_EXPOSED;
        if (exposed) break;
        SDL_Delay(10);
    }
    // A missing font does not stop the window from opening: it is logged, and the pictures are
    // still drawn.
    const auto font = findJapaneseFont();
    if (!font)
        Log::error("window: no Japanese-capable font found (set PORUMEA_FONT, or install fonts-ipafont-gothic); "
                   "texts are not drawn");
    f->pictures_ = std::make_unique<PictureCache>(f->renderer_);
    const auto emoji = findEmojiFont();
    if (!emoji)
        Log::error("window: no colour emoji font found (set PORUMEA_EMOJI_FONT, or install fonts-noto-color-emoji); "
                   "icons are not drawn");
    f->texts_ = std::make_unique<TextCache>(
        f->renderer_, TextCache::Fonts{font.value_or(""), findLabelFont().value_or(""), emoji.value_or(""), fallbackFonts()});
    f->painter_ = std::make_unique<Painter>(f->renderer_, *f->pictures_, *f->texts_);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(f->renderer_, &info);
    Log::info("window: " + std::to_string(w) + "x" + std::to_string(h) + " (" + (info.name ? info.name : "?") +
              "), font " + font.value_or("none"));
    // The earlier hook is kept to be put back by the destructor; it is not called while the window
    // is open. The raw pointer in the lambda stays valid when the unique_ptr is handed to the
    // caller, since the object itself does not move.
    f->previousDraw_ = engine.onDraw;
    WindowFrontend* self = f.get();
    engine.onDraw = [self](Engine&) { self->paint(); };
    return f;
}

// The painter refers to both caches, and the caches were given the renderer, so they go in the
// reverse order of their making, before the renderer and the window.
WindowFrontend::~WindowFrontend() {
    engine_.onDraw = previousDraw_;
    painter_.reset();
    texts_.reset();
    pictures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Asks for the output size on each call, so a resized window gets its new letterbox at the next
// draw. endFrame() comes last because the subtitle is part of the same frame as the canvases.
void WindowFrontend::draw() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    painter_->paint(repaint_.shown(), frontend::Letterbox::fit(w, h), showZones_);
    if (!subtitle_.empty()) painter_->subtitle(subtitle_, frontend::Subtitles::bandOver(repaint_.shown()));
    texts_->endFrame();
}

// The minimised check comes before the repaint tracker is asked, so a hidden window does not use
// up a change it never showed.
void WindowFrontend::paint() {
    if (minimised_) return;
    // Subtitles run out with engine time, without any canvas changing, so new or vanished words
    // must mark the picture as lost themselves.
    if (std::string words = subtitles_.shown(engine_.time()); words != subtitle_) {
        subtitle_ = std::move(words);
        repaint_.lost();
    }
    // A frame that changed nothing on the screen is neither painted nor presented.
    if (!repaint_.needed(engine_)) return;
    draw();
    present();
}

// The counter carries nothing but its own value to other threads, so relaxed ordering is enough.
void WindowFrontend::present() {
    SDL_RenderPresent(renderer_);
    presents_.fetch_add(1, std::memory_order_relaxed);
}

// Works in the renderer's pixels: at a letterbox scale of 0.5 the 640 x 1136 canvas gives a PNG of
// 320 x 568.
bool WindowFrontend::saveShot(const std::string& file, std::string& error) {
    // Called for its effect on the tracker; the answer is ignored, because a shot is drawn even
    // when nothing changed.
    repaint_.needed(engine_);
    draw();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const frontend::Letterbox box = frontend::Letterbox::fit(w, h);
    SDL_Rect canvas{static_cast<int>(std::lround(box.offsetX)), static_cast<int>(std::lround(box.offsetY)),
                    static_cast<int>(std::lround(frontend::kReferenceWidth * box.scale)),
                    static_cast<int>(std::lround(frontend::kReferenceHeight * box.scale))};
    // Position and size were rounded separately, so the rectangle is cut to the output before it
    // sets the buffer's size.
    canvas.w = std::min(canvas.w, w - canvas.x);
    canvas.h = std::min(canvas.h, h - canvas.y);
    std::vector<unsigned char> pixels(static_cast<size_t>(canvas.w) * canvas.h * 4);
    // Must come before present(), after which SDL no longer guarantees what the back buffer holds.
    // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, the byte order
    // PNG_FORMAT_RGBA expects below.
    const bool read = canvas.w > 0 && canvas.h > 0 &&
                      SDL_RenderReadPixels(renderer_, &canvas, SDL_PIXELFORMAT_ABGR8888, pixels.data(), canvas.w * 4) == 0;
    present();
    if (!read) {
        error = std::string("cannot read the window back: ") + SDL_GetError();
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(canvas.w);
    image.height = static_cast<png_uint_32>(canvas.h);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), canvas.w * 4, nullptr)) {
        error = "cannot write " + file + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

namespace {

// Keeps a plain reference to the window, so the window must outlive every shared pointer that
// shotsInto() hands out.
class WindowShots : public Screenshots {
public:
    WindowShots(WindowFrontend& window, std::string dir) : window_(window), dir_(std::move(dir)) {}
    // "title" becomes dir/title.png, while "a/b", "..", and even "a..b" are refused. The folder is
    // not created here, so it has to exist already.
    bool save(const std::string& name, std::string& error) override {
        // A name, not a path: shots stay in their folder.
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
            error = "a screenshot is named by a plain name, not \"" + name + "\"";
            return false;
        }
        const std::string file = dir_ + "/" + name + ".png";
        if (!window_.saveShot(file, error)) return false;
        Log::info("window: screenshot " + file);
        return true;
    }

private:
    WindowFrontend& window_;
    std::string dir_;
};

}  // namespace

std::shared_ptr<Screenshots> WindowFrontend::shotsInto(std::string dir) {
    return std::make_shared<WindowShots>(*this, std::move(dir));
}

// Compares with the engine's own state, so a second reason to pause, such as losing focus after
// being minimised, neither logs nor calls onPause again.
void WindowFrontend::setPaused(bool paused) {
    if (engine_.paused() == paused) return;
    Log::info(paused ? "window: the app went to the background" : "window: the app came back");
    engine_.setPaused(paused);
    if (onPause) onPause(paused);
}

void WindowFrontend::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    repaint_.lost();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Only the picture is stale here; returning leaves the pause state as it was.
                    repaint_.lost();
                    return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    unfocused_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    unfocused_ = false;
                    break;
                default:
                    return;
            }
            // Both reasons must be gone before the app resumes: a window that was minimised and
            // lost focus stays paused when it is restored, until the focus comes back too.
            setPaused(minimised_ || unfocused_);
            break;
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.button != SDL_BUTTON_LEFT) break;
            // Mouse points are window points; the letterbox is in the renderer's pixels.
            int ww = 1, wh = 1, pw = 1, ph = 1;
            SDL_GetWindowSize(window_, &ww, &wh);
            SDL_GetRendererOutputSize(renderer_, &pw, &ph);
            // On a high-density display 320 window points may be 640 pixels, and a click at x =
            // 100 becomes 200. The max() keeps a zero-sized window from dividing by zero.
            const float px = static_cast<float>(e.button.x) * pw / std::max(ww, 1);
            const float py = static_cast<float>(e.button.y) * ph / std::max(wh, 1);
            const ScreenPoint p = frontend::Letterbox::fit(pw, ph).toReference(px, py);
            // A click on the bars is dropped. A tap is queued for the engine, not acted on inside
            // the event handler.
            if (frontend::Letterbox::onCanvas(p)) engine_.queueTap(p);
            break;
        }
        case SDL_KEYDOWN:
            // Key repeats are ignored, or holding F1 would make the zones flicker.
            if (e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
                showZones_ = !showZones_;
                repaint_.lost();
            }
            break;
        default:
            break;
    }
}

// Prints only when the list differs from the last one printed, and flushes so that a reader of the
// stream sees it at once.
void WindowFrontend::reportScenes() {
    auto now = frontend::loadedSceneNames(engine_);
    if (now == scenes_) return;
    scenes_ = std::move(now);
    out_ << "scenes: " << frontend::joinNames(scenes_) << std::endl;
}

void WindowFrontend::run() {
    using frontend::FramePacer;
    frontend::installStopSignals();
    reportScenes();
    paint();
    FramePacer pacer(FramePacer::now());
    while (!closed_ && !frontend::stopRequested()) {
        const double wait = pacer.untilDue(FramePacer::now());
        SDL_Event e;
        // Rounded up: 16.2 ms waits 17. Rounding down would wake the loop before the frame is due
        // and make it spin with zero waits.
        if (SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(wait * 1000)))) {
            handle(e);
            while (SDL_PollEvent(&e)) handle(e);
        }
        // A stream of events never starves the frames: a due frame runs after they are handled.
        if (closed_) break;
        // An event can end the wait early; the loop then goes back to wait for the rest of the
        // interval.
        if (pacer.untilDue(FramePacer::now()) > 0) continue;
        engine_.step();
        // The rate is read after the step, so a change made during the frame already sets the time
        // of the next one.
        pacer.ran(FramePacer::now(), engine_.targetFrameRate());
        reportScenes();
    }
}

}  // namespace plat::sdl

#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/screenshots.h"
#include "platform/frontend/repaint.h"
#include "platform/frontend/subtitles.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace plat::sdl {

class PictureCache;
class TextCache;
class Painter;

// The game in a window: every canvas painted at the 640 x 1136 reference size, scaled to the
// window with bars where it does not fit; a mouse click is a tap at that point; F1 shows the tap
// zones. Minimising the window or leaving it pauses the app, coming back resumes it. Frames are
// paced to the wall clock; frame time stays fixed-step. A frame is painted and presented only
// when it changed what the window shows; in between the window sleeps in its event wait.
class WindowFrontend {
public:
    // Null, with the reason in `error`, when no window can be opened (no display).
    static std::unique_ptr<WindowFrontend> open(Engine& engine, std::ostream& out, std::string& error);
    ~WindowFrontend();

    // Until the window is closed or a stop signal arrives.
    void run();

    // Called when the app goes to the background and back (after the engine's own hooks).
    std::function<void(bool paused)> onPause;

    bool zonesShown() const { return showZones_; }
    // Frames shown so far (painted and presented); readable from any thread.
    long long presents() const { return presents_.load(std::memory_order_relaxed); }

    // The 640 x 1136 canvas as it is painted now, without the bars, at the window's scale: a PNG.
    bool saveShot(const std::string& file, std::string& error);
    // Screenshots into a folder, for play scripts' `shot NAME`.
    std::shared_ptr<Screenshots> shotsInto(std::string dir);

    // What each sound says, by its name; a sound played is shown as a subtitle for a while.
    void setSoundWords(std::map<std::string, std::string> words) { subtitles_.setWords(std::move(words)); }
    void soundPlayed(const std::string& sound, bool loop) { subtitles_.played(sound, loop, engine_.time()); }

private:
    WindowFrontend(Engine& engine, std::ostream& out);
    void handle(const SDL_Event& e);
    void paint();
    void draw();  // paints without showing, so the picture can still be read back
    void present();
    void setPaused(bool paused);
    void reportScenes();

    Engine& engine_;
    std::ostream& out_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<Painter> painter_;
    bool showZones_ = false;
    bool closed_ = false;
    bool minimised_ = false;
    bool unfocused_ = false;
    std::vector<std::string> scenes_;
    std::function<void(Engine&)> previousDraw_;
    std::atomic<long long> presents_{0};
    frontend::Repaint repaint_;
    frontend::Subtitles subtitles_;
    std::string subtitle_;  // the words painted now
};

}  // namespace plat::sdl

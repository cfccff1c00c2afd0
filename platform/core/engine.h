#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"

namespace plat {

class Button;
class Canvas;
class Graphic;

// Held weakly: a tap whose click changes the scene must not leave its result pointing at freed nodes.
struct HitResult {
    Weak<Node> hit;        // the node whose graphic took the tap; null when nothing did
    Weak<Button> button;   // the nearest button at or above it
    bool clicked = false;  // the button was interactable and was clicked
    // Which button the tap found, to compare with, never to use: the click may have ended it.
    const Button* buttonFound = nullptr;
};

// Screen points are on the 640 x 1136 reference canvas, origin top left, y down.
struct ScreenPoint {
    float x = 0, y = 0;
};

// The engine: scenes, the fixed-step frame loop, taps, step sequences, pause and resume.
// Per frame: start hooks, taps, updates, due step sequences, scene changes, draw.
class Engine {
public:
    Engine();
    ~Engine();
    static Engine* current();

    SceneManager& scenes() { return scenes_; }
    Scheduler& scheduler() { return scheduler_; }

    long long frameCount() const { return frame_; }
    double time() const { return time_; }
    int targetFrameRate() const { return fps_; }
    void setTargetFrameRate(int fps);

    void step();
    // True while a frame runs, up to its end hooks: work asked for now can wait for the frame's end.
    bool inFrame() const { return inFrame_; }
    void runFrames(int n);
    // Runs frames until at least `seconds` of frame time have passed.
    void runSeconds(double seconds);

    TaskRef startRoutine(Object* owner, Routine r) { return scheduler_.start(owner, std::move(r)); }
    void destroy(Node* n) { scenes_.requestDestroy(n); }

    // Taps are delivered at the beginning of the next frame; results are kept for the runner.
    void queueTap(ScreenPoint p) { taps_.push_back(p); }
    const std::vector<HitResult>& lastTaps() const { return lastTaps_; }
    // Pointer-press polling: where the pointer went down in this frame (the taps delivered at
    // its beginning), in order; the first is the primary pointer.
    const std::vector<ScreenPoint>& pressesThisFrame() const { return presses_; }
    // What a tap at this point would reach now; clicks nothing.
    HitResult hitTest(ScreenPoint p) const;
    HitResult tapNow(ScreenPoint p);
    static ScreenPoint toScreen(float worldX, float worldY) { return {worldX + 320.f, 568.f - worldY}; }

    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // Services by type, set by the application or a test.
    template <class T>
    void setService(std::shared_ptr<T> s) {
        services_[std::type_index(typeid(T))] = std::static_pointer_cast<void>(std::move(s));
    }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    std::function<void(Engine&)> onDraw;
    // Called at the end of every frame (after scene changes), for the runner and frontends.
    std::vector<std::function<void()>> onFrameEnd;

    // Stops everything: scenes unloaded, sequences ended. The engine can be used again.
    void shutdown();

private:
    void runStarts();
    void runUpdates();
    std::vector<Node*> canvasesTopDown() const;

    // Walks of the tree kept until it next changes (see Node::treeVersion).
    static constexpr unsigned long long kStale = ~0ull;
    mutable std::vector<Canvas*> canvases_;  // every canvas, in drawing order
    mutable unsigned long long canvasesVersion_ = kStale;
    std::vector<Weak<Component>> updaters_;  // components whose class updates (or may), in tree order
    unsigned long long updatersVersion_ = kStale;
    std::vector<size_t> due_;
    std::vector<size_t> ready_;

    SceneManager scenes_;
    Scheduler scheduler_;
    long long frame_ = 0;
    double time_ = 0;
    int fps_ = 24;
    // Frame and time at the last change of rate, so time never jumps when the rate changes.
    long long rateFrame_ = 0;
    double rateTime_ = 0;
    bool paused_ = false;
    bool inFrame_ = false;
    std::vector<ScreenPoint> taps_;
    std::vector<HitResult> lastTaps_;
    std::vector<ScreenPoint> presses_;
    std::map<std::type_index, std::shared_ptr<void>> services_;
    Engine* previous_ = nullptr;
};

}  // namespace plat

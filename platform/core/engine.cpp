#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/ui.h"

namespace plat {
namespace {
Engine* g_engine = nullptr;
}

Engine* Engine::current() { return g_engine; }

Engine::Engine()
    : scheduler_([this] { return frame_; }, [this] { return time_; }) {
    previous_ = g_engine;
    g_engine = this;
    Scheduler::setCurrent(&scheduler_);
    Log::setFrameSource([] { return g_engine ? g_engine->frameCount() : 0; });
}

Engine::~Engine() {
    shutdown();
    g_engine = previous_;
    Scheduler::setCurrent(previous_ ? &previous_->scheduler_ : nullptr);
    if (!g_engine) Log::setFrameSource(nullptr);
}

void Engine::shutdown() {
    scheduler_.clear();
    scenes_.unloadAll();
    scheduler_.clear();
    taps_.clear();
    lastTaps_.clear();
    presses_.clear();
}

void Engine::setTargetFrameRate(int fps) {
    if (fps <= 0) {
        Log::error("frame rate must be positive: " + std::to_string(fps));
        return;
    }
    rateFrame_ = frame_;
    rateTime_ = time_;
    fps_ = fps;
}

void Engine::runStarts() {
    std::vector<Component*> todo;
    scenes_.forEachNode(
        [&](Node& n) {
            if (!n.activeSelf()) return;
            for (const auto& c : n.components())
                if (c->awoken() && !c->started() && c->enabled()) todo.push_back(c.get());
        },
        true);
    std::vector<Weak<Component>> weak(todo.begin(), todo.end());
    for (auto& w : weak) {
        Component* c = w.get();
        if (!c || c->started_ || c->node().destroyed() || !c->node().activeInHierarchy()) continue;
        c->started_ = true;
        c->start();
    }
}

void Engine::runUpdates() {
    std::vector<Weak<Component>> todo;
    struct Walk {
        static void in(Node& n, std::vector<Weak<Component>>& out) {
            if (!n.activeSelf()) return;
            for (const auto& c : n.components())
                if (c->started() && c->enabled()) out.emplace_back(c.get());
            for (const auto& ch : n.children()) in(*ch, out);
        }
    };
    for (const auto& s : scenes_.scenes())
        for (const auto& r : s->roots()) Walk::in(*r, todo);
    for (auto& w : todo)
        if (Component* c = w.get()) c->update();
}

void Engine::step() {
    ++frame_;
    time_ = rateTime_ + static_cast<double>(frame_ - rateFrame_) / fps_;
    Scheduler::setCurrent(&scheduler_);
    runStarts();
    lastTaps_.clear();
    auto taps = std::move(taps_);
    taps_.clear();
    presses_ = taps;
    for (const auto& t : taps) lastTaps_.push_back(tapNow(t));
    runUpdates();
    scheduler_.tick();
    scenes_.applyPending();
    if (onDraw) onDraw(*this);
    for (auto& f : onFrameEnd) f();
}

void Engine::runFrames(int n) {
    for (int i = 0; i < n; ++i) step();
}

void Engine::runSeconds(double seconds) {
    const double end = time_ + seconds - 1e-9;
    do {
        step();
    } while (time_ < end);
}

std::vector<Node*> Engine::canvasesTopDown() const {
    std::vector<std::pair<Canvas*, size_t>> found;
    size_t order = 0;
    scenes_.forEachNode(
        [&](Node& n) {
            if (auto* c = n.getComponent<Canvas>(); c && n.activeInHierarchy()) found.push_back({c, order++});
        },
        false);
    // Highest sorting order first; among equals the one drawn later is on top.
    std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) {
        if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder > b.first->sortingOrder;
        return a.second > b.second;
    });
    std::vector<Node*> out;
    for (auto& [c, i] : found) out.push_back(&c->node());
    return out;
}

namespace {

// Reverse drawing order: later siblings and children first, the node itself last.
// Boxes are worked out on the way down, once per node.
Node* topmostHit(Node& n, const Box& box, float wx, float wy) {
    if (!n.activeSelf()) return nullptr;
    for (size_t i = n.children().size(); i-- > 0;) {
        Node& child = *n.children()[i];
        // A nested canvas is tested on its own.
        if (child.getComponent<Canvas>()) continue;
        if (Node* h = topmostHit(child, child.boxIn(box), wx, wy)) return h;
    }
    if (!box.contains(wx, wy)) return nullptr;
    for (const auto& c : n.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->enabled() && g->raycastTarget) return &n;
    }
    return nullptr;
}

}  // namespace

HitResult Engine::hitTest(ScreenPoint p) const {
    HitResult r;
    if (p.x < 0 || p.x >= 640 || p.y < 0 || p.y >= 1136) return r;
    const float wx = p.x - 320.f, wy = 568.f - p.y;
    for (Node* canvas : canvasesTopDown()) {
        Node* hit = topmostHit(*canvas, canvas->worldBox(), wx, wy);
        if (!hit) continue;
        r.hit = hit;
        for (Node* n = hit; n; n = n->parent()) {
            Button* b = n->getComponent<Button>();
            if (b && b->enabled()) {
                r.button = b;
                break;
            }
            if (n == canvas) break;
        }
        return r;
    }
    return r;
}

HitResult Engine::tapNow(ScreenPoint p) {
    HitResult r = hitTest(p);
    if (r.button && r.button->interactable) {
        r.clicked = true;
        Weak<Button> keep(r.button);
        r.button->click();
        if (!keep) r.button = nullptr;
    }
    return r;
}

void Engine::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    std::vector<Weak<Component>> all;
    scenes_.forEachNode(
        [&](Node& n) {
            for (const auto& c : n.components())
                if (c->awoken()) all.emplace_back(c.get());
        },
        true);
    for (auto& w : all)
        if (Component* c = w.get()) c->onApplicationPause(paused);
}

}  // namespace plat

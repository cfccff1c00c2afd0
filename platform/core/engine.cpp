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
    auto& list = scenes_.starts_;
    if (list.empty()) return;
    // What may start is chosen before any start hook runs; hooks that wake more leave those
    // for the next frame. A component that dies meanwhile leaves a null in the list.
    const size_t n = list.size();
    auto drop = [&](size_t i) {
        list[i]->waitingToStart_ = false;
        list[i] = nullptr;
    };
    std::vector<size_t>& ready = ready_;
    ready.clear();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || c->started_) continue;
        // Disabled, or inactive: enabling or activating puts it back on the list.
        if (!c->enabled_ || !c->node().activeSelf()) {
            drop(i);
            continue;
        }
        ready.push_back(i);
    }
    for (size_t i : ready) {
        Component* c = list[i];
        if (!c || c->started_ || c->node().destroyed()) continue;
        if (!c->node().live()) {
            drop(i);
            continue;
        }
        c->started_ = true;
        c->waitingToStart_ = false;
        list[i] = nullptr;
        c->start();
    }
    // What still waits keeps its order; each entry learns its new place.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || c->started_ || (i < n && !c->waitingToStart_)) continue;
        c->startSlot_ = kept;
        list[kept++] = c;
    }
    list.resize(kept);
}

void Engine::runUpdates() {
    // Started or not: a start changes nothing in the tree, so the list stays until the tree does.
    if (updatersVersion_ != Node::treeVersion()) {
        updaters_.clear();
        scenes_.forEachNode(
            [&](Node& n) {
                for (const auto& c : n.components())
                    if (!c->updatesPlainly()) updaters_.emplace_back(c.get());
            },
            true);
        updatersVersion_ = Node::treeVersion();
    }
    // Who updates is decided before the first update of the frame runs.
    due_.clear();
    for (size_t i = 0; i < updaters_.size(); ++i) {
        Component* c = updaters_[i].get();
        if (c && c->started_ && c->enabled_ && !c->plainUpdate_ && c->node().activeInHierarchy()) due_.push_back(i);
    }
    for (size_t i : due_)
        if (Component* c = updaters_[i].get()) c->update();
}

void Engine::step() {
    inFrame_ = true;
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
    inFrame_ = false;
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
    if (canvasesVersion_ != Node::treeVersion()) {
        canvases_.clear();
        scenes_.forEachNode(
            [&](Node& n) {
                if (auto* c = n.getComponent<Canvas>()) canvases_.push_back(c);
            },
            true);
        canvasesVersion_ = Node::treeVersion();
    }
    std::vector<std::pair<Canvas*, size_t>> found;
    for (Canvas* c : canvases_)
        if (c->node().activeInHierarchy()) found.push_back({c, found.size()});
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
    if (!n.activeSelf() || n.parkedPanel(box)) return nullptr;
    if (n.getComponent<Mask>() && !box.contains(wx, wy)) return nullptr;
    for (size_t i = n.children().size(); i-- > 0;) {
        Node& child = *n.children()[i];
        // A nested canvas is tested on its own.
        if (child.getComponent<Canvas>()) continue;
        if (Node* h = topmostHit(child, child.boxIn(box), wx, wy)) return h;
    }
    if (!(n.componentKinds() & kKindGraphic) || !box.contains(wx, wy)) return nullptr;
    for (const auto& c : n.components()) {
        if (!(c->kinds() & kKindGraphic)) continue;
        auto* g = static_cast<Graphic*>(c.get());
        if (g->enabled() && g->raycastTarget) return &n;
    }
    return nullptr;
}

}  // namespace

HitResult Engine::hitTest(ScreenPoint p) const {
    HitResult r;
    if (p.x < 0 || p.x >= 640 || p.y < 0 || p.y >= 1136) return r;
    const float wx = p.x - 320.f, wy = 568.f - p.y;
    for (Node* canvas : canvasesTopDown()) {
        if (canvas->inParkedPanel()) continue;
        Node* hit = topmostHit(*canvas, canvas->worldBox(), wx, wy);
        if (!hit) continue;
        r.hit = hit;
        for (Node* n = hit; n; n = n->parent()) {
            Button* b = n->getComponent<Button>();
            if (b && b->enabled()) {
                r.button = b;
                r.buttonFound = b;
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

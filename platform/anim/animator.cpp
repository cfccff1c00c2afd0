/*
 * Plays animation clips as a state machine on independent layers, each with its own current state
 * and elapsed time, while triggers are shared by all layers. A step takes the layers in order;
 * each one first follows a play request or a set trigger, then moves its time on, sends the clip
 * events passed, updates the state's behaviours and finally tries the transitions that need no
 * trigger. Events and behaviours run foreign code that may change the layers or destroy the
 * animator. Steps therefore address layers and states by index, and the bool results of enter,
 * leave, send and advanceLayer mean "the animator is still alive": after false no member may be
 * touched.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace plat {

namespace {

// A callback that throws ends only itself, never the frame.
template <class F>
void guarded(const std::string& what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::error(what + " failed: " + e.what());
    } catch (...) {
        Log::error(what + " failed");
    }
}

// Raises short lengths to the minimum, because elapsed time is divided by the result.
float lengthOf(const AnimationClip& c) { return std::max(c.length, AnimationClip::kMinClipLength); }

// Frame times are sums of 1/fps and clip lengths are floats: a clip of 0.5 s ends after 12
// frames at 24 fps, not 13.
constexpr double kTimeSlack = 1e-6;

double normalized(double elapsed, double len) {
    // Snaps to a whole number of runs when elapsed lies within kTimeSlack seconds of one:
    // 0.4999999 s of a 0.5 s clip reads as exactly 1.
    const double n = elapsed / len, whole = std::round(n);
    return std::fabs(n - whole) < kTimeSlack / len ? whole : n;
}

}  // namespace

StateBehaviourRegistry& StateBehaviourRegistry::instance() {
    static StateBehaviourRegistry r;
    return r;
}

// An unregistered type gives null, which addBehaviour refuses.
std::unique_ptr<StateBehaviour> StateBehaviourRegistry::create(std::string_view type) const {
    auto it = factories_.find(type);
    return it == factories_.end() ? nullptr : it->second();
}

// The pointer leads into the handler map and is good only while that entry stays, which is why
// send copies the handler before calling it.
const AnimationEventReceiver::Handler* AnimationEventReceiver::animationHandler(std::string_view method) const {
    auto it = handlers_.find(method);
    return it == handlers_.end() ? nullptr : &it->second;
}

// Layer 0 exists from the start, so the first addLayer returns 1.
Animator::Animator() { layers_.emplace_back(); }
Animator::~Animator() = default;

int Animator::addLayer() {
    layers_.emplace_back();
    return layerCount() - 1;
}

// The result points into the layer's vector and must not be kept across an addState.
Animator::State* Animator::findState(Layer& l, std::string_view name) {
    for (auto& s : l.states)
        if (s.name == name) return &s;
    return nullptr;
}

// Names are unique within a layer, and an empty one falls back to the clip's name. The first state
// added to a layer is the one it starts in.
bool Animator::addState(AnimationClip clip, int layer, std::string stateName) {
    if (layer < 0 || layer >= layerCount()) return false;
    if (stateName.empty()) stateName = clip.name;
    if (stateName.empty() || findState(layers_[layer], stateName)) return false;
    clip.length = lengthOf(clip);
    layers_[layer].states.push_back(State{std::move(stateName), std::move(clip), {}});
    return true;
}

// Both ends must already exist, so states are added before their transitions; "*" as the source
// matches every state. The order of adding is also the priority, since the first match wins.
bool Animator::addTransition(Transition t, int layer) {
    if (layer < 0 || layer >= layerCount()) return false;
    Layer& l = layers_[layer];
    if (!findState(l, t.to)) return false;
    if (t.from != "*" && !findState(l, t.from)) return false;
    l.transitions.push_back(std::move(t));
    return true;
}

// The event's time is not checked here; advanceLayer clamps it into the clip, so a time past the
// end fires at the end.
bool Animator::addEvent(std::string_view state, ClipEvent e, int layer) {
    if (layer < 0 || layer >= layerCount() || e.function.empty()) return false;
    State* s = findState(layers_[layer], state);
    if (!s) return false;
    s->clip.events.push_back(std::move(e));
    return true;
}

bool Animator::addBehaviour(std::string_view state, std::unique_ptr<StateBehaviour> b, int layer) {
    if (!b || layer < 0 || layer >= layerCount()) return false;
    State* s = findState(layers_[layer], state);
    if (!s) return false;
    s->behaviours.push_back(std::move(b));
    return true;
}

// A trigger counts as known only if some transition on some layer names it. It is stored once
// however often it is set, and stays until a transition uses it or resetTrigger removes it.
void Animator::setTrigger(std::string_view name) {
    bool used = false;
    for (const auto& l : layers_)
        for (const auto& t : l.transitions) used = used || (!t.trigger.empty() && t.trigger == name);
    if (!used) {
        Log::error("animator has no trigger '" + std::string(name) + "': " + node().path());
        return;
    }
    if (!triggerSet(name)) triggers_.emplace_back(name);
}

void Animator::resetTrigger(std::string_view name) { std::erase(triggers_, name); }

bool Animator::triggerSet(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

bool Animator::play(std::string_view state, int layer) {
    if (layer >= 0 && layer < layerCount()) {
        auto& states = layers_[layer].states;
        for (size_t i = 0; i < states.size(); ++i) {
            if (states[i].name != state) continue;
            // Only noted here; the switch happens in advanceLayer. A second play before that
            // replaces the first.
            layers_[layer].requested = static_cast<int>(i);
            return true;
        }
    }
    Log::error("animator has no state '" + std::string(state) + "' on layer " + std::to_string(layer) + ": " +
               node().path());
    return false;
}

// Needs a current state. Elapsed time is not wrapped for loops, so a normalized time of 2.5 means
// halfway through the third run.
StateInfo Animator::infoOf(const Layer& l) const {
    const State& s = l.states[l.current];
    const float len = lengthOf(s.clip);
    return StateInfo{s.name, len, s.clip.loop, static_cast<float>(normalized(l.elapsed, len))};
}

// Empty until the layer's first step, because a layer enters its first state only then.
std::optional<StateInfo> Animator::currentState(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[layer].current < 0) return std::nullopt;
    return infoOf(layers_[layer]);
}

std::vector<ClipInfo> Animator::currentClips(int layer) const {
    auto s = currentState(layer);
    if (!s) return {};
    const Layer& l = layers_[layer];
    return {ClipInfo{l.states[l.current].clip.name, s->length}};
}

float Animator::normalizedTime(int layer) const {
    auto s = currentState(layer);
    return s ? s->normalizedTime : 0.f;
}

// The behaviours are called by index and the state fetched anew after each call: a callback
// may add states or behaviours, or end the animator.
bool Animator::enter(int li, int si) {
    Weak<Animator> self(this);
    Layer& l = layers_[li];
    // Set before any behaviour runs, so that infoOf already describes the new state. The reference
    // is not used after this block, since a callback that adds a layer may move the layers.
    l.current = si;
    l.elapsed = 0;
    l.fresh = true;
    for (size_t i = 0; i < layers_[li].states[si].behaviours.size(); ++i) {
        StateBehaviour* b = layers_[li].states[si].behaviours[i].get();
        guarded("state enter", [&] { b->onStateEnter(*this, infoOf(layers_[li]), li); });
        if (!self) return false;
    }
    return true;
}

// The old state stays current while its exit callbacks run; enter replaces it afterwards.
bool Animator::leave(int li) {
    Weak<Animator> self(this);
    const int si = layers_[li].current;
    if (si < 0) return true;
    for (size_t i = 0; i < layers_[li].states[si].behaviours.size(); ++i) {
        StateBehaviour* b = layers_[li].states[si].behaviours[i].get();
        guarded("state exit", [&] { b->onStateExit(*this, infoOf(layers_[li]), li); });
        if (!self) return false;
    }
    return true;
}

bool Animator::send(const ClipEvent& e) {
    Weak<Animator> self(this);
    // Receivers are collected weakly before the first call, because a handler may add or remove
    // components. Each is looked up again before its turn and skipped if it or its handler is
    // gone.
    std::vector<Weak<Component>> receivers;
    for (const auto& c : node().components()) {
        auto* r = dynamic_cast<AnimationEventReceiver*>(c.get());
        if (r && r->animationHandler(e.function)) receivers.emplace_back(c.get());
    }
    if (receivers.empty()) {
        Log::error("animation event '" + e.function + "' has no receiver: " + node().path());
        // A missing receiver is only logged; true still tells the caller that the animator lives.
        return true;
    }
    for (auto& w : receivers) {
        auto* r = dynamic_cast<AnimationEventReceiver*>(w.get());
        const AnimationEventReceiver::Handler* h = r ? r->animationHandler(e.function) : nullptr;
        if (!h) continue;
        // A copy: the handler may replace itself.
        AnimationEventReceiver::Handler call = *h;
        guarded("animation event '" + e.function + "'", [&] { call(e.argument); });
        if (!self) return false;
    }
    return true;
}

bool Animator::advanceLayer(int li, double seconds) {
    Weak<Animator> self(this);
    if (layers_[li].states.empty()) return true;
    // The first state is entered and the step carries on, so a trigger set beforehand can move the
    // layer on at once.
    if (layers_[li].current < 0 && !enter(li, 0)) return false;

    int next = -1;
    // A play request goes ahead of triggers and leaves them set for a later step.
    if (auto r = layers_[li].requested) {
        next = *r;
        layers_[li].requested.reset();
    } else {
        const std::string& here = layers_[li].states[layers_[li].current].name;
        for (const auto& t : layers_[li].transitions) {
            if (t.trigger.empty() || !triggerSet(t.trigger) || (t.from != "*" && t.from != here)) continue;
            // The first match uses up the trigger, so a higher layer waiting for the same one no
            // longer sees it in this step.
            resetTrigger(t.trigger);
            for (size_t i = 0; i < layers_[li].states.size(); ++i)
                if (layers_[li].states[i].name == t.to) next = static_cast<int>(i);
            break;
        }
    }
    // A transition to the same state also leaves and enters it, restarting the clip. The whole
    // step then counts for the state just entered.
    if (next >= 0 && (!leave(li) || !enter(li, next))) return false;

    Layer& l = layers_[li];
    const int si = l.current;
    const AnimationClip& clip = l.states[si].clip;
    const double len = lengthOf(clip);
    const double before = l.elapsed, after = before + std::max(0.0, seconds);
    const bool fresh = l.fresh;
    // Stored before any callback, so handlers and behaviours see the time at the end of the step.
    l.elapsed = after;
    l.fresh = false;

    // Every run of the clip that this step passes sends its events, in time order.
    std::vector<std::pair<double, ClipEvent>> due;
    for (const auto& e : clip.events) {
        const double t = std::clamp(static_cast<double>(e.time), 0.0, len);
        long long first = 0, last = 0;
        // Picks the runs this step touches. With a 0.5 s loop going from 0.4 to 1.1, k goes from 0
        // to 2; an event at 0.2 falls at 0.2, 0.7 and 1.2, and only 0.7 is sent. Without looping
        // only run 0 counts.
        if (clip.loop) {
            first = std::max(0LL, static_cast<long long>(std::floor((before - kTimeSlack) / len)));
            last = static_cast<long long>(std::floor((after + kTimeSlack) / len));
        }
        for (long long k = first; k <= last; ++k) {
            const double at = static_cast<double>(k) * len + t;
            // The start of a step is included only right after entering, so an event at 0 fires
            // once. Later steps exclude it, because the step before has already sent what lay on
            // that boundary.
            const bool begun = fresh ? at >= before - kTimeSlack : at > before + kTimeSlack;
            if (begun && at <= after + kTimeSlack) due.emplace_back(at, e);
        }
    }
    // Stable, so events at the same moment keep the order in which they were added.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, e] : due)
        if (!send(e)) return false;

    for (size_t i = 0; i < layers_[li].states[si].behaviours.size(); ++i) {
        StateBehaviour* b = layers_[li].states[si].behaviours[i].get();
        guarded("state update", [&] { b->onStateUpdate(*this, infoOf(layers_[li]), li); });
        if (!self) return false;
    }

    // Reached from the end of the first run on, for looping clips too. A play request made by a
    // callback in this step takes precedence and waits for the next one.
    if (layers_[li].elapsed + kTimeSlack < len || layers_[li].requested) return true;
    const std::string here = layers_[li].states[si].name;
    for (const auto& t : layers_[li].transitions) {
        if (!t.trigger.empty() || (t.from != "*" && t.from != here)) continue;
        for (size_t i = 0; i < layers_[li].states.size(); ++i) {
            if (layers_[li].states[i].name != t.to) continue;
            const int to = static_cast<int>(i);
            // Time beyond the clip's end is dropped: enter starts the next state at 0, and its
            // events wait for the following step.
            return leave(li) && enter(li, to);
        }
    }
    return true;
}

// The layer count is read on each pass, so a layer added by a callback is advanced in this step as
// well.
void Animator::advance(double seconds) {
    for (int li = 0; li < layerCount(); ++li)
        if (!advanceLayer(li, seconds)) return;
}

void Animator::update() {
    Engine* e = Engine::current();
    // A fixed step taken from the target frame rate, not measured time: at 24 frames per second,
    // 12 updates make 0.5 s however long they really took.
    advance(1.0 / (e ? e->targetFrameRate() : 24));
}

void registerAnimComponents() { ComponentRegistry::instance().add<Animator>("Animator"); }

}  // namespace plat

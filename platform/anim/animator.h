#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/node.h"

namespace plat {

class Animator;

// A clip calls a named method on its animator's node at a time within the clip.
struct ClipEvent {
    float time = 0;  // seconds from the start of the clip
    std::string function;
    std::string argument;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds; lengths below kMinClipLength are raised to it
    bool loop = false;
    std::vector<ClipEvent> events;
    static constexpr float kMinClipLength = 0.001f;
};

// What a state behaviour and a query see of the state a layer is in.
struct StateInfo {
    std::string name;
    float length = 0;
    bool loop = false;
    // Seconds in the state over the clip's length: 1 at the end of the first run, more after.
    float normalizedTime = 0;
};

struct ClipInfo {
    std::string name;
    float length = 0;
};

// Placed on a state; told when a layer enters the state, at every update while it stays,
// and when it leaves.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void onStateEnter(Animator&, const StateInfo&, int /*layerIndex*/) {}
    virtual void onStateUpdate(Animator&, const StateInfo&, int /*layerIndex*/) {}
    virtual void onStateExit(Animator&, const StateInfo&, int /*layerIndex*/) {}
};

// Creates state behaviours by the type name scene data uses.
class StateBehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<StateBehaviour>()>;
    static StateBehaviourRegistry& instance();
    void add(std::string type, Factory f) { factories_[std::move(type)] = std::move(f); }
    template <class T>
    void add(std::string type) {
        add(std::move(type), [] { return std::make_unique<T>(); });
    }
    std::unique_ptr<StateBehaviour> create(std::string_view type) const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

// Mixed into a component whose handlers clip events may call by method name; an event goes
// to every component of the animator's node that has a handler of its name.
class AnimationEventReceiver {
public:
    using Handler = std::function<void(const std::string& argument)>;
    virtual ~AnimationEventReceiver() = default;
    const Handler* animationHandler(std::string_view method) const;

protected:
    void addAnimationHandler(std::string method, Handler h) { handlers_[std::move(method)] = std::move(h); }

private:
    std::map<std::string, Handler, std::less<>> handlers_;
};

// Moves from one state to another: on a trigger, or, with no trigger, when the clip of `from`
// has run once. `from` "*" is any state.
struct Transition {
    std::string trigger;
    std::string from;
    std::string to;
};

// A small state machine of clips per layer, advanced by the frame time. No blending: a layer
// is in exactly one state, whose clip is the one playing. Everything happens inside update():
// a layer enters its first state at its first update, then triggers and play requests are
// applied, the state's time advances, its clip events are sent, its behaviours are updated,
// and an end-of-clip transition is taken.
//
// Scene data (one layer per prefix "N/", layer 0 without; names hold no '/', ':', '>', '@' or ','):
//   Animator states=idle:1,open:0.5,blink:0.2:loop,1/glow:2:loop
//            transitions=open:idle>open,open>idle,close:*>idle
//            events=open@0.5:onCallbackアニメーション:finish
//            behaviours=open:AnimationStateCheck
//   states       name:length[:loop]; the clip is named after its state; a layer starts in its
//                first state
//   transitions  trigger:from>to, or from>to when the clip of from has run once; from may be *
//   events       state@seconds:method[:argument]
//   behaviours   state:Type, a type known to StateBehaviourRegistry
class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    // Layer 0 always exists; returns the index of the new layer.
    int addLayer();
    int layerCount() const { return static_cast<int>(layers_.size()); }
    bool addState(AnimationClip clip, int layer = 0, std::string stateName = "");
    bool addTransition(Transition t, int layer = 0);
    bool addEvent(std::string_view state, ClipEvent e, int layer = 0);
    bool addBehaviour(std::string_view state, std::unique_ptr<StateBehaviour> b, int layer = 0);

    // Kept until a transition of some layer uses it.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool triggerSet(std::string_view name) const;
    // Switches the layer to the state at its next update, from the clip's start.
    bool play(std::string_view state, int layer = 0);

    // Empty before the layer's first update or for a layer that does not exist.
    std::vector<ClipInfo> currentClips(int layer) const;
    std::optional<StateInfo> currentState(int layer) const;
    float normalizedTime(int layer) const;

    void configure(Fields& f) override;
    void update() override;
    // One update with this much time; update() advances one frame of the engine.
    void advance(double seconds);

private:
    struct State {
        std::string name;
        AnimationClip clip;
        std::vector<std::unique_ptr<StateBehaviour>> behaviours;
    };
    struct Layer {
        std::vector<State> states;
        std::vector<Transition> transitions;
        int current = -1;
        std::optional<int> requested;
        double elapsed = 0;
        // Nothing of the state has been sent yet: an event at time 0 is still due.
        bool fresh = true;
    };
    State* findState(Layer& l, std::string_view name);
    bool enter(int layerIndex, int stateIndex);
    bool leave(int layerIndex);
    bool advanceLayer(int layerIndex, double seconds);
    bool send(const ClipEvent& e);
    StateInfo infoOf(const Layer& l) const;

    std::vector<Layer> layers_;
    std::vector<std::string> triggers_;
};

void registerAnimComponents();

}  // namespace plat

#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/engine.h"

namespace porumea::script {

// What a line came to: empty when it held, else what went wrong.
struct Outcome {
    std::string failure;
    bool ok() const { return failure.empty(); }
    static Outcome pass() { return {}; }
    static Outcome fail(std::string why) { return {why.empty() ? "failed" : std::move(why)}; }
};

// A host's answer to a question: the value, or why there is none.
template <class T>
struct Answer {
    std::optional<T> value;
    std::string failure;
    static Answer of(T v) { return {std::move(v), {}}; }
    static Answer no(std::string why) { return {std::nullopt, std::move(why)}; }
};

inline constexpr const char* kNotAvailable = "not available yet";

// What the runner asks of the game. The base answers what the engine alone can answer and says
// "not available yet" to the rest; the game's own host overrides those as its parts land.
class ScriptHost {
public:
    explicit ScriptHost(plat::Engine& engine) : engine_(&engine) {}
    virtual ~ScriptHost() = default;

    // The engine the script drives now (a restart may bring a new one).
    virtual plat::Engine& engine() { return *engine_; }
    // The object a line names: an active one first, otherwise an inactive one.
    virtual plat::Node* findObject(std::string_view name);

    // goto: a single scene load, frames until it is applied, then one frame for its start hooks.
    virtual Outcome gotoScene(const std::string& scene);
    virtual Outcome reload() { return Outcome::fail(kNotAvailable); }
    virtual Outcome restart() { return Outcome::fail(kNotAvailable); }
    virtual Outcome pause() { return Outcome::fail(kNotAvailable); }
    virtual Outcome resume() { return Outcome::fail(kNotAvailable); }
    virtual Outcome select(const std::string& /*item*/) { return Outcome::fail(kNotAvailable); }
    virtual Outcome inspect(const std::string& /*item*/) { return Outcome::fail(kNotAvailable); }

    // A game-state entry; an empty optional when the key is absent.
    virtual Answer<std::optional<std::string>> stateValue(const std::string& /*key*/) { return unavailable<std::optional<std::string>>(); }
    // A preferences entry; an empty optional when the key is absent.
    virtual Answer<std::optional<std::string>> prefValue(const std::string& /*key*/) { return unavailable<std::optional<std::string>>(); }
    // The scene object's visible flag.
    virtual Answer<bool> visibleFlag(const std::string& /*name*/) { return unavailable<bool>(); }
    // Shown: the current main view, the top close-up or the front screen.
    virtual Answer<bool> viewShown(const std::string& /*name*/) { return unavailable<bool>(); }
    virtual Answer<bool> hasItem(const std::string& /*item*/) { return unavailable<bool>(); }
    // The item selected in the item box; an empty optional when none is.
    virtual Answer<std::optional<std::string>> selectedItem() { return unavailable<std::optional<std::string>>(); }
    // The hint id the stage's hint button would open now.
    virtual Answer<std::string> hintId() { return unavailable<std::string>(); }

protected:
    template <class T>
    static Answer<T> unavailable() {
        return Answer<T>::no(kNotAvailable);
    }
    plat::Engine* engine_;
};

}  // namespace porumea::script

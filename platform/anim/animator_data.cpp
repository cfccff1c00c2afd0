/*
 * Turns the text fields of an animator into layers, states, transitions, events and behaviours.
 * The states list is read first, because the other three lists attach to states that must already
 * be there. An item is cut at its separators, loses its layer prefix and goes to the matching add
 * method. A bad item is reported through the Fields object and passed over, so the rest of its
 * list still loads.
 */
#include <cstdlib>
#include <tuple>
#include <utility>

#include "platform/anim/animator.h"

namespace plat {
namespace {

// "N/rest" names layer N (0 to 99); without the prefix the item is of layer 0.
bool splitLayer(std::string& item, int& layer) {
    // Set first, so an item without a prefix ends up on layer 0. "1/glow" gives layer 1 and leaves
    // "glow", while "/glow", "-1/glow" and "100/glow" are refused. The two-digit limit also bounds
    // how many layers one item can make configure add.
    layer = 0;
    auto slash = item.find('/');
    if (slash == std::string::npos) return true;
    const std::string digits = item.substr(0, slash);
    if (digits.empty() || digits.size() > 2) return false;
    if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
    layer = std::atoi(digits.c_str());
    item.erase(0, slash + 1);
    return true;
}

bool toSeconds(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    // strtof has to stop exactly at the end, so "0.5s" is refused. Empty text needs its own test
    // because there the end equals the start. The comparison with 0 turns away NaN as well as
    // negative times.
    return !text.empty() && end == text.c_str() + text.size() && out >= 0;
}

// Cuts at the first separator only: "a:b:c" gives "a" and "b:c", so the last part of an event, its
// argument, may itself contain colons.
std::pair<std::string, std::string> cut(const std::string& s, char at) {
    auto p = s.find(at);
    if (p == std::string::npos) return {s, ""};
    return {s.substr(0, p), s.substr(p + 1)};
}

}  // namespace

void Animator::configure(Fields& f) {
    for (std::string item : f.list("states")) {
        int layer = 0;
        const std::string whole = item;
        auto [name, rest] = cut(item, ':');
        auto [len, flag] = cut(rest, ':');
        float seconds = 0;
        if (!splitLayer(name, layer) || name.empty() || !toSeconds(len, seconds) || (!flag.empty() && flag != "loop")) {
            f.fail("states: expected [layer/]name:seconds[:loop], got \"" + whole + "\"");
            continue;
        }
        while (layerCount() <= layer) addLayer();
        if (!addState(AnimationClip{name, seconds, flag == "loop", {}}, layer))
            f.fail("states: state \"" + name + "\" given twice");
    }
    for (std::string item : f.list("transitions")) {
        int layer = 0;
        // splitLayer erases the prefix from item, so the message needs a copy taken beforehand.
        const std::string whole = item;
        if (!splitLayer(item, layer)) {
            f.fail("transitions: bad layer in \"" + whole + "\"");
            continue;
        }
        Transition t;
        std::string route = item;
        // An empty trigger means a transition at the end of the clip. A colon with nothing before
        // it is therefore refused below instead of being taken for one.
        if (item.find(':') != std::string::npos) std::tie(t.trigger, route) = cut(item, ':');
        std::tie(t.from, t.to) = cut(route, '>');
        if (route.find('>') == std::string::npos || (item.find(':') != std::string::npos && t.trigger.empty()) ||
            !addTransition(t, layer))
            f.fail("transitions: expected [layer/][trigger:]from>to between known states, got \"" + whole + "\"");
    }
    for (std::string item : f.list("events")) {
        int layer = 0;
        const std::string whole = item;
        auto [state, rest] = cut(item, '@');
        auto [at, call] = cut(rest, ':');
        auto [method, argument] = cut(call, ':');
        ClipEvent e{0, method, argument};
        if (!splitLayer(state, layer) || !toSeconds(at, e.time) || !addEvent(state, e, layer))
            f.fail("events: expected [layer/]state@seconds:method[:argument] of a known state, got \"" + whole + "\"");
    }
    for (std::string item : f.list("behaviours")) {
        int layer = 0;
        const std::string whole = item;
        auto [state, type] = cut(item, ':');
        if (!splitLayer(state, layer)) {
            f.fail("behaviours: bad layer in \"" + whole + "\"");
            continue;
        }
        auto b = StateBehaviourRegistry::instance().create(type);
        if (!b) {
            f.fail("behaviours: unknown behaviour type \"" + type + "\"");
            continue;
        }
        if (!addBehaviour(state, std::move(b), layer)) f.fail("behaviours: no state \"" + state + "\" on its layer");
    }
}

}  // namespace plat

#include "stages/st4/st4.h"

#include "env/game_env.h"
#include "framework/scene_object.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "stages/st4/tables.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::SceneObject;
using st4tables::valve;

st4::st4() : EscapeStage(st4tables::tables()) {}

namespace {

bool shown(const char* name) { return SceneObject::Find(name)->表示可(); }
void show(const char* name, bool b) { SceneObject::Find(name)->set表示可(b, false); }

}  // namespace

int st4::valvePosition() const {
    const auto& p = valve().positions;
    for (size_t i = 0; i < p.size(); ++i)
        if (shown(p[i])) return static_cast<int>(i) + 1;
    return 0;
}

void st4::valveAt(int position) {
    const auto& p = valve().positions;
    show(p[static_cast<size_t>(position - 1)], true);
    for (size_t i = 0; i < p.size(); ++i)
        if (static_cast<int>(i) + 1 != position) show(p[i], false);
}

// Every opening starts the valve at its lower stop with no turn counted; the record keeps its
// elements and is overwritten from element 1.
void st4::onTap透明_lock_10(SceneObject*) {
    closeLine();
    showTop(valve().view);
    safe入力テキスト0 = 0;
    valveAt(1);
}

void st4::onTap透明_lock_10_1(SceneObject*) { turn(1); }
void st4::onTap透明_lock_10_2(SceneObject*) { turn(2); }

// Direction 1 turns down, 2 up. The position is looked for from the side the turn goes away
// from, so a turn against a stop (or with no position shown) finds none and does nothing.
void st4::turn(int direction) {
    const auto& p = valve().positions;
    const int last = static_cast<int>(p.size());
    closeLine();
    int from = 0;
    if (direction == 1) {
        for (int k = last; k >= 2 && !from; --k)
            if (shown(p[static_cast<size_t>(k - 1)])) from = k;
    } else {
        for (int k = 1; k <= last - 1 && !from; ++k)
            if (shown(p[static_cast<size_t>(k - 1)])) from = k;
    }
    if (!from) return;
    const int n = ++safe入力テキスト0;
    GameEnv::se再生("push");
    const int to = direction == 1 ? from - 1 : from + 1;
    show(p[static_cast<size_t>(from - 1)], false);
    show(p[static_cast<size_t>(to - 1)], true);
    // A turn past the record's end still moves the valve but records nothing and checks nothing.
    const bool stored = escape::storePress(safe配列, n, direction);
    if (stored && n == static_cast<int>(valve().answer.size()))
        if (plat::Engine* e = plat::Engine::current()) (void)e->startRoutine(this, safe_入力成功());
}

plat::Routine st4::safe_入力成功() {
    const auto& a = valve().answer;
    bool right = true;
    for (size_t i = 0; i < a.size() && right; ++i) right = safe配列[i + 1] == a[i];
    if (right) return run(valve().right);
    return valveBack();
}

// A wrong entry: the valve goes back to its lower stop, and the turns made while it went back
// go with it, so the next entry is counted from its first turn.
plat::Routine st4::valveBack() {
    const plat::Weak<st4> self(this);
    GameEnv::se再生("false");
    safe入力テキスト0 = 0;
    co_await plat::wait_seconds(valve().backWait);
    if (!self) co_return;
    valveAt(1);
    safe入力テキスト0 = 0;
}

void registerStage4Components() { plat::ComponentRegistry::instance().add<st4>("st4"); }

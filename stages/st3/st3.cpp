#include "stages/st3/st3.h"

#include "env/game_env.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "stages/st3/tables.h"

using com::quorbel::GameEnv;
using st3tables::lockE;

st3::st3() : EscapeStage(st3tables::tables()) {}

void st3::onTap透明_ex06_門_2(SceneObject*) {
    showMain(lockE().view);
    lock_e_入力テキスト0 = 0;
}

plat::Routine st3::onTap透明_lock_e_1(SceneObject*) { return pressE(1); }
plat::Routine st3::onTap透明_lock_e_2(SceneObject*) { return pressE(2); }

namespace {

std::string arrows(bool on) {
    const auto& e = lockE();
    const char* verb = on ? "on " : "off ";
    return std::string(verb) + e.buttons[1] + "; " + verb + e.buttons[0];
}

}  // namespace

// Both arrows stay off for the whole animation, so presses never overlap and the seventh one
// decides.
plat::Routine st3::pressE(int button) {
    const auto& e = lockE();
    GameEnv::se再生("push");
    closeLine();
    const int n = ++lock_e_入力テキスト0;
    apply(steps(arrows(false)));
    co_await plat::wait_seconds(0.3);
    apply(steps(std::string("+") + e.pressPicture));
    co_await plat::wait_seconds(0.3);
    const char* arrow = e.arrows[static_cast<size_t>(button - 1)];
    apply(steps(std::string("+") + arrow));
    co_await plat::wait_seconds(0.3);
    apply(steps(std::string("-") + e.pressPicture + "; -" + arrow));
    const bool stored = escape::storePress(lock_e_配列, n, button);
    if (stored && n == static_cast<int>(e.answer.size())) {
        if (plat::Engine* engine = plat::Engine::current()) (void)engine->startRoutine(this, lock_e_入力成功());
        co_return;
    }
    apply(steps(arrows(true)));
}

plat::Routine st3::lock_e_入力成功() {
    const auto& e = lockE();
    bool right = true;
    for (size_t i = 0; i < e.answer.size() && right; ++i) right = lock_e_配列[i + 1] == e.answer[i];
    if (right) return run(e.right);
    lock_e_入力テキスト0 = 0;
    return run(std::string(e.fatal) + "; " + st3tables::restartSteps(e.area));
}

void registerStage3Components() { plat::ComponentRegistry::instance().add<st3>("st3"); }

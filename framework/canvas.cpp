/*
 * Reads a canvas's sorting order and orientation from its data, applies the order on awake and
 * runs a routine that waits for a camera to give the canvas.
 */
#include "framework/canvas.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace com::quorbel::adv {

void GameCanvas::configure(plat::Fields& f) {
    // Kept apart from the value, so a given 0 overrides the canvas's own sorting order while an
    // absent field leaves it alone.
    orderGiven_ = f.has("表示レイヤー順");
    表示レイヤー順 = f.integer("表示レイヤー順", 表示レイヤー順);
    const std::string o = f.str("縦横", "縦");
    if (o == "縦" || o == "0") 縦横 = 画面向き::縦;
    else if (o == "横" || o == "1") 縦横 = 画面向き::横;
    else f.fail("縦横: expected 縦 or 横, got \"" + o + "\"");
}

void GameCanvas::awake() {
    if (orderGiven_)
        if (auto* c = node().getComponent<plat::Canvas>()) c->sortingOrder = 表示レイヤー順;
    if (plat::Engine* e = plat::Engine::current()) e->startRoutine(this, setupCamera());
}

plat::Routine GameCanvas::setupCamera() {
    for (;;) {
        plat::Camera* camera = cameraSource ? cameraSource() : nullptr;
        if (camera) {
            // Once a camera exists the routine ends either way; a missing Canvas is logged, not
            // retried.
            if (auto* c = node().getComponent<plat::Canvas>()) c->camera = plat::Weak<plat::Camera>(camera);
            else plat::Log::error("GameCanvasのノードにCanvasがありません name=" + name());
            co_return;
        }
        plat::Log::info("GameEnvが見つかりませんでした。5fps後に取得再試行します");
        co_await plat::wait_frames(5);
    }
}

}  // namespace com::quorbel::adv

/*
 * Adds paging to the item box: the row stays one node, and turning a page moves that node
 * sideways. The page number and the arrows change at once, while a routine carries the node to its
 * place over several frames.
 */
#include "shell/many_item_box.h"

#include <algorithm>
#include <cmath>

#include "framework/scene_object.h"
#include "platform/core/engine.h"

using com::quorbel::adv::SceneObject;

void manyItemBox::configure(plat::Fields& f) {
    ItemBox::configure(f);
    アイテム6個幅 = f.integer("アイテム6個幅", アイテム6個幅);
    アイテム初期位置 = f.integer("アイテム初期位置", アイテム初期位置);
}

void manyItemBox::start() {
    ItemBox::start();
    ボタン再描画();
}

void manyItemBox::setitem(std::string_view itemname, std::string_view imgpath) {
    ItemBox::setitem(itemname, imgpath);
    // Redrawn after the base call, so the arrows count the table as the base leaves it.
    ボタン再描画();
}

void manyItemBox::deleteitem(std::string_view itemname) {
    ItemBox::deleteitem(itemname);
    ボタン再描画();
}

void manyItemBox::ボタン再描画() {
    const auto held = static_cast<long long>(割当表.size());
    // On page 0, six held items leave the right arrow off and a seventh turns it on; page 1 needs
    // a thirteenth.
    SceneObject::Find("アイテム右ボタン")->setアクティブ(held > アイテムpos * kCellsPerPage + kCellsPerPage);
    SceneObject::Find("アイテム左ボタン")->setアクティブ(アイテムpos != 0);
}

void manyItemBox::アイテム右スライド() {
    if (アイテムpos >= kLastPage) return;
    アイテムpos += 1;
    ボタン再描画();
    startSlide();
}

void manyItemBox::アイテム左スライド() {
    if (アイテムpos <= 0) return;
    アイテムpos -= 1;
    ボタン再描画();
    startSlide();
}

void manyItemBox::startSlide() {
    if (plat::Engine* e = plat::Engine::current()) e->startRoutine(this, アイテム移動(kSlideSeconds));
}

plat::Routine manyItemBox::アイテム移動(float time) {
    plat::Rect& pos = node().rect;
    const float startX = pos.x, startY = pos.y;
    // Computed from the page number, not from the current x: the default values give -263, -790
    // and -1317 for pages 0 to 2.
    const float endX = static_cast<float>(アイテム初期位置 - アイテム6個幅 * アイテムpos);
    const float endY = startY;
    // A slide of no time (or a time that is not a number) would never reach its page.
    if (!(time > 0) || !std::isfinite(time)) {
        pos.x = endX;
        pos.y = endY;
        co_await plat::wait_frames(1);
        co_return;
    }
    // Half a second at 24 frames gives a step of 1/12; the clamp below absorbs any rounding
    // overshoot.
    const float step = 1.0f / (time * kSlideFramesPerSecond);
    float rate = 0;
    do {
        rate += step;
        const float t = std::clamp(rate, 0.0f, 1.0f);
        pos.x = startX + (endX - startX) * t;
        pos.y = startY + (endY - startY) * t;
        co_await plat::wait_frames(1);
    } while (rate < 1);
    pos.x = endX;
    pos.y = endY;
    co_await plat::wait_frames(1);
}

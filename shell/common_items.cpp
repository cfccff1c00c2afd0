/*
 * Makes twelve scene objects collectable. bindPickups attaches a tap handler for each row of
 * kPickups, and onTap turns a row into a sound, an item in the box, a set flag and a close-up.
 */
#include "shell/common_items.h"

#include <string>

#include "env/game_env.h"
#include "framework/game_stat.h"
#include "platform/core/log.h"
#include "shell/many_item_box.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;

const std::array<commonItems::Pickup, 12> commonItems::kPickups = {{
    {"コイン", "アップコイン", "コイン_取得"},
    {"見取り図", "アップ見取り図", "見取り図_取得"},
    {"トランプの模様", "アップトランプの模様", "トランプの模様_取得"},
    {"文字の書かれた紙", "アップ文字の書かれた紙", "文字の書かれた紙_取得"},
    {"ドライバー", "アップドライバー", "ドライバー_取得"},
    {"数字の書かれたメモ", "アップ数字の書かれたメモ", "数字の書かれたメモ_取得"},
    {"缶切り", "アップ缶切り", "缶切り_取得"},
    {"電球", "アップ電球", "電球_取得"},
    {"ロッカールームの鍵", "アップロッカールームの鍵", "ロッカールームの鍵_取得"},
    {"カラーシート", "アップカラーシート", "カラーシート_取得"},
    {"割引チケット", "アップ割引チケット", "割引チケット_取得"},
    {"DINERの鍵", "アップDINERの鍵", "DINERの鍵_取得"},
}};

plat::Weak<commonItems> commonItems::instance;

void commonItems::awake() { instance = this; }

void commonItems::bindPickups() {
    // The objects may outlive this component: a tap after it is gone does nothing.
    plat::Weak<commonItems> self(this);
    // item refers into the static kPickups, so the reference captured by a handler stays valid
    // after the loop has ended.
    for (const Pickup& item : kPickups)
        SceneObject::Find(item.object)->onClick([self, &item](SceneObject*) {
            if (commonItems* c = self.get()) c->onTap(item);
        });
}

// A missing item box or close-up view is logged and the other steps still run, so the flag is set
// either way.
void commonItems::onTap(const Pickup& item) {
    GameEnv::se再生("get");
    if (manyItemBox* box = 基礎.itembox.get()) box->setitem(item.itemId, kPicture);
    else plat::Log::error(std::string("commonItems: アイテムボックスがありません item=") + item.itemId);
    GameStat::set状態(item.stateKey, true);
    if (auto* up = 基礎.UpViews.get()) up->showTop(item.itemId);
    else plat::Log::error(std::string("commonItems: UpViewsがありません item=") + item.itemId);
}

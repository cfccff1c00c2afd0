/*
 * Turns the pages of the opening and of the ending, one page a tap, with a counter for each that
 * decides which text gives way to the next. The last opening page leads into the room, and the
 * all-clear zone leads to the ending view, whose last page records the clear.
 */
#include "env/game_env.h"
#include "framework/game_stat.h"
#include "shell/gamebase.h"
#include "stages/st0/st0.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;

namespace {
void show(const char* n, bool b) { SceneObject::Find(n)->set表示可(b, false); }
}  // namespace

void st0::onTapbtn_op(SceneObject*) {
    const int c = 選択中のST0入力1;
    GameEnv::se再生("ok");
    if (c == 1) {
        show("txt01", false);
        show("txt02", true);
    } else if (c == 2) {
        show("txt02", false);
        show("txt03", true);
    } else if (c == 3) {
        show("txt03", false);
        GameEnv::bgm再生("bgm");
        // 画面描画 reads this key, so the opening is skipped on later loads.
        GameStat::set状態("オープニング終了", true);
        showView("bg_01", gameview順序01);
    }
    // The count goes on past the last page, so a further tap matches no branch and just plays the
    // sound.
    選択中のST0入力1 = c + 1;
}

plat::Routine st0::onTap透明_オールクリアー(SceneObject*) {
    if (基礎) 基礎->セリフ閉じる();
    // Off before the three-second wait, so a second tap cannot start the ending twice.
    SceneObject::Find("透明_オールクリアー")->setアクティブ(false);
    GameEnv::bgm停止("bgm");
    GameEnv::se再生("clear");
    co_await plat::wait_seconds(3);
    close();
    showView("bg_ed", gameview順序ed);
}

// Nothing is written until the last page: a reload during the ending starts again in the room.
void st0::onTapbtn_ed(SceneObject*) {
    const int c = 選択中のST00入力1;
    GameEnv::se再生("ok");
    if (c == 1) {
        show("ttxt01", false);
        show("ttxt02", true);
    } else if (c == 2) {
        show("ttxt02", false);
        show("ttxt03", true);
    } else if (c == 3) {
        show("ttxt03", false);
        show("ttxt04", true);
    } else if (c == 4) {
        show("ttxt04", false);
        GameStat::set値("ステージ", "3");
        if (基礎) {
            基礎->クリア記録();
            基礎->オールクリア表示();
        }
    }
    選択中のST00入力1 = c + 1;
}

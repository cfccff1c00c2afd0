/*
 * Rebuilds the room from the stored states when the screen is drawn, and picks the current hint.
 */
#include "env/game_env.h"
#include "framework/game_stat.h"
#include "framework/views.h"
#include "shell/gamebase.h"
#include "stages/st0/st0.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;
using namespace st0tables;

void st0::画面描画() {
    help_str = "1004";
    for (const char* b : {"ヒントボタン", "ヒントボタン2", "ヒントボタン3"}) SceneObject::Find(b)->setアクティブ(true);
    if (GameStat::get状態("オープニング終了", false)) {
        GameEnv::bgm再生("bgm");
        showView("bg_01", gameview順序01);
    } else {
        showView("bg_op", gameview順序op);
    }
    // Every rule's effects are immediate: the replay shows the end look without waits or sounds.
    for (const ReplayRule& rule : replayRules()) {
        if (!GameStat::get状態(rule.key, false)) continue;
        for (const auto& s : steps(rule.effects)) apply(s);
        // The bar's effects come right after those of rule 68, so they win where both touch the
        // same object.
        if (rule.no == 68 && GameStat::get状態(barRule().key, false))
            for (const auto& s : steps(barRule().effects)) apply(s);
    }
}

void st0::ヒント() {
    // The loop has no early exit, so the last matching rule decides the hint and a later hint must
    // stand further down. A rule with whenTrue false matches while its key is unset.
    for (const HintRule& r : hintRules()) {
        if (GameStat::get状態(r.key, false) != r.whenTrue) continue;
        help_str = r.id;
        SceneObject::Find("ヒントボタン")->setアクティブ(true);
        SceneObject::Find("ヒントボタン2")->setアクティブ(true);
        SceneObject::Find("ヒントボタン3")->setアクティブ(r.level3);
    }
}

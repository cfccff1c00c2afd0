#include "stages/st0/st0.h"

#include "env/game_env.h"
#include "framework/game_stat.h"
#include "platform/core/component_registry.h"
#include "shell/gamebase.h"
#include "stages/st0/tables.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;

namespace {

const char* const kMainViews[] = {"bg_op", "bg_01", "bg_02", "bg_03", "bg_04", "bg_05", "bg_ed"};

const escape::Binding kOwn[] = {
    escape::own("btn_op", &st0::onTapbtn_op),
    escape::own("btn_ed", &st0::onTapbtn_ed),
};

void show(const char* n, bool b) { SceneObject::Find(n)->set表示可(b, false); }

}  // namespace

const escape::StageTables& st0::stageTables() {
    using namespace st0tables;
    static const escape::StageTables t{
        .scene = "st0",
        .number = "0",
        .items = {.folder = "02_up"},
        .mainViews = kMainViews,
        .firstView = "",
        // The opening is shown until its last page was read.
        .replay = {.start = "hint 1004 +3; if オープニング終了 { music bgm; view bg_01 } else { view bg_op }",
                   .rules = replayRules()},
        .moves = moves(),
        .closeUps = closeUps(),
        .pickUps = pickUps(),
        .itemUses = itemUses(),
        .stepRows = stepRows(),
        .combinations = combinations(),
        .dialLocks = dialLocks(),
        .sequenceLocks = sequenceLocks(),
        .hintRules = hintRules(),
        .own = kOwn,
    };
    return t;
}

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
        GameStat::set状態("オープニング終了", true);
        showMain("bg_01");
    }
    選択中のST0入力1 = c + 1;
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

void registerStage0Components() { plat::ComponentRegistry::instance().add<st0>("st0"); }

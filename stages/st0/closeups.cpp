#include "env/game_env.h"
#include "framework/game_stat.h"
#include "shell/gamebase.h"
#include "stages/st0/st0.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;
using namespace st0tables;

void st0::closeUp(const CloseUp& row) { showTop(row.view); }

void st0::pickUp(const PickUp& row) {
    GameEnv::se再生("get");
    setitem(itemId(row.item), itemPicture(row.item));
    GameStat::set状態(itemKey(row.item), true);
    SceneObject::Find(row.zone)->setアクティブ(false);
    SceneObject::Find(row.picture)->set表示可(false, false);
    showTop(itemId(row.item));
    ヒント();
}

// The wrench parts in the sand: every frame of the digging goes, and the hint id stays.
void st0::onTap透明_02_cen_sand_2(SceneObject*) {
    GameEnv::se再生("get");
    setitem(itemId("wrench_parts"), itemPicture("wrench_parts"));
    GameStat::set状態(itemKey("wrench_parts"), true);
    SceneObject::Find("透明_02_cen_sand_2")->setアクティブ(false);
    for (const char* p : {"02_cen_sand_ani00", "02_cen_sand_ani01", "02_cen_sand_ani02", "02_cen_sand_ani03",
                          "02_cen_sand_ani04", "02_cen_sand_ani06", "02_cen_sand_ani05"})
        SceneObject::Find(p)->set表示可(false, false);
    showTop(itemId("wrench_parts"));
}

// The keyhole of spot 01_cen: the bar fits at once; anything else opens the keyhole's close-up.
void st0::onTap透明_01_cen_3(SceneObject*) {
    if (selected() != "z_itm_bar") {
        showTop("up_01_cen_key");
        return;
    }
    GameStat::set状態("z_itm_bar_はめる", true);
    GameEnv::se再生("true");
    SceneObject::Find("01_cen_ani03")->set表示可(true, false);
    SceneObject::Find("bg_01_obj06")->set表示可(true, false);
    deleteitem("z_itm_bar");
}

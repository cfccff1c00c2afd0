/*
 * Joins two held items into one, either at once through combine or with timed frames for the
 * umbrella and pipe. Both paths act only when the required item is selected, and both take the
 * parts away before the new item is given.
 */
#include "env/game_env.h"
#include "framework/game_stat.h"
#include "shell/gamebase.h"
#include "stages/st0/st0.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;
using namespace st0tables;

void st0::combine(const Combination& row) {
    if (selected() != row.selected) return;
    deleteitem(row.removedFirst);
    deleteitem(row.removedSecond);
    GameEnv::se再生("get");
    setitem(itemId(row.merged), itemPicture(row.merged));
    GameStat::set状態(itemKey(row.merged), true);
    openOnly(itemId(row.merged));
    if (row.hint) ヒント();
}

// The pipe slides into the umbrella in the umbrella's close-up; its item key is written last,
// so leaving before the end gives both parts back.
plat::Routine st0::umbrellaPipe(std::string zone, bool fromPipe, std::string mustSelect) {
    if (selected() != mustSelect) co_return;
    deleteitem("z_itm_pipe");
    deleteitem("z_itm_umbrella");
    SceneObject::Find("閉じるボタン")->setアクティブ(false);
    SceneObject::Find(zone)->setアクティブ(false);
    co_await plat::wait_seconds(0.5);
    // A tap that began at the pipe has to switch to the umbrella's view first, because the frames
    // play there; a tap on the umbrella needs no switch.
    if (fromPipe) openOnly("z_itm_umbrella");
    co_await run(steps("-umbrella_ani02; +umbrella_ani00; off 閉じるボタン; 1 s; -umbrella_ani00; +umbrella_ani01; 1.8 s"));
    gain("umbrella_pipe", true);
}

plat::Routine st0::onTap透明_z_itm_pipe(SceneObject*) { return umbrellaPipe("透明_z_itm_pipe", true, "z_itm_umbrella"); }

plat::Routine st0::onTap透明_z_itm_umbrella(SceneObject*) {
    return umbrellaPipe("透明_z_itm_umbrella", false, "z_itm_pipe");
}

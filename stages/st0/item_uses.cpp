/*
 * Applies a held item to a spot in the scene. itemUse carries out one table row: it checks the
 * selection, stores the key, removes the item, switches zones off and then runs the row's timed
 * steps. Two spots need more than a row: one refuses the plain umbrella before it turns to
 * itemUse, and the other gives a placed key back.
 */
#include "env/game_env.h"
#include "framework/game_stat.h"
#include "shell/gamebase.h"
#include "stages/st0/st0.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;
using namespace st0tables;

// The row is held by reference across the waits, so it must outlive the routine. An empty item
// means that nothing has to be selected, and an empty key that no state is stored.
plat::Routine st0::itemUse(const ItemUse& row) {
    const bool needsItem = *row.item != '\0';
    if (needsItem && selected() != row.item) co_return;
    const bool writesKey = *row.key != '\0';
    // The key goes first: a reload during the frames shows the end look.
    if (writesKey && !row.keyAfterRemoval) GameStat::set状態(row.key, true);
    if (needsItem) deleteitem(row.item);
    if (writesKey && row.keyAfterRemoval) GameStat::set状態(row.key, true);
    if (row.switchesCloseButton) SceneObject::Find("閉じるボタン")->setアクティブ(false);
    // Zones go off before the first wait, so a second tap cannot run the same row again.
    SceneObject::Find(row.zone)->setアクティブ(false);
    for (const char* z : row.alsoOff) SceneObject::Find(z)->setアクティブ(false);
    if (*row.firstSound) GameEnv::se再生(row.firstSound);
    co_await plat::wait_seconds(row.firstWait);
    co_await run(steps(row.then));
}

// The plain umbrella is refused; the umbrella with the pipe opens the spot.
plat::Routine st0::onTap透明_02_left_ue(SceneObject*) {
    if (selected() == "z_itm_umbrella") {
        SceneObject::Find("透明_02_left_ue")->setアクティブ(false);
        SceneObject::Find("閉じるボタン")->setアクティブ(false);
        co_await plat::wait_seconds(0.5);
        co_await run(steps(umbrellaRefusal()));
        co_return;
    }
    // Any other selection goes to row 11, where itemUse does nothing if the row needs an item that
    // is not selected.
    for (const ItemUse& row : itemUses())
        if (row.row == 11) co_await itemUse(row);
}

// Taking the key back out of its lock. With the bar fitted, spot 01_cen stays held open and
// the key's step stays true; without it the spot closes again.
plat::Routine st0::onTap透明_05_cen_2(SceneObject*) {
    auto show = [](const char* n, bool b) { SceneObject::Find(n)->set表示可(b, false); };
    auto on = [](const char* n, bool b) { SceneObject::Find(n)->setアクティブ(b); };
    // The picture tells whether the bar is in place, as onTap透明_01_cen_3 shows it when the bar
    // fits.
    const bool barFitted = SceneObject::Find("01_cen_ani03")->表示可();
    if (barFitted) {
        on("閉じるボタン", false);
        on("透明_05_cen_2", false);
        co_await plat::wait_seconds(0.7);
        show("05_cen_ani01", false);
        co_await plat::wait_seconds(1);
        show("05_cen_ani00", false);
        show("bg_05_obj01", false);
        co_await plat::wait_seconds(1.5);
        GameEnv::se再生("get");
        setitem("z_itm_keyitm", itemPicture("keyitm"));
        showTop("z_itm_keyitm");
        on("透明_05_cen_1", true);
        co_return;
    }
    if (!GameStat::get状態("z_itm_bar_はめる", false)) GameStat::set状態("z_itm_keyitm_はめる", false);
    on("閉じるボタン", false);
    on("透明_05_cen_2", false);
    co_await plat::wait_seconds(0.7);
    show("05_cen_ani01", false);
    co_await plat::wait_seconds(1);
    show("05_cen_ani00", false);
    co_await plat::wait_seconds(1.5);
    // The view moves to 01_cen, where the frames are hidden from last to first, 02, 01, 00, so the
    // spot is seen closing. Its first two zones come on only after the last frame is gone.
    showTop("up_01_cen");
    on("閉じるボタン", false);
    on("透明_01_cen_3", false);
    co_await plat::wait_seconds(1);
    show("01_cen_ani02", false);
    co_await plat::wait_seconds(1);
    show("01_cen_ani01", false);
    co_await plat::wait_seconds(1);
    show("01_cen_ani00", false);
    show("bg_01_obj05", false);
    show("bg_05_obj01", false);
    on("透明_01_cen_1", true);
    on("透明_01_cen_2", true);
    on("透明_05_cen_1", true);
    co_await plat::wait_seconds(1.5);
    GameEnv::se再生("get");
    setitem("z_itm_keyitm", itemPicture("keyitm"));
    close();
    showTop("z_itm_keyitm");
}

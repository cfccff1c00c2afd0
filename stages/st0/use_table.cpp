/*
 * Describes what happens when the player uses an item on a zone, presses a zone with a script of
 * its own, or joins two items in a close-up. These are tables of step texts; st0::stageTables()
 * passes them to the escape-stage frame, which plays them. The live texts carry the waits, sounds
 * and passing pictures, while replay_table.cpp repeats only their lasting result under the same
 * progress key. Whoever changes what a row leaves shown, hidden, switched on or held has to change
 * the matching replay rule too.
 */
#include "stages/st0/tables.h"

namespace st0tables {

using escape::Combination;
using escape::ItemUse;
using escape::StepRow;

// The hexbar row shows how a row and its replay rule match. Live, it plays three frames, closes
// the close-up, shows and hides 01_cen_shita_up_ani03, hides 01_cen_shita_cl and 01_cen_cl02,
// shows bg_01_obj03 and gains the pipe; rule 32, under the same key, comes to the same end without
// waits. Rows such as 透明_03_right_ue get their replay key from the closing gain instead: gain ball
// writes itm_ball, and rule 25 under that key also removes gun2. Keep such a gain behind the
// animation, so that the key is not written early.
static const ItemUse kUses[] = {
    {"透明_01_cen_key", "z_itm_keyitm", "", {"透明_01_cen_1", "透明_01_cen_2", "透明_01_cen_3"}, 0.7,
     "+01_cen_key_ani00; 1 s; sound fit; +01_cen_key_ani01; +01_cen_ani04; 2 s; close; off 閉じるボタン; 1 s; "
     "+01_cen_ani05; 1 s; +01_cen_ani06; 0.5 s; on 透明_オールクリアー"},
    {"透明_01_cen_shita_up", "z_itm_hexbar", "z_itm_hexbar_入力成功", {"透明_01_cen_shita"}, 0.7,
     "frames 01_cen_shita_up_ani00 to 01_cen_shita_up_ani02 (1, 1, 1.3 s); close; off 閉じるボタン; 1 s; "
     "+01_cen_shita_up_ani03; 1 s; -01_cen_shita_cl; -01_cen_shita_up_ani03; -01_cen_cl02; +bg_01_obj03; 1.3 s; "
     "gain pipe"},
    {"透明_01_cen_ue", "z_itm_wrench", "z_itm_wrench_入力成功", {}, 0.7,
     "frames 01_cen_ue_ani00 to 01_cen_ue_ani04 (1, 1, 1, 1.3, 1.3 s); sound true; "
     "-frames 01_cen_ue_ani00 to 01_cen_ue_ani04; -01_cen_ue_cl; -01_cen_cl01; +bg_01_obj02; 0.5 s; on 閉じるボタン"},
    {"透明_01_left_left_up", "z_itm_driver", "proc_6_1入力成功", {"透明_01_left_left_1"}, 0.7,
     "frames 01_left_left_up_ani00 to 01_left_left_up_ani03 (0.7, 0.7, 0.7, 1.3 s); sound true; "
     "-frames 01_left_left_up_ani00 to 01_left_left_up_ani03; -01_left_left_up_cl; +01_left_left_cl03; 1.3 s; "
     "close; off 閉じるボタン; 0.5 s; on 閉じるボタン; on 透明_input_06; hint"},
    {"透明_01_left_right_lever", "z_itm_bou", "01_left_right_lever_入力成功", {}, 0.3,
     "sound fit; +01_left_right_lever_ani00; +01_left_right_ani00; on 透明_01_left_right_lever_2",
     /*keyAfterRemoval=*/true, /*switchesCloseButton=*/false},
    {"透明_01_left_right_lever_2", "", "01_left_right_lever_2_入力成功", {}, 1,
     "-01_left_right_lever_ani00; +01_left_right_lever_ani01; -01_left_right_ani00; +01_left_right_ani01; 2 s; "
     "close; close; close; close; top up_01_temae; off 閉じるボタン; 1 s; +01_temae_cl01_ani00; 1 s; "
     "-01_temae_cl01_ani00; +01_temae_cl02; 0.5 s; on 閉じるボタン; on 透明_input_20",
     false, true, "push"},
    {"透明_01_left_ue_up", "z_itm_fork", "z_itm_fork_入力成功", {"透明_01_left_ue_1"}, 0.7,
     "frames 01_left_ue_up_ani00 to 01_left_ue_up_ani01 (1, 1 s); -01_left_ue_up_ani00; -01_left_ue_up_ani01; "
     "+01_left_ue_up_ani02; 1 s; +01_left_ue_up_ani03; 1 s; +01_left_ue_up_ani04; -01_left_ue_cl; -01_left_cl02; "
     "+bg_01_obj04; 1.3 s; sound true; close"},
    {"透明_01_right_shita_cen", "z_itm_totte", "z_itm_totte_入力成功", {}, 0.7,
     "+01_right_shita_cen_ani00; 1.5 s; sound true; -01_right_shita_cen_ani00; -01_right_shita_cen_cl; "
     "+01_right_shita_cen_itm; +bg_01_obj01; +01_right_shita_totte; 0.5 s; on 閉じるボタン; on 透明_01_right_shita_cen_itm"},
    {"透明_02_cen_sand", "z_itm_tanchi", "z_itm_tanchi_入力成功", {}, 0.7,
     "frames 02_cen_sand_ani00 to 02_cen_sand_ani05 (1, 1, 1.5, 1, 1.5, 1.5 s); sound true; +02_cen_sand_ani06; 0.5 s; "
     "on 閉じるボタン; on 透明_02_cen_sand_2"},
    {"透明_02_cen_up_1", "z_itm_cord", "z_itm_cord_入力成功", {"透明_02_cen_1"}, 0.7,
     "-02_cen_up_cl; -02_cen_cl; -02_cen_shita_cl; +bg_02_obj01; 0.5 s; on 閉じるボタン"},
    {"透明_02_left_ue", "z_itm_umbrella_pipe", "z_itm_umbrella_pipe_入力成功", {"透明_02_left_2"}, 0.5,
     "frames 02_left_ue_ani00 to 02_left_ue_ani02 (1, 1, 1 s); +02_left_ue_ani03; -02_left_cl; +bg_02_obj02; 1.5 s; "
     "sound true; close; off 閉じるボタン; 0.5 s; on 透明_02_left_3; on 閉じるボタン; hint",
     false, true, "",
     // The plain umbrella is refused.
     "if item z_itm_umbrella { off 透明_02_left_ue; off 閉じるボタン; 0.5 s; +02_left_ue_er_ani00; 1 s; "
     "-02_left_ue_er_ani00; +02_left_ue_er_ani01; 1 s; sound false; -02_left_ue_er_ani01; 0.5 s; on 透明_02_left_ue; "
     "on 閉じるボタン }"},
    {"透明_02_right_right_coin_1", "z_itm_coin", "z_itm_coin_入力成功", {"透明_02_right_right_1"}, 0.8,
     "frames 02_right_right_coin_ani00 to 02_right_right_coin_ani01 (0.8, 0.8 s); sound gachagacha; "
     "+02_right_right_coin_ani02; 0.8 s; +02_right_right_coin_ani03; 0.8 s; sound gachagacha; -02_right_right_coin_ani03; "
     "0.8 s; +02_right_right_coin_ani03; 1.3 s; close; off 閉じるボタン; 0.8 s; "
     "frames 02_right_right_coin_ani04 to 02_right_right_coin_ani05 (0.8, 1.3 s); sound true; +02_right_right_coin_ani06; "
     "+02_right_right_gum_ani00; 0.5 s; on 閉じるボタン"},
    {"透明_03_cen_shita_box", "z_itm_cutter", "z_itm_cutter_入力成功", {}, 0.8,
     "frames 03_cen_shita_box_ani00 to 03_cen_shita_box_ani04 (0.8, 0.8, 0.8, 0.8, 1.3 s); sound true; "
     "-frames 03_cen_shita_box_ani00 to 03_cen_shita_box_ani04; -03_cen_shita_box_cl; +03_cen_shita_box_itm; 0.8 s; "
     "on 透明_03_cen_shita_box_itm; 0.5 s; on 閉じるボタン"},
    {"透明_03_cen_shita_rec", "", "03_cen_shita_rec_入力成功", {}, 0.8,
     "-03_cen_shita_rec_cl; on 透明_03_cen_shita_rec_2", false, /*switchesCloseButton=*/false},
    {"透明_03_cen_shita_rec_up", "z_itm_record", "z_itm_record_入力成功", {}, 0.7,
     "frames 03_cen_shita_rec_up_ani00 to 03_cen_shita_rec_up_ani06 (1, 1, 1, 1, 1, 1, 1.5 s); "
     "-frames 03_cen_shita_rec_up_ani03 to 03_cen_shita_rec_up_ani06; 0.5 s; on 閉じるボタン; on 透明_03_cen_shita_rec_up_2"},
    {"透明_03_cen_shita_rec_up_2", "", "", {}, 0.7,
     "frames 03_cen_shita_rec_up_ani03 to 03_cen_shita_rec_up_ani06 (1, 1, 1, 1.5 s); "
     "-frames 03_cen_shita_rec_up_ani03 to 03_cen_shita_rec_up_ani06; 0.5 s; on 閉じるボタン; on 透明_03_cen_shita_rec_up_2"},
    {"透明_03_left_box01_up", "z_itm_ball", "z_itm_ball_入力成功", {"透明_03_left_box01"}, 0.7,
     "+03_left_box01_up_ani00; 1 s; sound fit; +03_left_box01_up_ani01; +03_left_box01_cl02; 1.3 s; close; on 透明_input_09"},
    {"透明_03_right_shita_cl01_up", "z_itm_bell", "z_itm_bell_入力成功", {"透明_03_right_shita"}, 0.7,
     "frames 03_right_shita_cl01_up_ani00 to 03_right_shita_cl01_up_ani01 (1, 1 s); +03_right_shita_cl01_up_ani02; "
     "+03_right_shita_cl01_up_ani03; 1.3 s; close; off 閉じるボタン; 1 s; +03_right_shita_cl01_up_ani04; 1 s; sound true; "
     "-03_right_shita_cl01_up_ani03; -03_right_shita_cl01_up_ani04; +03_right_shita_cl02; +bg_03_obj02; 0.5 s; "
     "on 閉じるボタン; on 透明_input_12"},
    {"透明_03_right_ue", "z_itm_gun2", "", {}, 0.7,
     "+03_right_ue_ani00; 0.7 s; sound koruku; frames 03_right_ue_ani01 to 03_right_ue_ani06 (0.7, 0.7, 0.7, 0.7, 0.7, 1.3 s); "
     "+bg_03_obj01; gain ball; hint"},
    {"透明_04_left_shita_up", "z_itm_wineopener", "", {}, 0.8,
     "frames 04_left_shita_up_ani00 to 04_left_shita_up_ani03 (1, 1, 1, 1.3 s); "
     "-frames 04_left_shita_up_ani00 to 04_left_shita_up_ani03; -04_left_shita_up_cl; -04_left_shita_cl04; 1.3 s; gain cork"},
    {"透明_04_right_shita", "z_itm_ram", "z_itm_ram_入力成功", {"透明_bg04_3"}, 0.7,
     "frames 04_right_shita_ani00 to 04_right_shita_ani01 (1, 1.3 s); sound kuzureru; "
     "frames 04_right_shita_ani02 to 04_right_shita_ani04 (1, 0.7, 0.7 s); +04_right_shita_ani05; +bg_04_obj01; 1.3 s; "
     "sound true; close; 0.5 s; on 透明_bg04_3_2; hint"},
    // "up_05_cen" is pushed again over the close-up it came from, so it sits twice on the stack.
    {"透明_05_cen_1", "z_itm_keyitm", "z_itm_keyitm_はめる", {}, 0.7,
     "+05_cen_ani00; 1 s; sound fit; +05_cen_ani01; 1.5 s; top up_01_cen; off 閉じるボタン; off 透明_01_cen_1; "
     "off 透明_01_cen_2; 1 s; frames 01_cen_ani00 to 01_cen_ani02 (1, 1, 2 s); close; top up_05_cen; +bg_01_obj05; "
     "+bg_05_obj01; on 透明_01_cen_3; on 透明_05_cen_2"},
    {"透明_05_left_fusen", "z_itm_earring", "", {"透明_05_left_2"}, 0.7,
     "frames 05_left_fusen_ani00 to 05_left_fusen_ani01 (1, 1.3 s); sound fusen_wareru; +05_left_fusen_ani02; 1 s; "
     "+05_left_fusen_ani03; -05_left_cl01; +bg_05_obj02; 1 s; gain ito"},
    {"透明_05_left_lock", "z_itm_minikey", "", {"透明_05_left_3"}, 0.7,
     "frames 05_left_lock_ani00 to 05_left_lock_ani01 (1, 1.3 s); sound unlock; "
     "frames 05_left_lock_ani02 to 05_left_lock_ani04 (1, 1, 1.5 s); -05_left_cl02; +bg_05_obj04; gain bar open"},
    {"透明_05_temae_1", "z_itm_hook_ito", "z_itm_hook_ito_入力成功", {}, 0.7,
     "frames 05_temae_cl01_ani00 to 05_temae_cl01_ani06 (1, 1, 1, 1, 1, 1, 1.3 s); sound true; "
     "-frames 05_temae_cl01_ani00 to 05_temae_cl01_ani06; -05_temae_cl01; +05_temae_cl02; +bg_05_obj03; 0.5 s; "
     "on 閉じるボタン; on 透明_input_19; hint"},
};

// Two habits of the rows matter when one is edited. A row that plays more pictures after close
// first switches 閉じるボタン off again, so that the player cannot leave in the middle of them, and rows
// that stay in their close-up switch it on at the end. Rows marked switchesCloseButton=false do
// not touch the button in their steps. The refusal text of 透明_02_left_ue follows the same pattern:
// it switches the zone and the button off, plays its two pictures and switches both on again,
// without removing the umbrella or setting a key.
std::span<const ItemUse> itemUses() { return kUses; }

// Taking the key back out of its lock: with the bar fitted, spot 01_cen stays held open and the
// key's step stays true; without it the spot closes again. The bar fits the keyhole at once;
// anything else opens the keyhole's close-up. The pipe slides into the umbrella in either's
// close-up; its item key is written last, so leaving before the end gives both parts back.
static const StepRow kStepRows[] = {
    {"透明_01_cen_3",
     "if not item z_itm_bar { top up_01_cen_key; end }; set z_itm_bar_はめる; sound true; +01_cen_ani03; "
     "+bg_01_obj06; remove bar"},
    {"透明_05_cen_2",
     "if shown 01_cen_ani03 { off 閉じるボタン; off 透明_05_cen_2; 0.7 s; -05_cen_ani01; 1 s; -05_cen_ani00; "
     "-bg_05_obj01; 1.5 s; sound get; add keyitm; top z_itm_keyitm; on 透明_05_cen_1; end }; "
     "if not z_itm_bar_はめる { unset z_itm_keyitm_はめる }; off 閉じるボタン; off 透明_05_cen_2; 0.7 s; "
     "-05_cen_ani01; 1 s; -05_cen_ani00; 1.5 s; top up_01_cen; off 閉じるボタン; off 透明_01_cen_3; 1 s; "
     "-01_cen_ani02; 1 s; -01_cen_ani01; 1 s; -01_cen_ani00; -bg_01_obj05; -bg_05_obj01; on 透明_01_cen_1; "
     "on 透明_01_cen_2; on 透明_05_cen_1; 1.5 s; sound get; add keyitm; close; top z_itm_keyitm"},
    {"透明_z_itm_pipe",
     "if not item z_itm_umbrella { end }; remove pipe; remove umbrella; off 閉じるボタン; off 透明_z_itm_pipe; 0.5 s; "
     "open z_itm_umbrella; -umbrella_ani02; +umbrella_ani00; off 閉じるボタン; 1 s; -umbrella_ani00; +umbrella_ani01; "
     "1.8 s; gain umbrella_pipe open"},
    {"透明_z_itm_umbrella",
     "if not item z_itm_pipe { end }; remove pipe; remove umbrella; off 閉じるボタン; off 透明_z_itm_umbrella; 0.5 s; "
     "-umbrella_ani02; +umbrella_ani00; off 閉じるボタン; 1 s; -umbrella_ani00; +umbrella_ani01; 1.8 s; "
     "gain umbrella_pipe open"},
    {"透明_オールクリアー", "close line; off 透明_オールクリアー; stop bgm; sound clear; 3 s; close; view bg_ed"},
};

// Without the bar, 透明_05_cen_2 undoes the fitting backwards: 01_cen_ani02, ani01 and ani00 are
// hidden in turn, and the zones 透明_01_cen_1, 透明_01_cen_2 and 透明_05_cen_1 come back on. The
// progress key is unset before the first wait, so after a reload halfway through, replay rule 68
// no longer applies and rule 51 still puts the key into the box. With 01_cen_ani03 shown, the
// first branch leaves the pictures of 01_cen alone, and its end keeps the second part from
// running. The zone is switched off before the waits, so a second press cannot start the row
// again.
std::span<const StepRow> stepRows() { return kStepRows; }

// Each pair of items has two rows, one for either item's close-up being open while the other is
// used on it. The two rows differ only in their first two fields, the zone pressed and the item it
// asks for; the items used up, the result and the key are the same, so both have to be edited
// together. For example, hook and ito give hook_ito under itm_hook_ito whichever of them is open.
// Items are named by full id here, but the result by its short name, as in an add step.
static const Combination kCombinations[] = {
    {"透明_z_itm_ito", "z_itm_hook", "z_itm_hook", "z_itm_ito", "hook_ito", "itm_hook_ito"},
    {"透明_z_itm_hook", "z_itm_ito", "z_itm_hook", "z_itm_ito", "hook_ito", "itm_hook_ito"},
    {"透明_z_itm_wrench_break", "z_itm_wrench_parts", "z_itm_wrench_parts", "z_itm_wrench_break", "wrench", "itm_wrench", {}, "hint"},
    {"透明_z_itm_wrench_parts", "z_itm_wrench_break", "z_itm_wrench_parts", "z_itm_wrench_break", "wrench", "itm_wrench", {}, "hint"},
    {"透明_z_itm_cork", "z_itm_gun", "z_itm_gun", "z_itm_cork", "gun2", "itm_gun2"},
    {"透明_z_itm_gun", "z_itm_cork", "z_itm_gun", "z_itm_cork", "gun2", "itm_gun2"},
};

// The keys in these rows are those of replay rules 24, 28 and 56, which remove the same two parts
// and add the same result. The wrench rows also choose the hint again, because itm_wrench has a
// hint rule that changes at this moment; itm_gun2 and itm_hook_ito have none. The umbrella and the
// pipe are joined in kStepRows instead, where the text can play the pictures of the two sliding
// together before the result is gained.
std::span<const Combination> combinations() { return kCombinations; }

}  // namespace st0tables

/*
 * Holds what is needed to rebuild the stage from its stored keys: rules that pair a key with the
 * steps recreating what its event left behind, the rows that turn a restart key into a view, and
 * the list of main views. The rules mirror the end state of the locks, pick-ups, uses and step
 * texts in the other tables, without their waits and sounds. An event changed there therefore
 * needs its rule changed here, or a loaded game looks different from a played one.
 */
#include "stages/st1/tables.h"

namespace st1tables {

using escape::ReplayRule;
using escape::RestartRow;

// In the course of the game; the item box is rebuilt in this order too. A rule testing more
// than one key is its first key's rule again with a branch on the others.
static const ReplayRule kReplay[] = {
    {"proc_Ex_1入力成功", "off 透明_lock_input_15; -ex_02_house_box_cl; +ex_02_house_box_itm_01; +ex_02_house_box_itm_02; on 透明_02_house_box_itm_01"},
    {"itm_fire", "add fire; off 透明_02_house_box_itm_01; -ex_02_house_box_itm_01; on 透明_02_house_box_itm_02"},
    {"itm_chainsaw", "add chainsaw; off 透明_02_house_box_itm_02; -ex_02_house_box_itm_02; hint 2002 +3"},
    {"proc_Ex_2入力成功", "remove chainsaw; +ex_01_pole_ani07; off 透明_ex01_4; on 透明_ex_01_gate; on 透明_lock_input_16; off 透明_ex01_3; hint 2003 +3"},
    {"itm_hasami", "add hasami; off 透明_ex_04_wood; -ex_04_wood_itm"},
    {"proc_Ex_3入力成功", "off 透明_lock_input_16; -ex_01_box_cl; +ex_01_box_itm; on 透明_ex_01_box_itm"},
    {"itm_shovel", "add shovel; off 透明_ex_01_box_itm; -ex_01_box_itm"},
    {"proc_Ex_4入力成功", "remove hasami; -ex_04_house_carpet_cl; -ex_04_house_cl; add carpet"},
    {"itm_shovel", "if proc_Ex_4入力成功 { hint 2004 +3 }"},
    {"proc_Ex_5入力成功", "remove carpet; off 透明_ex_04_holl_1; on 透明_ex_04_holl_2; +ex_04_holl_ani00; +ex_04_obj_01"},
    {"proc_Ex_6入力成功", "remove shovel; off 透明_ex_04_holl_2; -ex_04_holl_ani01; +ex_04_holl_ani02; +ex_04_obj_02; -ex_04_obj_01"},
    {"proc_Ex_7入力成功", "remove fire; off 透明_ex_04_holl_bucket; off 透明_ex04_1; off 透明_ex04_2; off 透明_ex04_3; +ex_04_holl_bk_ani10; +ex_03_obj; on 透明_ex_03_gate; on 透明_ex_03_case_1; hint 2005 +3"},
    {"proc_Ex_8入力成功", "off 透明_ex_03_case_1; -ex_03_case_cl; on 透明_ex_03_case_2"},
    {"proc_Ex_9入力成功", "off 透明_ex_03_case_up_ani01_1; +ex_03_case_up_ani02; on 透明_ex_03_case_up_ani01_2"},
    {"itm_battery", "add battery; off 透明_ex_03_case_2; off 透明_ex_03_case_up_ani01_2; +ex_03_case_up_ani03"},
    {"proc_Ex_10入力成功", "off 透明_lock_input_17; -ex_06_wall_fuse_cl; on 透明_ex_06_wall_fuse"},
    {"proc_Ex_11入力成功", "off 透明_lock_input_18; -ex_06_box_cl; +ex_06_box_itm; on 透明_ex_06_box_itm"},
    {"itm_cigarset", "add cigarset; off 透明_ex_06_box_itm; -ex_06_box_itm"},
    {"proc_Ex_12入力成功", "remove cigarset; off 透明_ex_06_drum_itm; +ex_06_drum_itm"},
    {"proc_Ex_13入力成功", "off 透明_ex_06_gas_up; +ex_06_gas_up_ani00; +ex_06_gas_up_ani01; +ex_06_gas_obj; off 透明_ex_06_gas; on 透明_ex_06_gas_2"},
    {"itm_blue", "add blue; off 透明_ex_08_wood_blue; -ex_08_wood_blue_itm; +ex_08_wood_obj; +ex_08_obj_03_blue_out"},
    {"itm_cigarset", "if itm_blue { hint 2006 +3 }"},
    {"proc_Ex_14入力成功", "remove blue; off 透明_ex_06_gas_2; +ex_06_gas_itm; +ex_06_obj_01"},
    // The fuse's two results are switched on whole, not only shown.
    {"proc_Ex_15入力成功", "off 透明_ex06_2; off 透明_ex06_3; off 透明_ex06_4; off 透明_ex06_5; on 透明_ex06_1; on ex_06_wall_fuse_up_ani_all; on ex_07_obj_01; off 透明_ex07_1; hint 2007 +3"},
    {"itm_boomerang", "add boomerang; off 透明_ex_08_radio; -ex_08_radio_itm; on 透明_ex_08_radio_2; +ex_08_obj_01_boomerang"},
    {"proc_Ex_16入力成功", "off 透明_btn_input_19; off 透明_lock_input_19; -ex_08_box_cl; +ex_08_box_itm; on 透明_ex_08_box_itm"},
    {"itm_hexbar", "add hexbar; off 透明_ex_08_box_itm; -ex_08_box_itm"},
    {"proc_Ex_17入力成功", "off 透明_lock_input_20; -ex_07_box_cl; +ex_07_box_itm; on 透明_ex_07_box_itm"},
    {"itm_money", "add money; off 透明_ex_07_box_itm; -ex_07_box_itm"},
    {"itm_money", "if itm_hexbar and itm_battery { hint 2008 +3 }"},
    {"proc_Ex_18入力成功", "off 透明_ex_08_radio_4; off 透明_ex_08_radio_3; +ex_08_radio_up_ani03; on 透明_ex_08_radio_3_2"},
    {"proc_Ex_19入力成功", "remove battery; off 透明_ex_08_radio_3_2; on 透明_ex_08_radio_3; off 透明_ex_08_radio_4; on 透明_ex_08_radio_4_2"},
    {"proc_Ex_20入力成功", "remove money; off 透明_ex08_5; +ex_08_obj_04_money"},
    {"proc_Ex_21入力成功", "remove hexbar; off 透明_ex_08_tank_bolt; -ex_08_tank_bolt_cl; -ex_08_tank_cl"},
    {"proc_Ex_22入力成功", "+ex_08_obj_02_radio_on; +ex_08_radio_up_ani13; off 透明_ex08_1; off 透明_ex08_3; off 透明_ex08_4; off 透明_ex08_5; off 透明_ex05_2; +ex_05_obj; hint 2009 +3"},
    {"proc_Ex_23入力成功", "remove boomerang; +ex_05_tower_ani07; off 透明_ex05_1; off 透明_ex05_2; off 透明_ex05_3; on 透明_ex_05_gate"},
};

// Where the player restarts after the last game over.
static const RestartRow kRestarts[] = {
    {"ex1_err", "ex_01"}, {"ex2_err", "ex_02"}, {"ex3_err", "ex_03"}, {"ex4_err", "ex_04"}, {"ex5_err", "ex_05"},
    {"ex6_err", "ex_06"}, {"ex7_err", "ex_07"}, {"ex8_err", "ex_08"}, {"ex9_err", "ex_09"},
};

// The first entry is also the firstView of the stage tables. Moves, restart rows and the fuse's
// "view" step use these names as well, so a renamed view has to change in all of them.
static const char* const kMainViews[] = {"ex_01", "ex_02", "ex_03", "ex_04", "ex_05",
                                         "ex_06", "ex_07", "ex_08", "ex_09"};

// Row order matters because later rules undo parts of earlier ones. proc_Ex_5入力成功 shows
// ex_04_obj_01; proc_Ex_6入力成功 hides it and shows ex_04_obj_02. Played the other way round, both
// would stay shown and the fire on the bucket would match no branch. In the same way an item's
// "add" must come before the "remove" of the success that uses it up. A key may have two rows, as
// itm_money does, so a search must not stop at the first.
std::span<const ReplayRule> replayRules() { return kReplay; }
// The keys must be spelled as in the restart areas of the trap table, which a game over writes. A
// death in area 4 has ex4_err as its own key, and the row here leads from that to ex_04.
std::span<const RestartRow> restarts() { return kRestarts; }
std::span<const char* const> mainViews() { return kMainViews; }

}  // namespace st1tables

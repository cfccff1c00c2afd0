#include "stages/st1/tables.h"

namespace st1tables {

using escape::ItemUse;
using escape::StepRow;

// The item test comes first; a wrong or missing item does nothing. The key is written in the
// first step, so a reload during the frames shows the end look.
static const ItemUse kUses[] = {
    {"透明_ex_01_pole", "z_itm_chainsaw", "proc_Ex_2入力成功", {}, 0.7,
     "sound chainsaw; frames ex_01_pole_ani00 to ex_01_pole_ani04 (0.7, 0.7, 0.7, 0.7, 1.3 s); close; "
     "off 移動_ex_01_左; off 透明_ex01_1; off 透明_ex01_2; off 透明_ex01_3; off 透明_ex01_4; 1 s; "
     "frames ex_01_pole_ani05 to ex_01_pole_ani06 (0.7, 0.7 s); sound progress; +ex_01_pole_ani07; 0.5 s; "
     "on 移動_ex_01_左; on 透明_ex01_1; on 透明_ex01_2; on 透明_ex_01_gate; on 透明_lock_input_16; hint 2003 +3"},
    {"透明_ex_04_house_carpet", "z_itm_hasami", "proc_Ex_4入力成功", {}, 0.7,
     "sound hasami; +ex_04_house_carpet_ani00; 1 s; +ex_04_house_carpet_ani01; 1 s; -ex_04_house_carpet_ani00; "
     "-ex_04_house_carpet_ani01; -ex_04_house_carpet_cl; -ex_04_house_cl; 1.3 s; "
     "sound get; add carpet; top z_itm_carpet; if itm_shovel and proc_Ex_4入力成功 { hint 2004 +3 }",
     /*keyAfterRemoval=*/true},
    {"透明_ex_04_holl_1", "z_itm_carpet", "proc_Ex_5入力成功", {}, 0.5,
     "+ex_04_holl_ani00; +ex_04_obj_01; 0.5 s; on 透明_ex_04_holl_2; on 閉じるボタン", true},
    {"透明_ex_04_holl_2", "z_itm_shovel", "proc_Ex_6入力成功", {}, 0.7,
     "+ex_04_holl_ani01; 1.3 s; sound progress; -ex_04_holl_ani01; +ex_04_holl_ani02; +ex_04_obj_02; -ex_04_obj_01; "
     "0.5 s; on 閉じるボタン",
     true},
    {"透明_ex_08_radio_5", "z_itm_battery", "proc_Ex_19入力成功", {}, 0.8,
     "+ex_08_radio_up_ani04; 0.8 s; +ex_08_radio_up_ani05; 1.8 s; open up_ex_08_radio_up; sound progress; "
     "off 透明_ex_08_radio_3_2; on 透明_ex_08_radio_3; off 透明_ex_08_radio_4; on 透明_ex_08_radio_4_2",
     true},
    {"透明_ex_08_tank_bolt", "z_itm_hexbar", "proc_Ex_21入力成功", {}, 0.3,
     "frames ex_08_tank_bolt_ani00 to ex_08_tank_bolt_ani03 (0.7, 0.7, 0.7, 1.3 s); sound progress; "
     "-frames ex_08_tank_bolt_ani00 to ex_08_tank_bolt_ani03; -ex_08_tank_bolt_cl; -ex_08_tank_cl; 0.5 s; "
     "on 閉じるボタン",
     true},
};

std::span<const ItemUse> itemUses() { return kUses; }

// Zones whose whole behaviour is one text: direct uses without frames, pick-ups with a wait or a
// shown picture, events, the ending and the clear.
static const StepRow kRows[] = {
    {"透明_ex_06_drum_itm", "if item z_itm_cigarset { remove cigarset; off 透明_ex_06_drum_itm; +ex_06_drum_itm; set proc_Ex_12入力成功 }"},
    {"透明_ex_06_gas_2", "if item z_itm_blue { remove blue; off 透明_ex_06_gas_2; +ex_06_gas_itm; +ex_06_obj_01; set proc_Ex_14入力成功 }"},
    {"透明_ex08_5", "if item z_itm_money { remove money; off 透明_ex08_5; +ex_08_obj_04_money; sound progress; set proc_Ex_20入力成功 }"},
    // Taking the battery empties the close-up stack: closing its close-up leads to the main view.
    {"透明_ex_03_case_up_ani01_2",
     "sound get; add battery; set itm_battery; off 透明_ex_03_case_2; off 透明_ex_03_case_up_ani01_2; "
     "+ex_03_case_up_ani03; open z_itm_battery; if itm_money and itm_hexbar and itm_battery { hint 2008 +3 }"},
    {"透明_02_house_box_itm_01",
     "sound get; add fire; set itm_fire; off 透明_02_house_box_itm_01; -ex_02_house_box_itm_01; top z_itm_fire; 0.5 s; "
     "on 透明_02_house_box_itm_02"},
    {"透明_ex_08_radio",
     "sound get; add boomerang; set itm_boomerang; off 透明_ex_08_radio; -ex_08_radio_itm; +ex_08_obj_01_boomerang; "
     "open z_itm_boomerang; 0.5 s; on 透明_ex_08_radio_2"},
    {"透明_ex_08_wood_blue",
     "sound get; add blue; set itm_blue; off 透明_ex_08_wood_blue; -ex_08_wood_blue_itm; +ex_08_wood_obj; "
     "+ex_08_obj_03_blue_out; open z_itm_blue; 0.5 s; if itm_cigarset and itm_blue { hint 2006 +3 }"},
    {"透明_ex_03_case_1", "set proc_Ex_8入力成功; off 透明_ex_03_case_1; -ex_03_case_cl; 0.2 s; on 透明_ex_03_case_2"},
    {"透明_ex_03_case_up_ani01_1",
     "set proc_Ex_9入力成功; off 透明_ex_03_case_up_ani01_1; +ex_03_case_up_ani02; 0.2 s; on 透明_ex_03_case_up_ani01_2"},
    // Nothing saved: after a load the switch can be played again.
    {"透明_ex_03_case_up_switch_1",
     "off 透明_ex_03_case_up_switch_1; off 透明_ex_03_case_up_1; off 閉じるボタン; 0.3 s; "
     "+ex_03_case_up_switch_ani00; +ex_03_case_up_ani00; 1.3 s; close"},
    {"透明_ex_06_gas_up",
     "off 透明_ex_06_gas_up; off 透明_ex_06_gas; off 閉じるボタン; set proc_Ex_13入力成功; 1 s; +ex_06_gas_up_ani00; 1 s; "
     "sound gas_more; +ex_06_gas_up_ani01; +ex_06_gas_obj; 0.5 s; on 閉じるボタン; on 透明_ex_06_gas_2"},
    {"透明_ex_08_radio_4",
     "on 閉じるボタン; off 透明_ex_08_radio_4; off 透明_ex_08_radio_3; set proc_Ex_18入力成功; 0.3 s; "
     "+ex_08_radio_up_switch_on; +ex_08_radio_up_ani00; 1.5 s; close; off 閉じるボタン; 0.7 s; "
     "-ex_08_radio_up_ani00; 0.7 s; +ex_08_radio_up_ani00; 0.7 s; -ex_08_radio_up_ani00; 0.7 s; "
     "+ex_08_radio_up_ani00; 0.7 s; -ex_08_radio_up_ani00; -ex_08_radio_up_switch_on; 1.5 s; "
     "top up_ex_08_radio_up_ani02; off 閉じるボタン; 0.7 s; +ex_08_radio_up_ani03; on 透明_ex_08_radio_3_2; on 閉じるボタン"},
    // Not a trap: the tower close-up with two blinks, every time.
    {"透明_ex05_3",
     "top up_ex_05_tower; off 閉じるボタン; off 透明_ex_05_tower; 0.5 s; +ex_05_tower_ani00; 0.2 s; "
     "-ex_05_tower_ani00; 0.2 s; +ex_05_tower_ani00; 0.2 s; -ex_05_tower_ani00; on 透明_ex_05_tower; on 閉じるボタン"},
    // Only until the next load.
    {"透明_ex_08_tank_choco", "-ex_08_tank_choco_cl"},
    // The close button stays off: the ending's close-up stays until the clear zone is tapped.
    {"透明_ex09_1",
     "off 透明_ex09_1; top up_ex_09; off 閉じるボタン; 1 s; +ex_09_ani00; sound ending_ufo; 1 s; +ex_09_ani01; 1 s; "
     "+ex_09_ani02; 0.5 s; on 透明_オールクリア"},
    {"透明_オールクリア", "stop bgm_grandpa_stage2; sound clear; screen allclear"},
};

std::span<const StepRow> oneTextRows() { return kRows; }

}  // namespace st1tables

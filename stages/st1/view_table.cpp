/*
 * Lists what a plain tap does: go to another main view, open a close-up or take an item. Close-ups
 * form chains, as zones inside one lead to the next: 透明_ex06_5 opens the wall, 透明_ex_06_wall_1 the
 * fuse box, and 透明_ex_06_wall_fuse, switched on by lock 17, the fuse itself. The rows say where a
 * zone leads; whether it can be tapped at the moment is decided by the "on" and "off" steps of the
 * other tables.
 */
#include "stages/st1/tables.h"

namespace st1tables {

using escape::CloseUp;
using escape::Move;
using escape::PickUp;

// No way leads back out of area 9. The gates are switched on by the successes that open them.
static const Move kMoves[] = {
    {"移動_ex_01_左", "ex_02"},
    {"移動_ex_02_右", "ex_01"},
    {"透明_ex_01_gate", "ex_03", true},
    {"移動_ex_03_右", "ex_04"},
    {"移動_ex_03_back", "ex_01"},
    {"透明_ex_03_gate", "ex_05", true},
    {"移動_ex_04_左", "ex_03"},
    {"移動_ex_05_back", "ex_03"},
    {"移動_ex_05_左", "ex_07"},
    {"移動_ex_05_右", "ex_08"},
    {"透明_ex_05_gate", "ex_09", true},
    {"移動_ex_06_右", "ex_07"},
    {"移動_ex_07_右", "ex_05"},
    {"移動_ex_07_左", "ex_06"},
    {"移動_ex_08_左", "ex_05"},
};

// Guarded spots and 透明_ex05_3 are absent because their taps need more steps; they stand in
// stepRows(). 透明_ex_08_radio_3 and 透明_ex_08_radio_3_2 take turns: the first is off while the
// battery is missing and returns once it is in.
static const CloseUp kCloseUps[] = {
    {"透明_ex01_4", "up_ex_01_pole"},
    {"透明_ex02_1", "up_ex_02_pic"},
    {"透明_ex02_2", "up_ex_02_house"},
    {"透明_ex_02_house", "up_ex_02_house_box"},
    {"透明_ex_03_case_2", "up_ex_03_case_up"},
    {"透明_ex_03_case_up_1", "up_ex_03_case_up_switch"},
    {"透明_ex_03_case_up_2", "up_ex_03_case_up_ani01"},
    {"透明_ex04_1", "up_ex_04_wood"},
    {"透明_ex04_2", "up_ex_04_holl"},
    {"透明_ex04_3", "up_ex_04_holl_bucket"},
    {"透明_ex04_4", "up_ex_04_house"},
    {"透明_ex_04_house", "up_ex_04_house_wall"},
    {"透明_ex_04_house_2", "up_ex_04_house_carpet"},
    {"透明_ex06_1", "up_ex_06_poster"},
    {"透明_ex06_2", "up_ex_06_gas"},
    {"透明_ex06_3", "up_ex_06_box"},
    {"透明_ex06_4", "up_ex_06_drum"},
    {"透明_ex06_5", "up_ex_06_wall"},
    {"透明_ex_06_poster", "up_ex_06_poster_up"},
    {"透明_ex_06_gas", "up_ex_06_gas_up"},
    {"透明_ex_06_wall_1", "up_ex_06_wall_fuse"},
    {"透明_ex_06_wall_2", "up_ex_06_wall_light"},
    {"透明_ex_06_wall_fuse", "up_ex_06_wall_fuse_up"},
    {"透明_ex08_1", "up_ex_08_radio"},
    {"透明_ex08_2", "up_ex_08_wood"},
    {"透明_ex08_3", "up_ex_08_tank"},
    {"透明_ex08_4", "up_ex_08_box"},
    {"透明_ex_08_radio_2", "up_ex_08_radio_up"},
    {"透明_ex_08_radio_3", "up_ex_08_radio_up_switch"},
    {"透明_ex_08_radio_3_2", "up_ex_08_radio_up_ani02"},
    {"透明_ex_08_wood_1", "up_ex_08_wood_blue"},
    {"透明_ex_08_wood_2", "up_ex_08_wood_queen"},
    {"透明_ex_08_wood_3", "up_ex_08_wood_king"},
    {"透明_ex_08_wood_4", "up_ex_08_wood_musen"},
    {"透明_ex_08_wood_musen", "up_ex_08_wood_musen_up"},
    {"透明_ex_08_wood_blue_2", "up_ex_08_wood_blue_up"},
    {"透明_ex_08_tank_1", "up_ex_08_tank_choco"},
    {"透明_ex_08_tank_2", "up_ex_08_tank_bolt"},
};

// The three items that the radio needs: the hint moves on when the last of them is taken.
static constexpr const char* kRadioParts = "if itm_money and itm_hexbar and itm_battery { hint 2008 +3 }";

// The battery is not here: its pick-up shows a picture instead of hiding one (stepRows).
static const PickUp kPickUps[] = {
    {"透明_02_house_box_itm_02", "chainsaw", "ex_02_house_box_itm_02", "hint 2002 +3"},
    {"透明_ex_04_wood", "hasami", "ex_04_wood_itm", ""},
    {"透明_ex_01_box_itm", "shovel", "ex_01_box_itm", "if itm_shovel and proc_Ex_4入力成功 { hint 2004 +3 }"},
    {"透明_ex_06_box_itm", "cigarset", "ex_06_box_itm", "if itm_cigarset and itm_blue { hint 2006 +3 }"},
    {"透明_ex_08_box_itm", "hexbar", "ex_08_box_itm", kRadioParts},
    {"透明_ex_07_box_itm", "money", "ex_07_box_itm", kRadioParts},
};

// Each zone passed to gameOverStep() is listed here, so a new death with its own zone needs an
// entry. The number is not always the area: _2 belongs to area 3 and _3 to area 4.
static const char* const kGameOverZones[] = {
    "透明_ゲームオーバー_1",  "透明_ゲームオーバー_2",  "透明_ゲームオーバー_3",
    "透明_ゲームオーバー_51", "透明_ゲームオーバー_52", "透明_ゲームオーバー_61",
    "透明_ゲームオーバー_7",  "透明_ゲームオーバー_81", "透明_ゲームオーバー_83",
};

std::span<const Move> moves() { return kMoves; }
std::span<const CloseUp> closeUps() { return kCloseUps; }
// The closing conditions also test the key of the item just taken, so they count on that key being
// set before they run. Whichever radio part comes last finds all three keys and moves the hint on;
// the earlier ones do nothing.
std::span<const PickUp> pickUps() { return kPickUps; }
std::span<const char* const> gameOverZones() { return kGameOverZones; }

}  // namespace st1tables

/*
 * Rebuilds stage 2 after a load from the keys written during play. A rule repeats the lasting
 * result of the steps that wrote its key, without their frames, sounds and waits, so a change to
 * those steps in the encounter, place, lock or use tables has to be made here too. The restart
 * rows then choose the view from the keys that a fatal end leaves behind. tables() hands both
 * lists to the frame.
 */
#include "stages/st2/st2.h"

namespace st2tables {

// In the order of the game: an item is added by its key's rule before the rule of its use
// removes it again, so the box ends up holding what is held in play.
static const escape::ReplayRule kReplay[] = {
    {"proc50_1入力成功", "off 透明_lock_input_20; -ex_01_box_cl; +ex_01_box_itm; on 透明_ex_01_box_itm"},
    {"itm_gun_1", "add gun_1; off 透明_ex_01_box_itm; -ex_01_box_itm; hint 3002"},
    {"proc51_1入力成功",
     "remove gun_1; off 透明_ex_02_ゾンビ; +ex_02_obj; on 移動_ex_02_go; on 移動_ex_02_左; hint 3003 +3"},
    {"proc52_1入力成功", "off 透明_lock_input_21; -ex_02_room_box_cl; +ex_02_room_box_itm; on 透明_ex_02_room_box_itm"},
    {"itm_gun_2", "add gun_2; off 透明_ex_02_room_box_itm; -ex_02_room_box_itm; hint 3004 +3"},
    {"proc53_1入力成功",
     "remove gun_2; off 透明_ex_02_room_box2_up; off 透明_ex_02_room_box2; -ex_02_room_box2_cl; "
     "+ex_02_room_box2_itm; on 透明_ex_02_room_box2_itm; -ex_02_room_cl"},
    {"itm_hammer_1", "add hammer_1; off 透明_ex_02_room_box2_itm; -ex_02_room_box2_itm; hint 3005"},
    {"proc54_1入力成功",
     "remove hammer_1; off 透明_ex_03_ゾンビ; +ex_03_obj_01; on 移動_ex_03_go; on 移動_ex_03_左; hint 3006 +3"},
    {"itm_lighter", "add lighter; off 透明_ex_03_ライター; +ex_03_obj_02"},
    {"proc70_1入力成功", "off 透明_ex_01_room_candle; -ex_01_room_candle_cl; +ex_01_room_candle_obj"},
    {"proc55_1入力成功", "off 透明_lock_input_22; -ex_04_box_cl; +ex_04_box_itm; on 透明_ex_04_box_itm"},
    {"itm_gun_3", "add gun_3; off 透明_ex_04_box_itm; -ex_04_box_itm; hint 3007"},
    {"proc56_1入力成功", "remove gun_3; off 透明_ex_03a_ゾンビ; +ex_03_a_obj; hint 3008 +3"},
    {"proc57_1入力成功", "off 透明_lock_input_23; -ex_03_a_box_cl; +ex_03_a_box_itm; on 透明_ex_03_a_box_itm"},
    {"itm_hammer_2", "add hammer_2; off 透明_ex_03_a_box_itm; -ex_03_a_box_itm; hint 3009"},
    {"proc58_1入力成功",
     "remove hammer_2; off 透明_ex_05_ゾンビ; +ex_05_obj; on 移動_ex_05_go; on 移動_ex_05_左; hint 3010 +3"},
    {"proc59_1入力成功", "off 透明_ex_05_a_box_open; -ex_05_a_box_cl; +ex_05_a_box_itm; on 透明_ex_05_a_box_itm"},
    {"itm_gun_4", "add gun_4; off 透明_ex_05_a_box_itm; -ex_05_a_box_itm; +05_a_obj_01"},
    {"proc60_1入力成功", "off 透明_ex_06_a_box; -ex_06_a_box_cl; +ex_06_a_box_itm; on 透明_ex_06_a_box_itm"},
    {"itm_hammer_3", "add hammer_3; off 透明_ex_06_a_box_itm; -ex_06_a_box_itm; +ex_06_a_obj_01"},
    {"proc61_1入力成功", "off 透明_lock_input_24; -ex_06_a_bath_cl; +ex_06_a_bath_itm; on 透明_ex_06_a_bath_itm"},
    {"itm_bin", "add bin; off 透明_ex_06_a_bath_itm; -ex_06_a_bath_itm; hint 3011 +3"},
    {"proc62_1入力成功", "off 透明_lock_input_25; -ex_05_a_ward_cl; +ex_05_a_ward_itm; on 透明_ex_05_a_ward_itm"},
    {"itm_cloth",
     "add cloth; off 透明_ex_05_a_ward_itm; -ex_05_a_ward_itm; hint 3010 +3; if itm_bin { hint 3012 +3 }"},
    {"proc63_1入力成功", "remove hammer_3; off 透明_ex_05_a_fire; -ex_05_a_fire_cl; +05_a_obj_02"},
    {"proc64_1入力成功", "remove cloth; off 透明_ex_06_a_oil; add cloth_oil"},
    {"proc65_1入力成功", "remove gun_4; off 透明_ex_06_a_ue; off 透明_ex_06a_04; +ex_06_a_obj_02; on 透明_ex_06a_05"},
    {"proc66_1入力成功", "remove bin; remove cloth_oil; add bin_oil"},
    {"proc67_1入力成功", "remove lighter; remove bin_oil; add bin_oil_fire"},
};

// The first true key names the view of the next load; "ex4_err" is written by the traps but
// chooses nothing.
static const escape::RestartRow kRestarts[] = {
    {"ex3_err", "ex_02"},
    {"ex5_err", "ex_04"},
    {"ex7_err", "ex_06"},
};

// The bin's rule has no test for the cloth, unlike its pick-up row: the cloth's rule comes later
// and tests itm_bin, so hint 3012 is given once, whichever was taken first. The last zombie has no
// key and therefore no rule, which is why the rule of proc67_1入力成功 hands back bin_oil_fire after a
// load.
std::span<const escape::ReplayRule> replayRules() { return kReplay; }
// The order decides between keys that are true together, so a fatal end also has to write the keys
// tested before its own: the row for area ex05 names ex3_err beside ex5_err, and the next load
// shows ex_04.
std::span<const escape::RestartRow> restarts() { return kRestarts; }

}  // namespace st2tables

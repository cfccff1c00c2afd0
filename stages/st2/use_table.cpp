#include "stages/st2/st2.h"

namespace st2tables {

// A wrong or missing item does nothing here: the zone stays on.
static const escape::ItemUse kUses[] = {
    // What lay under the candle shows once it has burnt down.
    {.zone = "透明_ex_01_room_candle", .item = "z_itm_lighter", .key = "proc70_1入力成功", .alsoOff = {},
     .firstWait = 0.5,
     .then = "frames ex_01_room_candle_ani00 to ex_01_room_candle_ani11 "
             "(0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5 s); "
             "-frames ex_01_room_candle_ani00 to ex_01_room_candle_ani11; -ex_01_room_candle_cl; "
             "+ex_01_room_candle_obj; on 閉じるボタン",
     .firstSound = "progress", .keepsItem = true},
    // Closing the close-up shows box 2 again, which would bring the close button back.
    {.zone = "透明_ex_02_room_box2_up", .item = "z_itm_gun_2", .key = "proc53_1入力成功",
     .alsoOff = {"透明_ex_02_room_box2"}, .firstWait = 0.7,
     .then = "close; off 閉じるボタン; 1.5 s; +ex_02_room_box2_ani00; 1 s; sound gun; +ex_02_room_box2_ani01; 1 s; "
             "+ex_02_room_box2_ani02; 1.3 s; -ex_02_room_box2_ani02; -ex_02_room_box2_ani01; -ex_02_room_box2_ani00; "
             "-ex_02_room_box2_cl; +ex_02_room_box2_itm; 0.5 s; on 透明_ex_02_room_box2_itm; -ex_02_room_cl; "
             "on 閉じるボタン"},
    {.zone = "透明_ex_05_a_fire", .item = "z_itm_hammer_3", .key = "proc63_1入力成功", .alsoOff = {},
     .firstWait = 0.5,
     .then = "+ex_05_a_fire_ani00; 0.9 s; +ex_05_a_fire_ani01; 1.3 s; sound progress; -ex_05_a_fire_cl; "
             "-ex_05_a_fire_ani01; -ex_05_a_fire_ani00; +05_a_obj_02; 0.5 s; on 閉じるボタン"},
    // The oiled cloth has no item key: the step key stands for it in the replay.
    {.zone = "透明_ex_06_a_oil", .item = "z_itm_cloth", .key = "proc64_1入力成功", .alsoOff = {}, .firstWait = 0.5,
     .then = "+ex_06_a_oil_ani00; 0.9 s; +ex_06_a_oil_ani01; 1.3 s; -ex_06_a_oil_ani00; -ex_06_a_oil_ani01; "
             "sound get; add cloth_oil; open z_itm_cloth_oil"},
    {.zone = "透明_ex_06_a_ue", .item = "z_itm_gun_4", .key = "proc65_1入力成功", .alsoOff = {"透明_ex_06a_04"},
     .firstWait = 0.5,
     .then = "+ex_06_a_ue_ani00; 0.9 s; sound progress; +ex_06_a_ue_ani01; 0.5 s; +ex_06_a_ue_ani02; 0.5 s; "
             "+ex_06_a_ue_ani03; +ex_06_a_obj_02; 0.5 s; on 閉じるボタン; on 透明_ex_06a_05"},
};

// Each pair has a row on the zone in each item's close-up; both delete in the same order.
static const escape::Combination kCombinations[] = {
    {"透明_z_itm_cloth_oil", "z_itm_bin", "z_itm_bin", "z_itm_cloth_oil", "bin_oil", "proc66_1入力成功",
     {"透明_z_itm_cloth_oil", "透明_z_itm_bin"}},
    {"透明_z_itm_bin", "z_itm_cloth_oil", "z_itm_bin", "z_itm_cloth_oil", "bin_oil", "proc66_1入力成功",
     {"透明_z_itm_cloth_oil", "透明_z_itm_bin"}},
    {"透明_z_itm_lighter", "z_itm_bin_oil", "z_itm_lighter", "z_itm_bin_oil", "bin_oil_fire", "proc67_1入力成功",
     {"透明_z_itm_lighter", "透明_z_itm_bin_oil"}},
    {"透明_z_itm_bin_oil", "z_itm_lighter", "z_itm_lighter", "z_itm_bin_oil", "bin_oil_fire", "proc67_1入力成功",
     {"透明_z_itm_lighter", "透明_z_itm_bin_oil"}},
};

std::span<const escape::ItemUse> itemUses() { return kUses; }
std::span<const escape::Combination> combinations() { return kCombinations; }

}  // namespace st2tables

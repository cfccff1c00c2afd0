/*
 * Lists where taps lead in stage 2: arrow zones that change the view, zones that open a close-up,
 * and zones that hand over an item. tables() takes the three lists as spans, which stay valid
 * because the arrays are static. A row says what a tap does, not whether the zone can be tapped
 * yet: steps elsewhere decide that, such as the "on 移動_ex_02_go" near the end of the first
 * zombie's defeat.
 */
#include "stages/st2/st2.h"

namespace st2tables {

// The way on is opened by the zombies; "ex_07a" has no way back.
static const escape::Move kMoves[] = {
    {"移動_ex_01_go", "ex_02"},    {"移動_ex_02_back", "ex_01"}, {"移動_ex_02_go", "ex_03"},
    {"移動_ex_03_back", "ex_02"},  {"移動_ex_03_go", "ex_04"},   {"移動_ex_03_左", "ex_03a"},
    {"移動_ex_03a_back", "ex_03"}, {"移動_ex_04_back", "ex_03"}, {"移動_ex_04_go", "ex_05"},
    {"移動_ex_05_back", "ex_04"},  {"移動_ex_05_go", "ex_06"},   {"移動_ex_05_左", "ex_05a"},
    {"移動_ex_05a_back", "ex_05"}, {"移動_ex_06_back", "ex_05"}, {"移動_ex_06_go", "ex_07"},
    {"移動_ex_06_右", "ex_06a"},   {"移動_ex_06a_back", "ex_06"}, {"移動_ex_07_back", "ex_06"},
    {"移動_ex_07_左", "ex_07a"},
};

// Two of the arrows open close-ups rather than places.
static const escape::CloseUp kCloseUps[] = {
    {"移動_ex_01_左", "up_ex_01_room"},
    {"透明_ex_01_room", "up_ex_01_room_candle"},
    {"透明_ex_01_1", "up_ex_01_box"},
    {"移動_ex_02_左", "up_ex_02_room"},
    {"透明_ex_02_room_1", "up_ex_02_room_box2"},
    {"透明_ex_02_room_2", "up_ex_02_room_box"},
    {"透明_ex_02_room_box2", "up_ex_02_room_box2_up"},
    {"透明_ex_02_box", "up_ex_02_box_up"},
    {"透明_ex_04_1", "up_ex_04_tree"},
    {"透明_ex_04_2", "up_ex_04_box"},
    {"透明_ex_05a_box", "up_ex_05_a_box"},
    {"透明_ex_05a_fire", "up_ex_05_a_fire"},
    {"透明_ex_05a_ward", "up_ex_05_a_ward"},
    {"透明_ex_06a_01", "up_ex_06_a_box"},
    {"透明_ex_06a_02", "up_ex_06_a_bath"},
    {"透明_ex_06a_03", "up_ex_06_a_oil"},
    {"透明_ex_06a_04", "up_ex_06_a_ue"},
    {"透明_ex_06a_05", "up_ex_06_a_tage"},
};

// The lighter is taken through the spot its zombie guards (encounter_table.cpp).
static const escape::PickUp kPickUps[] = {
    {"透明_ex_01_box_itm", "gun_1", "ex_01_box_itm", "hint 3002"},
    {"透明_ex_02_room_box_itm", "gun_2", "ex_02_room_box_itm", "hint 3004 +3"},
    {"透明_ex_02_room_box2_itm", "hammer_1", "ex_02_room_box2_itm", "hint 3005"},
    {"透明_ex_04_box_itm", "gun_3", "ex_04_box_itm", "hint 3007"},
    {"透明_ex_03_a_box_itm", "hammer_2", "ex_03_a_box_itm", "hint 3009"},
    {"透明_ex_05_a_box_itm", "gun_4", "ex_05_a_box_itm", "", "+05_a_obj_01"},
    {"透明_ex_06_a_box_itm", "hammer_3", "ex_06_a_box_itm", "", "+ex_06_a_obj_01"},
    {"透明_ex_06_a_bath_itm", "bin", "ex_06_a_bath_itm", "hint 3011 +3; if itm_cloth { hint 3012 +3 }"},
    {"透明_ex_05_a_ward_itm", "cloth", "ex_05_a_ward_itm", "hint 3010 +3; if itm_bin { hint 3012 +3 }"},
};

std::span<const escape::Move> moves() { return kMoves; }
std::span<const escape::CloseUp> closeUps() { return kCloseUps; }
// The bin and the cloth test each other's key, so hint 3012 comes with whichever is taken second.
// Bin first: itm_cloth is not set, so hint 3011 comes alone; the cloth then finds itm_bin set and
// gives 3010 and 3012.
std::span<const escape::PickUp> pickUps() { return kPickUps; }

}  // namespace st2tables

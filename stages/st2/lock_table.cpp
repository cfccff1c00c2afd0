#include "stages/st2/st2.h"

namespace st2tables {

namespace {

// Faces numbered lowest to highest, in that order round and round.
escape::dial::Faces faces(int lowest, int highest) {
    escape::dial::Faces f;
    f.lowest = lowest;
    f.highest = highest;
    return f;
}

}  // namespace

static const escape::DialLock kDials[] = {
    {"20", 6, faces(1, 3),
     {"input_20_1_2", "input_20_2_1", "input_20_3_3", "input_20_4_1", "input_20_5_3", "input_20_6_2"},
     "proc50_1入力成功", {{"ex_01_box_cl"}, {"ex_01_box_itm"}, "透明_ex_01_box_itm"}},
    {"22", 6, faces(1, 6),
     {"input_22_1_5", "input_22_2_2", "input_22_3_1", "input_22_4_3", "input_22_5_4", "input_22_6_6"},
     "proc55_1入力成功", {{"ex_04_box_cl"}, {"ex_04_box_itm"}, "透明_ex_04_box_itm"}},
    {"24", 5, faces(0, 9), {"input_24_1_3", "input_24_2_7", "input_24_3_7", "input_24_4_4", "input_24_5_6"},
     "proc61_1入力成功", {{"ex_06_a_bath_cl"}, {"ex_06_a_bath_itm"}, "透明_ex_06_a_bath_itm"}},
    {"25", 4, faces(0, 9), {"input_25_1_8", "input_25_2_9", "input_25_3_7", "input_25_4_7"}, "proc62_1入力成功",
     {{"ex_05_a_ward_cl"}, {"ex_05_a_ward_itm"}, "透明_ex_05_a_ward_itm"}},
};

// A press takes its number when its flash ends, so presses made meanwhile count too, and two
// presses overlapping in one flash may take the same number: only the first of them checks.
// Lock 21's buttons have more zones that press them; they stay on while the button's flash shows.
static const escape::SequenceLock kSequences[] = {
    {.no = "21", .buttons = 6, .answer = {1, 5, 4, 2, 3, 6}, .key = "proc52_1入力成功",
     .opening = {{"ex_02_room_box_cl"}, {"ex_02_room_box_itm"}, "透明_ex_02_room_box_itm"},
     .counter = escape::stageField(&st2::lock_21_入力テキスト0), .record = escape::stageField(&st2::lock_21_配列),
     .flash = 0.1,
     .extraZones = {{"透明_input_21_1_2", "透明_input_21_1_3", "透明_input_21_1_4"},
                    {"透明_input_21_2_1", "透明_input_21_2_2"},
                    {"透明_input_21_3_1", "透明_input_21_3_2"},
                    {"透明_input_21_4_1", "透明_input_21_4_2"},
                    {"透明_input_21_5_1", "透明_input_21_5_2"},
                    {"透明_input_21_6_1", "透明_input_21_6_2", "透明_input_21_6_3"}}},
    {.no = "23", .buttons = 2, .answer = {1, 2, 1, 2, 1, 2, 2}, .key = "proc57_1入力成功",
     .opening = {{"ex_03_a_box_cl"}, {"ex_03_a_box_itm"}, "透明_ex_03_a_box_itm"},
     .counter = escape::stageField(&st2::lock_23_入力テキスト0), .record = escape::stageField(&st2::lock_23_配列),
     .flash = 0.2},
};

std::span<const escape::DialLock> dialLocks() { return kDials; }
std::span<const escape::SequenceLock> sequenceLocks() { return kSequences; }

}  // namespace st2tables

#include "stages/st0/tables.h"

#include <cstdio>

namespace st0tables {

static const DialLock kDials[] = {
    {1, 3, 1, 5, true, false, {"input_01_1_04", "input_01_2_02", "input_01_3_03"}, "proc_1入力成功",
     {"04_left_shita_cl01"}, "04_left_shita_itm01", "透明_04_left_shita_itm01"},
    {2, 3, 1, 6, false, false, {"input_02_1_04", "input_02_2_02", "input_02_3_05"}, "proc_2入力成功",
     {"04_left_shita_cl02"}, "04_left_shita_itm02", "透明_04_left_shita_itm02"},
    {3, 4, 1, 7, false, false, {"input_03_1_05", "input_03_2_04", "input_03_3_06", "input_03_4_03"}, "proc_3入力成功",
     {"01_left_right_cl01"}, "01_left_right_itm01", "透明_01_left_right_itm01"},
    {4, 3, 1, 5, false, false, {"input_04_1_05", "input_04_2_04", "input_04_3_03"}, "proc_4入力成功",
     {"01_right_shita_left_cl"}, "01_right_shita_left_itm", "透明_01_right_shita_left_itm"},
    {5, 3, 0, 9, false, false, {"input_05_1_08", "input_05_2_05", "input_05_3_03"}, "proc_5入力成功",
     {"01_left_left_cl01"}, "01_left_left_itm01", "透明_01_left_left_itm01"},
    {6, 3, 1, 6, false, false, {"input_06_1_04", "input_06_2_06", "input_06_3_02"}, "proc_6_2入力成功",
     {"01_left_left_cl02", "01_left_left_cl03"}, "01_left_left_itm02", "透明_01_left_left_itm02"},
    {7, 3, 1, 5, false, false, {"input_07_1_03", "input_07_2_02", "input_07_3_04"}, "proc_7入力成功",
     {"04_left_shita_cl03"}, "04_left_shita_cl04", "透明_04_left_shita_itm03", /*hint=*/true},
    {8, 3, 1, 7, false, false, {"input_08_1_07", "input_08_2_03", "input_08_3_07"}, "proc_8入力成功",
     {"01_right_shita_right_cl"}, "01_right_shita_right_itm", "透明_01_right_shita_right_itm"},
    {9, 3, 1, 6, false, false, {"input_09_1_04", "input_09_2_06", "input_09_3_05"}, "proc_9入力成功",
     {"03_left_box01_cl01", "03_left_box01_cl02"}, "03_left_box01_itm", "透明_03_left_box01_itm"},
    {11, 5, 1, 3, false, false,
     {"input_11_1_03", "input_11_2_02", "input_11_3_01", "input_11_4_02", "input_11_5_01"}, "proc_11入力成功",
     {"02_left_left_cl"}, "02_left_left_itm", "透明_02_left_left_itm"},
    {12, 3, 1, 3, false, false, {"input_12_1_03", "input_12_2_03", "input_12_3_02"}, "proc_12入力成功",
     {"03_right_shita_cl01", "03_right_shita_cl02"}, "03_right_shita_itm", "透明_03_right_shita_itm"},
    {14, 4, 1, 5, false, false, {"input_14_1_02", "input_14_2_03", "input_14_3_05", "input_14_4_04"}, "proc_14入力成功",
     {"05_left_left_cl"}, "05_left_left_itm", "透明_05_left_left_itm"},
    {15, 4, 1, 3, false, true, {"input_15_01_03", "input_15_02_02", "input_15_03_02", "input_15_04_03"},
     "proc_15入力成功", {"05_right_left_cl"}, "05_right_left_itm", "透明_05_right_left_itm"},
    {16, 3, 1, 4, false, false, {"input_16_1_01", "input_16_2_02", "input_16_3_04"}, "proc_16入力成功",
     {"01_left_right_cl02"}, "01_left_right_itm02", "透明_01_left_right_itm02"},
    {19, 3, 1, 4, false, true, {"input_19_01_04", "input_19_02_03", "input_19_03_02"}, "proc_19入力成功",
     {"05_temae_cl01", "05_temae_cl02"}, "05_temae_itm", "透明_05_temae_itm"},
    {20, 3, 0, 9, false, true, {"input_20_01_05", "input_20_02_03", "input_20_03_09"}, "proc_20入力成功",
     {"01_temae_cl01", "01_temae_cl02"}, "01_temae_itm", "透明_01_temae_itm"},
};

static const SequenceLock kSequences[] = {
    {10, 4, {2, 2, 2, 4, 3, 1, 1}, /*openerResets=*/false, "proc_10入力成功", "03_left_box02_cl", "03_left_box02_itm",
     "透明_03_left_box02_itm"},
    {13, 7, {7, 1, 4, 2}, true, "proc_13入力成功", "05_right_right_cl", "05_right_right_itm", "透明_05_right_right_itm"},
    {17, 4, {4, 2, 1, 3}, true, "proc_17入力成功", "01_left_left_cl04", "01_left_left_itm03", "透明_01_left_left_itm03"},
    {18, 2, {1, 2, 1, 2, 2, 2, 1}, true, "proc_18入力成功", "01_left_right_cl03", "", "透明_01_left_right_itm03",
     /*hint=*/true},
};

std::span<const DialLock> dialLocks() { return kDials; }
std::span<const SequenceLock> sequenceLocks() { return kSequences; }

std::string two(int n) {
    char b[12];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}
std::string lockView(int no) { return "input_" + two(no); }
std::string lockOpener(int no) { return "透明_input_" + two(no); }
std::string dialZone(int no, int dial) { return "透明_input_" + two(no) + "_" + std::to_string(dial); }
std::string dialPicture(const DialLock& l, int dial, int face) {
    return "input_" + two(l.no) + "_" + (l.twoDigitDials ? two(dial) : std::to_string(dial)) + "_" + two(face);
}
std::string confirmButton(int no) { return "透明_btn_input_" + two(no); }
std::string sequenceButton(int no, int k) { return "透明_input_" + two(no) + "_" + std::to_string(k); }
std::string pressFlash(int no, int k) { return "半透明_input_" + two(no) + "_" + std::to_string(k); }
std::string errorFlash(int no) { return "透明_err_red_" + two(no); }

}  // namespace st0tables

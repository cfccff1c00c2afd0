/*
 * Describes the six locks as rows, two with dials and four with button sequences. dial() and
 * sequence() fill in the settings that locks of one kind share, so a row gives just what differs.
 * Each row names a success key and the opening that goes with it. The replay rule of the same key
 * repeats that opening after a load, so the two have to be changed together.
 */
#include "stages/st1/st1.h"
#include "stages/st1/tables.h"

namespace st1tables {
namespace {

using escape::DialLock;
using escape::PressRecord;
using escape::SequenceLock;
using escape::stageField;

// A dial lock closes its close-up 1.5 s after a right answer.
DialLock dial(const char* no, int dials, escape::dial::Faces faces, std::vector<const char*> answer, const char* key,
              escape::Opening opening) {
    // answer needs one entry per dial, in dial order, within the range of faces: lock 15 has three
    // dials with faces 0 to 5, and its entries end in 5, 1 and 2.
    return {.no = no, .dials = dials, .faces = faces, .answer = std::move(answer), .key = key,
            .opening = std::move(opening), .waits = {1.5, 1.3, 0.5}};
}

// A press takes its number at its tap; a right answer switches every button off, and the press
// that started the check switches its own button on again.
SequenceLock sequence(const char* no, int buttons, std::vector<int> answer, double flash, const char* key,
                      escape::Opening opening, int st1::*counter, PressRecord st1::*record) {
    // The row is const and shared, so the count and the record of presses live in the st1 object,
    // reached through member pointers; each lock needs its own pair. Answers number the buttons
    // from 1 and may repeat them: lock 16 takes six presses on four buttons.
    return {.no = no, .buttons = buttons, .answer = std::move(answer), .key = key, .opening = std::move(opening),
            .counter = stageField(counter), .record = stageField(record), .flash = flash, .errorFlash = 0.1,
            .openerResets = true, .pressNumber = escape::PressNumber::atTap, .buttonsOffOnRight = true,
            .lastButtonBack = true};
}

}  // namespace

static const DialLock kDials[] = {
    dial("15", 3, {.lowest = 0, .highest = 5, .backward = false, .scanFrom = std::nullopt},
         {"input_15_1_5", "input_15_2_1", "input_15_3_2"}, "proc_Ex_1入力成功",
         {{"ex_02_house_box_cl"}, {"ex_02_house_box_itm_01", "ex_02_house_box_itm_02"}, "透明_02_house_box_itm_01"}),
    dial("19", 4, {.lowest = 1, .highest = 4, .backward = false, .scanFrom = std::nullopt},
         {"input_19_1_2", "input_19_2_3", "input_19_3_1", "input_19_4_4"}, "proc_Ex_16入力成功",
         {{"ex_08_box_cl"}, {"ex_08_box_itm"}, "透明_ex_08_box_itm"}),
};

static const SequenceLock kSequences[] = {
    sequence("16", 4, {2, 3, 1, 4, 2, 4}, 0.05, "proc_Ex_3入力成功", {{"ex_01_box_cl"}, {"ex_01_box_itm"}, "透明_ex_01_box_itm"},
             &st1::lock_16_入力テキスト0, &st1::lock_16_配列),
    sequence("17", 2, {1, 2, 1, 1, 1, 2}, 0.1, "proc_Ex_10入力成功", {{"ex_06_wall_fuse_cl"}, {}, "透明_ex_06_wall_fuse"},
             &st1::lock_17_入力テキスト0, &st1::lock_17_配列),
    sequence("18", 6, {1, 5, 6, 3, 2, 4}, 0.05, "proc_Ex_11入力成功", {{"ex_06_box_cl"}, {"ex_06_box_itm"}, "透明_ex_06_box_itm"},
             &st1::lock_18_入力テキスト0, &st1::lock_18_配列),
    sequence("20", 5, {2, 5, 1, 4, 3}, 0.1, "proc_Ex_17入力成功", {{"ex_07_box_cl"}, {"ex_07_box_itm"}, "透明_ex_07_box_itm"},
             &st1::lock_20_入力テキスト0, &st1::lock_20_配列),
};

std::span<const DialLock> dialLocks() { return kDials; }
std::span<const SequenceLock> sequenceLocks() { return kSequences; }

}  // namespace st1tables

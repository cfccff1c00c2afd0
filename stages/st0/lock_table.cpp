/*
 * Describes the stage's twenty locks as rows: sixteen dial locks and four button sequences,
 * sharing one numbering in which 10, 13, 17 and 18 are the sequences. Two helpers fill in what the
 * rows have in common, so a row states just what is its own, such as answer, key, lids and zone. A
 * dial answer is a set of face pictures that must be visible, while a sequence answer is compared
 * with presses recorded in the stage.
 */
#include "stages/st0/st0.h"
#include "stages/st0/tables.h"

namespace st0tables {
namespace {

using escape::DialLock;
using escape::kInputNames;
using escape::kInputNamesTwoDigitDials;
using escape::LockNames;
using escape::SequenceLock;
using escape::stageField;

// Stage 0's locks open one lid set, show one picture and switch its zone on; the waits are the
// frame's. A press takes its number at its tap, a right answer switches every button off, and
// the press that started the check leaves its button off.
DialLock dial(const char* no, int dials, escape::dial::Faces faces, const LockNames& names,
              std::vector<const char*> answer, std::vector<const char*> lids, const char* picture, const char* zone,
              const char* key, const char* after = "") {
    // The row keeps a pointer to names, so the object passed must live as long as the table and
    // must not be a temporary.
    return {.no = no, .dials = dials, .faces = faces, .answer = std::move(answer), .key = key,
            .opening = {std::move(lids), {picture}, zone}, .names = &names, .after = after};
}

SequenceLock sequence(const char* no, int buttons, std::vector<int> answer, const char* key,
                      std::vector<const char*> lids, std::vector<const char*> pictures, const char* zone,
                      int escape::EscapeStage::*counter, escape::PressRecord escape::EscapeStage::*record,
                      bool openerResets, const char* after = "") {
    // The counter and record are pointers to members: the row says which field of a stage to use,
    // and the table can be built before a stage object exists. Two locks must not share a field,
    // or the presses of one would count for the other.
    return {.no = no, .buttons = buttons, .answer = std::move(answer), .key = key,
            .opening = {std::move(lids), std::move(pictures), zone}, .counter = counter, .record = record,
            .openerResets = openerResets, .pressNumber = escape::PressNumber::atTap, .buttonsOffOnRight = true,
            .lastButtonBack = false, .names = &kInputNames, .after = after};
}

}  // namespace

// An answer lists one face picture per dial, named by lock, dial and face: input_01_1_04 is lock
// 01, dial 1, face 4, so lock 01 opens on 4, 2, 3. The first two face numbers are the lowest and
// highest face, here 1 and 5; an answer outside them could never be shown. Locks 15, 19 and 20
// write the dial with two digits and so take the other name set. Keys do not always follow the
// lock number: lock 06 stores proc_6_2入力成功.
static const DialLock kDials[] = {
    dial("01", 3, {1, 5, true, {}}, kInputNames, {"input_01_1_04", "input_01_2_02", "input_01_3_03"},
         {"04_left_shita_cl01"}, "04_left_shita_itm01", "透明_04_left_shita_itm01", "proc_1入力成功"),
    dial("02", 3, {1, 6, false, {}}, kInputNames, {"input_02_1_04", "input_02_2_02", "input_02_3_05"},
         {"04_left_shita_cl02"}, "04_left_shita_itm02", "透明_04_left_shita_itm02", "proc_2入力成功"),
    dial("03", 4, {1, 7, false, {}}, kInputNames, {"input_03_1_05", "input_03_2_04", "input_03_3_06", "input_03_4_03"},
         {"01_left_right_cl01"}, "01_left_right_itm01", "透明_01_left_right_itm01", "proc_3入力成功"),
    dial("04", 3, {1, 5, false, {}}, kInputNames, {"input_04_1_05", "input_04_2_04", "input_04_3_03"},
         {"01_right_shita_left_cl"}, "01_right_shita_left_itm", "透明_01_right_shita_left_itm", "proc_4入力成功"),
    dial("05", 3, {0, 9, false, {}}, kInputNames, {"input_05_1_08", "input_05_2_05", "input_05_3_03"},
         {"01_left_left_cl01"}, "01_left_left_itm01", "透明_01_left_left_itm01", "proc_5入力成功"),
    dial("06", 3, {1, 6, false, {}}, kInputNames, {"input_06_1_04", "input_06_2_06", "input_06_3_02"},
         {"01_left_left_cl02", "01_left_left_cl03"}, "01_left_left_itm02", "透明_01_left_left_itm02", "proc_6_2入力成功"),
    dial("07", 3, {1, 5, false, {}}, kInputNames, {"input_07_1_03", "input_07_2_02", "input_07_3_04"},
         {"04_left_shita_cl03"}, "04_left_shita_cl04", "透明_04_left_shita_itm03", "proc_7入力成功", "hint"),
    dial("08", 3, {1, 7, false, {}}, kInputNames, {"input_08_1_07", "input_08_2_03", "input_08_3_07"},
         {"01_right_shita_right_cl"}, "01_right_shita_right_itm", "透明_01_right_shita_right_itm", "proc_8入力成功"),
    dial("09", 3, {1, 6, false, {}}, kInputNames, {"input_09_1_04", "input_09_2_06", "input_09_3_05"},
         {"03_left_box01_cl01", "03_left_box01_cl02"}, "03_left_box01_itm", "透明_03_left_box01_itm", "proc_9入力成功"),
    dial("11", 5, {1, 3, false, {}}, kInputNames, {"input_11_1_03", "input_11_2_02", "input_11_3_01", "input_11_4_02", "input_11_5_01"},
         {"02_left_left_cl"}, "02_left_left_itm", "透明_02_left_left_itm", "proc_11入力成功"),
    dial("12", 3, {1, 3, false, {}}, kInputNames, {"input_12_1_03", "input_12_2_03", "input_12_3_02"},
         {"03_right_shita_cl01", "03_right_shita_cl02"}, "03_right_shita_itm", "透明_03_right_shita_itm", "proc_12入力成功"),
    dial("14", 4, {1, 5, false, {}}, kInputNames, {"input_14_1_02", "input_14_2_03", "input_14_3_05", "input_14_4_04"},
         {"05_left_left_cl"}, "05_left_left_itm", "透明_05_left_left_itm", "proc_14入力成功"),
    dial("15", 4, {1, 3, false, {}}, kInputNamesTwoDigitDials, {"input_15_01_03", "input_15_02_02", "input_15_03_02", "input_15_04_03"},
         {"05_right_left_cl"}, "05_right_left_itm", "透明_05_right_left_itm", "proc_15入力成功"),
    dial("16", 3, {1, 4, false, {}}, kInputNames, {"input_16_1_01", "input_16_2_02", "input_16_3_04"},
         {"01_left_right_cl02"}, "01_left_right_itm02", "透明_01_left_right_itm02", "proc_16入力成功"),
    dial("19", 3, {1, 4, false, {}}, kInputNamesTwoDigitDials, {"input_19_01_04", "input_19_02_03", "input_19_03_02"},
         {"05_temae_cl01", "05_temae_cl02"}, "05_temae_itm", "透明_05_temae_itm", "proc_19入力成功"),
    dial("20", 3, {0, 9, false, {}}, kInputNamesTwoDigitDials, {"input_20_01_05", "input_20_02_03", "input_20_03_09"},
         {"01_temae_cl01", "01_temae_cl02"}, "01_temae_itm", "透明_01_temae_itm", "proc_20入力成功"),
};

// Answers are button numbers in press order, and their length sets the press that starts the
// check: lock 13 has seven buttons but checks on the fourth press, for 7, 1, 4, 2. Lock 10 alone
// keeps its count when reopened, so after two presses and a return the next one is the third. Lock
// 18 has no picture to show; its zone opens a close-up instead of giving an item.
static const SequenceLock kSequences[] = {
    sequence("10", 4, {2, 2, 2, 4, 3, 1, 1}, "proc_10入力成功", {"03_left_box02_cl"}, {"03_left_box02_itm"}, "透明_03_left_box02_itm",
             stageField(&st0::lock_10_入力テキスト0), stageField(&st0::lock_10_配列), /*openerResets=*/false),
    sequence("13", 7, {7, 1, 4, 2}, "proc_13入力成功", {"05_right_right_cl"}, {"05_right_right_itm"}, "透明_05_right_right_itm",
             stageField(&st0::lock_13_入力テキスト0), stageField(&st0::lock_13_配列), /*openerResets=*/true),
    sequence("17", 4, {4, 2, 1, 3}, "proc_17入力成功", {"01_left_left_cl04"}, {"01_left_left_itm03"}, "透明_01_left_left_itm03",
             stageField(&st0::lock_17_入力テキスト0), stageField(&st0::lock_17_配列), /*openerResets=*/true),
    sequence("18", 2, {1, 2, 1, 2, 2, 2, 1}, "proc_18入力成功", {"01_left_right_cl03"}, {}, "透明_01_left_right_itm03",
             stageField(&st0::lock_18_入力テキスト0), stageField(&st0::lock_18_配列), /*openerResets=*/true, "hint"),
};

// The rows hold vectors, so both tables are filled at program start. A static initialiser in
// another file must not call these, as it may run before the rows exist.
std::span<const DialLock> dialLocks() { return kDials; }
std::span<const SequenceLock> sequenceLocks() { return kSequences; }

}  // namespace st0tables

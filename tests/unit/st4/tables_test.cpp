/*
 * Checks the stage 4 tables against literal lists, with no scene loaded and no stage running. The
 * first test fixes the full set of zone and button names and whether each waits, and the dial test
 * fixes face order and the names built from a lock's row. The valve keeps its step text outside
 * the tables, so its steps are parsed on their own and its hint ids are added by a second call. A
 * new zone, dial or hint id in the tables needs its entry here too.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "stages/escape/dial.h"
#include "stages/escape/stage.h"
#include "stages/escape/steps.h"
#include "stages/st4/st4.h"
#include "stages/st4/tables.h"
#include "tests/unit/escape/expect_bindings.h"
#include "tests/unit/escape/hint_ids.h"

namespace {

const escape::StageTables& tables() { return st4tables::tables(); }

// Every zone and button of the stage, each bound once, with whether its handler waits.
TEST(St4Tables, BindsEveryZoneOnceWithItsKind) {
    // Keyed by name, so a name listed twice collapses into one entry and the count below falls
    // short: 29 dials, 60 plain and 15 waiting names make 104.
    std::map<std::string, bool> expected;
    // Dial zones are numbered from 1, so a prefix with n = 3 gives the names ending in 1, 2 and 3,
    // none of them waiting.
    auto dials = [&](const char* zone, int n) {
        for (int d = 1; d <= n; ++d) expected[std::string(zone) + std::to_string(d)] = false;
    };
    dials("透明_lock_08_", 6);
    dials("透明_lock_09_", 3);
    // These sixteen belong to lock 11, whose dial zones carry "o" instead of the number.
    dials("透明_lock_o_", 16);
    dials("透明_lock_12_", 4);
    const char* const plain[] = {
        "移動_bg_13_右", "移動_bg_14_左", "移動_bg_14_右", "移動_bg_15_左", "移動_bg_15_右", "移動_bg_15_奥",
        "移動_bg_16_back", "移動_bg_17_左", "移動_bg_17_右", "移動_bg_18_左", "透明_lock_11", "透明_lock_09",
        "透明_lock_08", "透明_lock_12", "透明_lock_10_1", "透明_lock_10_2", "透明_lock_10", "透明_13_center",
        "透明_13_cen_ドアアップ", "透明_14_door", "透明_15_door", "透明_15_door_up", "透明_16_door", "透明_17_center",
        "透明_17_cen_ドラム", "透明_17_cen_door", "透明_16_room", "透明_14_room", "透明_15_room", "透明_13_room",
        "透明_17_room", "透明_18_gate", "透明_16_cen_ショーケース", "透明_16_cen_洗面台", "透明_16_cen_デスク",
        "透明_16_cen_ポスター", "透明_16_cen_デスク_up", "透明_14_cen_デスク", "透明_14_cen_棚", "透明_14_cen_ゴミ箱",
        "透明_14_cen_パイプ", "透明_15_room_memo", "透明_15_room_car", "透明_15_room_wall", "透明_13_room_棚橋",
        "透明_13_room_シンク", "透明_13_room_ポット", "透明_13_room_ヒント", "透明_15_room_car_入る", "透明_17_room_右",
        "透明_17_room_左", "透明_14_room_dai_itm", "透明_16_room_box_itm", "透明_15_room_memo_itm",
        "透明_13_room_box_item", "透明_17_room_lef_item", "透明_15_dai_up_neji_no1", "透明_15_dai_up_neji_yes1",
        "btn_ed", "HELPTESTボタン",
    };
    const char* const waiting[] = {
        "btn_input_08", "btn_input_09", "btn_input_11", "btn_input_12", "透明_13_room_box_open",
        "透明_17_room_lef_open", "透明_16_トランプ合わせる", "透明_16_ガラスを切る", "透明_15_南京錠_開ける",
        "透明_15_room_car_割る", "透明_15_バールで開ける", "透明_15_バールで開ける_up", "透明_15_car_cord_火花",
        "透明_gate88", "透明_オールクリアー",
    };
    for (const char* n : plain) expected[n] = false;
    for (const char* n : waiting) expected[n] = true;
    ASSERT_EQ(expected.size(), 104u);

    frametest::expectBindings(tables(), expected);
}

TEST(St4Tables, TheValveStepsRead) { EXPECT_EQ(escape::parse(st4tables::valve().right).error, ""); }

// Lock 09's dials run 1 to 9 and then 0; the others run from their first face to their last.
TEST(St4Tables, DialFacesFollowInTheirOrder) {
    struct Case {
        const char* no;
        int face, next;
    };
    // Lock 09 goes 9, 0, 1, so its 0 comes after the 9; locks 08 and 11 wrap from 8 and 6 back to
    // 1; lock 12 shows a plain step in the middle.
    const Case cases[] = {{"09", 9, 0}, {"09", 0, 1}, {"09", 1, 2}, {"08", 8, 1}, {"11", 6, 1}, {"12", 3, 4}};
    for (const Case& c : cases) {
        const escape::DialLock* lock = nullptr;
        for (const auto& l : tables().dialLocks)
            if (std::string(l.no) == c.no) lock = &l;
        // An unknown lock number ends the test here, before the pointer is used.
        ASSERT_NE(lock, nullptr) << c.no;
        EXPECT_EQ(escape::dial::successor(lock->faces, c.face), c.next) << c.no << " " << c.face;
    }
    // The checks from here on pick locks by position, 1 for lock 09 and 2 for lock 11, so
    // reordering the rows breaks them.
    const auto& l09 = tables().dialLocks[1];
    EXPECT_EQ(escape::dial::scanOrder(l09.faces), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(escape::dialZone(tables().dialLocks[2], 16), "透明_lock_o_16");
    EXPECT_EQ(escape::dialFace(tables().dialLocks[2], 16, 6), "lock_o_16_6");
    EXPECT_EQ(escape::confirmButton(tables().dialLocks[2]), "btn_input_11");
    EXPECT_EQ(escape::lockView(tables().dialLocks[2]), "lock_11");
}

// The hint ids the stage sets, each with whether it offers the third level, and each with its
// three levels in the server's hint document.
TEST(St4Tables, HintIdsAndTheirThirdLevel) {
    std::map<std::string, bool> ids = frametest::hintIds(tables());
    frametest::collectHintIds(st4tables::valve().right, ids);
    const std::map<std::string, bool> expected = {{"5001", false}, {"5002", false}, {"5003", true}, {"5004", false},
                                                  {"5005", false}, {"5006", true},  {"5007", true}};
    // Whole maps are compared, so an extra id fails just as a missing one or a changed flag does.
    EXPECT_EQ(ids, expected);
    frametest::expectHintLevels(expected);
}

}  // namespace

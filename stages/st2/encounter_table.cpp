#include "stages/st2/st2.h"

namespace st2tables {

namespace {

// Restart keys written by each fatal end; keys not named are left as they are. A death at the
// lighter of ex_03 writes those of ex_02 and so restarts in the first room.
const escape::RestartArea kAreas[] = {
    {"ex02", {"ex3_err", "ex4_err", "ex5_err"}, "", true},
    {"ex03", {"ex4_err", "ex5_err"}, "ex3_err", true},
    {"ex05", {"ex3_err", "ex4_err"}, "ex5_err", true},
    {"ex07", {"ex3_err", "ex4_err", "ex5_err"}, "ex7_err", true},
};

std::string gameOver(const char* zone, const char* area) {
    return std::string("gameover ") + zone + "; " + escape::restartSteps(kAreas, area);
}

struct Encounter {
    const char* zone;
    std::string steps;
};

// A zombie's right item defeats it and opens the way; anything else, or nothing, is fatal. A
// fatal end switches its game-over zone on and writes the restart keys that choose where the
// next load starts. A guarded spot is safe only once its zombie is down.
const Encounter kSteps[] = {
    {"透明_ex_02_ゾンビ",
     "if item z_itm_gun_1 {"
     "  remove gun_1; off 透明_ex_02_ゾンビ; open up_ex_02_z; off 閉じるボタン; set proc51_1入力成功; 1 s;"
     "  +02_z_ani00; 1 s; sound gun; +02_z_ani01; 1 s; +02_z_ani02; 1 s;"
     "  close; +ex_02_obj; on 移動_ex_02_go; on 移動_ex_02_左; hint 3003 +3"
     "} else {"
     "  open up_ex_02_z; off 閉じるボタン; off 透明_ex_02_ゾンビ; 1.2 s;"
     "  frames 02_z_er_ani00 to 02_z_er_ani02 (0.5, 0.5, 0.5 s);"
     "  " + gameOver("透明_ゲームオーバー_1", "ex02") +
     "}"},
    {"透明_ex_03_ゾンビ",
     "if item z_itm_hammer_1 {"
     "  remove hammer_1; off 透明_ex_03_ゾンビ; open up_ex_03_s; off 閉じるボタン; set proc54_1入力成功; 1 s;"
     "  +ex_03_s_ani00; 1 s; +ex_03_s_ani01; sound hammer; 1 s; +ex_03_s_ani02; 1 s; +ex_03_s_ani03; 1.5 s;"
     "  close; +ex_03_obj_01; on 移動_ex_03_go; on 移動_ex_03_左; hint 3006 +3"
     "} else { if item z_itm_gun_2 {"
     "  off 透明_ex_03_ゾンビ; open up_ex_03_s; off 閉じるボタン; 1.5 s;"
     "  +ex_03_s_er_gun_ani00; sound gun_miss; 1 s;"
     "  frames ex_03_s_er_gun_ani01 to ex_03_s_er_gun_ani03 (0.5, 0.5, 0.5 s);"
     "  " + gameOver("透明_ゲームオーバー_2", "ex03") +
     "} else {"
     "  open up_ex_03_s; off 閉じるボタン; off 透明_ex_03_ゾンビ; 1.2 s;"
     "  frames ex_03_s_er_ani00 to ex_03_s_er_ani02 (0.5, 0.5, 0.5 s);"
     "  " + gameOver("透明_ゲームオーバー_2", "ex03") +
     "} }"},
    {"透明_ex_03a_ゾンビ",
     "if item z_itm_gun_3 {"
     "  remove gun_3; off 透明_ex_03a_ゾンビ; open up_ex_03_a_z; off 閉じるボタン; set proc56_1入力成功; 1 s;"
     "  +ex_03_a_z_ani00; 1 s; +ex_03_a_z_ani01; sound gun; 1 s; +ex_03_a_z_ani02; 1 s;"
     "  close; +ex_03_a_obj; hint 3008 +3"
     "} else {"
     "  open up_ex_03_a_z; off 閉じるボタン; off 透明_ex_03a_ゾンビ; 1.2 s;"
     "  frames ex_03_a_z_er_ani00 to ex_03_a_z_er_ani02 (0.5, 0.5, 0.5 s);"
     "  " + gameOver("透明_ゲームオーバー_3", "ex03") +
     "}"},
    {"透明_ex_05_ゾンビ",
     "if item z_itm_hammer_2 {"
     "  remove hammer_2; off 透明_ex_05_ゾンビ; open up_ex_05_s; off 閉じるボタン; set proc58_1入力成功; 1 s;"
     "  +ex_05_s_ani00; 1 s; +ex_05_s_ani01; sound hammer; 1 s; +ex_05_s_ani02; 1 s; +ex_05_s_ani03; 1.5 s;"
     "  close; +ex_05_obj; on 移動_ex_05_go; on 移動_ex_05_左; hint 3010 +3"
     "} else { if item z_itm_gun_3 {"
     "  open up_ex_05_s; off 閉じるボタン; off 透明_ex_05_ゾンビ; 1.5 s;"
     "  +ex_05_s_er_gun_ani00; sound gun_miss; 1 s;"
     "  frames ex_05_s_er_gun_ani01 to ex_05_s_er_gun_ani03 (0.5, 0.5, 0.5 s);"
     "  " + gameOver("透明_ゲームオーバー_5", "ex05") +
     "} else {"
     "  open up_ex_05_s; off 閉じるボタン; off 透明_ex_05_ゾンビ; 1.2 s;"
     "  frames ex_05_s_er_ani00 to ex_05_s_er_ani02 (0.5, 0.5, 0.5 s);"
     "  " + gameOver("透明_ゲームオーバー_5", "ex05") +
     "} }"},
    // Its defeat is not stored: after a reload it stands again and the burning bin is back.
    {"透明_ex_07_ゾンビ",
     "if item z_itm_bin_oil_fire {"
     "  remove bin_oil_fire; off 透明_ex_07_ゾンビ; open up_ex_07_zs; off 閉じるボタン; 1 s;"
     "  +ex_07_zs_ani00; 1 s; +ex_07_zs_ani01; 1 s; +ex_07_zs_ani02; sound bomb; 1 s;"
     "  -ex_07_zs_ani02; +ex_07_zs_ani03; 1.5 s;"
     "  close; +ex_07_obj; on 移動_ex_07_左; off 移動_ex_07_back"
     "} else { if item z_itm_hammer_3 {"
     "  open up_ex_07_zs; off 閉じるボタン; off 透明_ex_07_ゾンビ; 1.5 s;"
     "  +ex_07_zs_s_ani00; 1 s; frames ex_07_zs_s_ani01 to ex_07_zs_s_ani03 (0.5, 0.5, 0.5 s);"
     "  " + gameOver("透明_ゲームオーバー_7", "ex07") +
     "} else { if item z_itm_gun_4 {"
     "  open up_ex_07_zs; off 閉じるボタン; off 透明_ex_07_ゾンビ; 1.5 s;"
     "  +ex_07_zs_z_ani00; 1 s; frames ex_07_zs_z_ani01 to ex_07_zs_z_ani03 (0.5, 0.5, 0.5 s);"
     "  " + gameOver("透明_ゲームオーバー_7", "ex07") +
     "} else {"
     "  open up_ex_07_zs; off 閉じるボタン; off 透明_ex_07_ゾンビ; 1.2 s;"
     "  frames ex_07_zs_s_ani01 to ex_07_zs_s_ani03 (0.5, 0.5, 0.5 s);"
     "  " + gameOver("透明_ゲームオーバー_7", "ex07") +
     "} } }"},
    // The safe opening of the shelf writes no key: after a reload it has to be opened again.
    {"透明_ex_02_棚",
     "if proc51_1入力成功 {"
     "  open up_ex_02_box; +ex_02_box_cl; 0.7 s; -ex_02_box_cl; 0.2 s; on 透明_ex_02_box"
     "} else {"
     "  open up_ex_02_box; off 閉じるボタン; off 透明_ex_02_棚; 0.7 s; +02_z_er_ani00; 0.7 s;"
     "  +ex_02_box_er_ani00; 0.7 s; open up_ex_02_z; +02_z_er_ani00; off 閉じるボタン; 0.7 s;"
     "  +02_z_er_ani01; 0.5 s; +02_z_er_ani02; 0.5 s;"
     "  " + gameOver("透明_ゲームオーバー_1", "ex02") +
     "}"},
    // Dying here starts the next load in the first room, not where its zombie's traps do.
    {"透明_ex_03_ライター",
     "if proc54_1入力成功 {"
     "  gain lighter; off 透明_ex_03_ライター; +ex_03_obj_02"
     "} else {"
     "  open up_ex_03_tana; off 閉じるボタン; off 透明_ex_03_ライター; 1.5 s; +ex_03_tana_er_ani00; 0.7 s;"
     "  open up_ex_03_s; off 閉じるボタン; 0.7 s; frames ex_03_s_er_ani00 to ex_03_s_er_ani02 (0.5, 0.5, 0.5 s);"
     "  " + gameOver("透明_ゲームオーバー_2", "ex02") +
     "}"},
    {"透明_ex_03a_箱",
     "if proc56_1入力成功 {"
     "  top up_ex_03_a_box"
     "} else {"
     "  open up_ex_03_a_box; off 閉じるボタン; off 透明_ex_03a_箱; 1 s; +ex_03_a_box_er_ani00; 1 s;"
     "  open up_ex_03_a_z; off 閉じるボタン; 0.7 s; frames ex_03_a_z_er_ani00 to ex_03_a_z_er_ani02 (0.5, 0.5, 0.5 s);"
     "  " + gameOver("透明_ゲームオーバー_3", "ex03") +
     "}"},
    {"透明_ex_05_a_box_open",
     "set proc59_1入力成功; off 透明_ex_05_a_box_open; -ex_05_a_box_cl; +ex_05_a_box_itm; 0.2 s; on 透明_ex_05_a_box_itm"},
    {"透明_ex_06_a_box",
     "set proc60_1入力成功; off 透明_ex_06_a_box; -ex_06_a_box_cl; +ex_06_a_box_itm; 0.2 s; on 透明_ex_06_a_box_itm"},
    {"透明_exp_clear", "off 透明_exp_clear; 1.5 s; +ex_07_a_obj; 1.5 s; stop bgm; sound clear; screen allclear"},
};

}  // namespace

std::span<const escape::StepRow> encounters() {
    static const std::vector<escape::StepRow> rows = [] {
        std::vector<escape::StepRow> r;
        for (const Encounter& e : kSteps) r.push_back({e.zone, e.steps.c_str()});
        return r;
    }();
    return rows;
}

}  // namespace st2tables

#include "stages/st1/tables.h"

namespace st1tables {

static const GuardTrap kTraps[] = {
    {"透明_ex01_1", 1, "ex_01_pole_ani07", "up_ex_01_box", "ex_01_box_er_ani00", "up_ex_01_mib",
     {"ex_01_mib_ani00", "ex_01_mib_ani01", "ex_01_mib_ani02"}, "透明_ゲームオーバー_1"},
    {"透明_ex01_2", 1, "ex_01_pole_ani07", "up_ex_01_gate", "ex_01_gate_er_ani00", "up_ex_01_mib",
     {"ex_01_mib_ani00", "ex_01_mib_ani01", "ex_01_mib_ani02"}, "透明_ゲームオーバー_1"},
    {"透明_ex01_3", 1, "", "", "", "up_ex_01_mib", {"ex_01_mib_ani00", "ex_01_mib_ani01", "ex_01_mib_ani02"},
     "透明_ゲームオーバー_1", /*lateShot=*/true},
    {"透明_ex03_1", 3, "ex_03_obj", "up_ex_03_case", "ex_03_case_er_ani00", "up_ex_03_mib",
     {"ex_03_mib_ani00", "ex_03_mib_ani01", "ex_03_mib_ani02"}, "透明_ゲームオーバー_2"},
    {"透明_ex03_2", 3, "", "", "", "up_ex_03_mib", {"ex_03_mib_ani00", "ex_03_mib_ani01", "ex_03_mib_ani02"},
     "透明_ゲームオーバー_2"},
    {"透明_ex03_3", 3, "ex_03_obj", "up_ex_03_gate", "ex_03_gate_er_ani00", "up_ex_03_mib",
     {"ex_03_mib_ani00", "ex_03_mib_ani01", "ex_03_mib_ani02"}, "透明_ゲームオーバー_2"},
    {"透明_ex05_1", 5, "", "", "", "up_ex_05_left_mib",
     {"ex_05_left_mib_ani00", "ex_05_left_mib_ani01", "ex_05_left_mib_ani02"}, "透明_ゲームオーバー_51"},
    {"透明_ex05_2", 5, "", "", "", "up_ex_05_right_mib",
     {"ex_05_right_mib_ani00", "ex_05_right_mib_ani01", "ex_05_right_mib_ani01_2"}, "透明_ゲームオーバー_52"},
    {"透明_ex05_4", 5, "ex_05_tower_ani07", "up_ex_05_gate", "ex_05_gate_er_ani00", "up_ex_05_left_mib",
     {"ex_05_left_mib_ani00", "ex_05_left_mib_ani01", "ex_05_left_mib_ani02"}, "透明_ゲームオーバー_51"},
    {"透明_ex07_1", 7, "", "", "", "up_ex_07_mib", {"ex_07_mib_ani00", "ex_07_mib_ani01", "ex_07_mib_ani01_2"},
     "透明_ゲームオーバー_7"},
    {"透明_ex07_2", 7, "ex_07_obj_01", "up_ex_07_box", "ex_07_box_er_ani00", "up_ex_07_mib",
     {"ex_07_mib_ani00", "ex_07_mib_ani01", "ex_07_mib_ani01_2"}, "透明_ゲームオーバー_7"},
};

std::span<const GuardTrap> guardTraps() { return kTraps; }

std::string gameOverStep(int area, const char* zone) {
    std::string s = std::string("gameover ") + zone;
    for (int k = 1; k <= 8; ++k) s += (k == area ? "; set ex" : "; unset ex") + std::to_string(k) + "_err";
    // Areas 1 to 4 leave the ninth key as it is.
    if (area >= 5) s += "; unset ex9_err";
    return s;
}

std::string trapSteps(const GuardTrap& t) {
    const std::string f1 = t.frames[0], f2 = t.frames[1], f3 = t.frames[2];
    std::string guard = std::string("open ") + t.guard + "; off 閉じるボタン; 0.5 s; +" + f1 + "; 0.5 s; +" + f2 + "; 0.5 s; ";
    guard += t.lateShot ? "+" + f3 + "; 0.5 s; sound gun_gameover; 0.5 s; "
                        : "sound gun_gameover; +" + f3 + "; 0.5 s; ";
    guard += gameOverStep(t.area, t.gameOver);
    if (!*t.marker) return guard;
    // Under the guard's eyes the spot is seen first, then the guard.
    return std::string("if shown ") + t.marker + " { top " + t.spot + " } else { open " + t.spot +
           "; off 閉じるボタン; off " + t.zone + "; 1 s; +" + t.error + "; 1 s; " + guard + " }";
}

std::string firstBranch(const std::vector<Branch>& branches) {
    std::string s;
    for (const Branch& b : branches) s += std::string("if ") + b.when + " { " + b.steps + " } else { ";
    for (size_t i = 0; i < branches.size(); ++i) s += "}";
    return s;
}

}  // namespace st1tables

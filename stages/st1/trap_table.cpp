/*
 * Turns guarded spots into step texts and supplies the builders that the branching uses share.
 * trapSteps() writes the text of one trap row and ends it with gameOverStep(), which the uses call
 * for their own deaths too; firstBranch() joins conditions and texts into one. All of them return
 * plain text in the frame's step language, so semicolons and braces have to come out balanced
 * here.
 */
#include "stages/st1/tables.h"

namespace st1tables {

// The markers are shown elsewhere: ex_01_pole_ani07 by the chainsaw use, ex_03_obj by the bucket's
// success, ex_05_tower_ani07 by the tower's and ex_07_obj_01 by the fuse's. Renaming one there
// without changing it here leaves its spots fatal.
static const GuardTrap kTraps[] = {
    {"透明_ex01_1", "ex01", "ex_01_pole_ani07", "up_ex_01_box", "ex_01_box_er_ani00", "up_ex_01_mib",
     {"ex_01_mib_ani00", "ex_01_mib_ani01", "ex_01_mib_ani02"}, "透明_ゲームオーバー_1"},
    {"透明_ex01_2", "ex01", "ex_01_pole_ani07", "up_ex_01_gate", "ex_01_gate_er_ani00", "up_ex_01_mib",
     {"ex_01_mib_ani00", "ex_01_mib_ani01", "ex_01_mib_ani02"}, "透明_ゲームオーバー_1"},
    {"透明_ex01_3", "ex01", "", "", "", "up_ex_01_mib", {"ex_01_mib_ani00", "ex_01_mib_ani01", "ex_01_mib_ani02"},
     "透明_ゲームオーバー_1", /*lateShot=*/true},
    {"透明_ex03_1", "ex03", "ex_03_obj", "up_ex_03_case", "ex_03_case_er_ani00", "up_ex_03_mib",
     {"ex_03_mib_ani00", "ex_03_mib_ani01", "ex_03_mib_ani02"}, "透明_ゲームオーバー_2"},
    {"透明_ex03_2", "ex03", "", "", "", "up_ex_03_mib", {"ex_03_mib_ani00", "ex_03_mib_ani01", "ex_03_mib_ani02"},
     "透明_ゲームオーバー_2"},
    {"透明_ex03_3", "ex03", "ex_03_obj", "up_ex_03_gate", "ex_03_gate_er_ani00", "up_ex_03_mib",
     {"ex_03_mib_ani00", "ex_03_mib_ani01", "ex_03_mib_ani02"}, "透明_ゲームオーバー_2"},
    {"透明_ex05_1", "ex05", "", "", "", "up_ex_05_left_mib",
     {"ex_05_left_mib_ani00", "ex_05_left_mib_ani01", "ex_05_left_mib_ani02"}, "透明_ゲームオーバー_51"},
    {"透明_ex05_2", "ex05", "", "", "", "up_ex_05_right_mib",
     {"ex_05_right_mib_ani00", "ex_05_right_mib_ani01", "ex_05_right_mib_ani01_2"}, "透明_ゲームオーバー_52"},
    {"透明_ex05_4", "ex05", "ex_05_tower_ani07", "up_ex_05_gate", "ex_05_gate_er_ani00", "up_ex_05_left_mib",
     {"ex_05_left_mib_ani00", "ex_05_left_mib_ani01", "ex_05_left_mib_ani02"}, "透明_ゲームオーバー_51"},
    {"透明_ex07_1", "ex07", "", "", "", "up_ex_07_mib", {"ex_07_mib_ani00", "ex_07_mib_ani01", "ex_07_mib_ani01_2"},
     "透明_ゲームオーバー_7"},
    {"透明_ex07_2", "ex07", "ex_07_obj_01", "up_ex_07_box", "ex_07_box_er_ani00", "up_ex_07_mib",
     {"ex_07_mib_ani00", "ex_07_mib_ani01", "ex_07_mib_ani01_2"}, "透明_ゲームオーバー_7"},
};

std::span<const GuardTrap> guardTraps() { return kTraps; }

// Areas 1 to 4 leave the ninth key as it is; areas 2 and 9 have no traps.
static const escape::RestartArea kAreas[] = {
    {"ex01", {"ex2_err", "ex3_err", "ex4_err", "ex5_err", "ex6_err", "ex7_err", "ex8_err"}, "ex1_err", true},
    {"ex03", {"ex1_err", "ex2_err", "ex4_err", "ex5_err", "ex6_err", "ex7_err", "ex8_err"}, "ex3_err", true},
    {"ex04", {"ex1_err", "ex2_err", "ex3_err", "ex5_err", "ex6_err", "ex7_err", "ex8_err"}, "ex4_err", true},
    {"ex05", {"ex1_err", "ex2_err", "ex3_err", "ex4_err", "ex6_err", "ex7_err", "ex8_err", "ex9_err"}, "ex5_err", true},
    {"ex06", {"ex1_err", "ex2_err", "ex3_err", "ex4_err", "ex5_err", "ex7_err", "ex8_err", "ex9_err"}, "ex6_err", true},
    {"ex07", {"ex1_err", "ex2_err", "ex3_err", "ex4_err", "ex5_err", "ex6_err", "ex8_err", "ex9_err"}, "ex7_err", true},
    {"ex08", {"ex1_err", "ex2_err", "ex3_err", "ex4_err", "ex5_err", "ex6_err", "ex7_err", "ex9_err"}, "ex8_err", true},
};

std::span<const escape::RestartArea> restartAreas() { return kAreas; }

// area has to be one of the seven in kAreas; "ex02" and "ex09" have no row.
std::string gameOverStep(const char* area, const char* zone) {
    return std::string("gameover ") + zone + "; " + escape::restartSteps(kAreas, area);
}

// Empty fields must be "" and not null, because marker is dereferenced, and all three frames are
// needed, because each becomes a std::string.
std::string trapSteps(const GuardTrap& t) {
    const std::string f1 = t.frames[0], f2 = t.frames[1], f3 = t.frames[2];
    std::string guard = std::string("open ") + t.guard + "; off 閉じるボタン; 0.5 s; +" + f1 + "; 0.5 s; +" + f2 + "; 0.5 s; ";
    // Normally the shot and the third picture come together. With lateShot the picture stands
    // silent for 0.5 s first, which makes that death 0.5 s longer.
    guard += t.lateShot ? "+" + f3 + "; 0.5 s; sound gun_gameover; 0.5 s; "
                        : "sound gun_gameover; +" + f3 + "; 0.5 s; ";
    guard += gameOverStep(t.area, t.gameOver);
    if (!*t.marker) return guard;
    // Under the guard's eyes the spot is seen first, then the guard.
    return std::string("if shown ") + t.marker + " { top " + t.spot + " } else { open " + t.spot +
           "; off 閉じるボタン; off " + t.zone + "; 1 s; +" + t.error + "; 1 s; " + guard + " }";
}

// Each branch opens an else that holds the next one, and the second loop closes them all. Branches
// A and B give "if A { a } else { if B { b } else { }}"; the innermost else stays empty, and an
// empty list gives an empty text.
std::string firstBranch(const std::vector<Branch>& branches) {
    std::string s;
    for (const Branch& b : branches) s += std::string("if ") + b.when + " { " + b.steps + " } else { ";
    for (size_t i = 0; i < branches.size(); ++i) s += "}";
    return s;
}

}  // namespace st1tables

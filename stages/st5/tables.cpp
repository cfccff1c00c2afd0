/*
 * Describes stage 5 as constant rows and binds them into the one StageTables record that the stage
 * script is built from. Handlers and replay rules are tied by strings: a use or a lock writes a
 * key during play, and the kReplay row of that key restores what its steps left behind, so a
 * change on one side has to be made on the other. Guard rows become step texts through guardSteps
 * when the step rows are first asked for. Pictures such as "ex_01_obj" double as state, because
 * the guards test whether they are shown.
 */
#include "stages/st5/tables.h"

#include <deque>
#include <vector>

#include "stages/st5/st5.h"

namespace st5tables {
namespace {

// No row of kMoves leads to "ex07", "ex08" or "ex42". The arrow lock's steps do: its entry goes to
// "ex42", the right answer on to "ex07" and a wrong one to "ex08".
const char* const kMainViews[] = {"ex01", "ex02", "ex03", "ex04", "ex05", "ex06", "ex07", "ex08", "ex42"};

// "ex01" and "ex02" lead to each other, "ex03" to "ex06" form a line and "ex03" leads back to
// "ex01"; the way from "ex01" to "ex03" is the guarded door.
const escape::Move kMoves[] = {
    {"移動_ex_01_左", "ex02"}, {"移動_ex_02_右", "ex01"}, {"移動_ex_03_左", "ex01"},
    {"移動_ex_03_右", "ex04"}, {"移動_ex_04_左", "ex03"}, {"移動_ex_04_右", "ex05"},
    {"移動_ex_05_左", "ex04"}, {"移動_ex_05_右", "ex06"}, {"移動_ex_06_左", "ex05"},
};

// These zooms carry no condition. Spots that depend on a marker stand in kGuards instead,
// "透明_ex04_goal_ue" is zoomed by the wrong outcome of its item use, and "透明_ex4_frisbee" is in
// kLids because it also switches on a pick-up zone after a wait.
const escape::CloseUp kCloseUps[] = {
    {"透明_ex6_パトカー_ヒント", "up_ex06_wall"},
    {"透明_ex6_パトカー", "up_ex06_car"},
    {"透明_ex06_car", "up_ex06_car_up"},
    {"透明_ex6_futa", "up_ex06_futa"},
    {"透明_ex02_room_1", "up_ex02_room_lef"},
    {"透明_ex02_room_2", "up_ex02_room_rig"},
    {"透明_ex02_room_lef", "up_ex02_room_lef_box"},
    {"透明_ex2_gomi", "up_ex02_gomi"},
    {"透明_ex4_wall", "up_ex04_wall"},
    {"透明_ex4_goal", "up_ex04_goal"},
    {"透明_ex04_goal_sita", "up_ex04_goal_foot"},
    {"透明_ex05_pcroom_pc", "up_ex05_pcroom_pc"},
    {"透明_ex05_pcroom_box", "up_ex05_pcroom_box"},
};

// What a pick-up changes for good is repeated in its "itm_" row of kReplay. For "frisbee" that is
// hint 6004, the hidden "04_obj_frisbee", the shown "ex_04_obj" and the zone switched off; a step
// added here but not there is lost after a replay.
const escape::PickUp kPickUps[] = {
    {"透明_ex02_room_lef_box_item", "smoke", "ex02_room_lef_box_itm", ""},
    {"透明_ex02_room_rig_itm", "map", "ex02_room_rig_itm", ""},
    {"透明_ex01_box_取る", "ex_mes", "ex01_box_itm", "hint 6003 +3"},
    {"透明_ex05_ball_itm", "ball", "ex05_ball_itm", "", "+ex_05_obj2; off 透明_ex5_ball", true},
    {"透明_ex04_frisbee_itm", "frisbee", "ex04_frisbee_itm", "hint 6004 +3",
     "-04_obj_frisbee; +ex_04_obj; off 透明_ex4_frisbee", true},
    {"透明_ex05_pcroom_box_itm", "cash", "ex05_pcroom_box_itm", "", "on 透明_バケツにお金入れる"},
};

// Five frames of 0.5 s and a last second, 3.5 s in all, with the goal's item vanishing between the
// fourth and fifth. It is a macro so that the compiler joins it with the neighbouring literals
// into one text. It ends in "; ", so another step has to follow it.
#define GOAL_FRAMES                                                                                              \
    "+ex04_goal_ue_ani00; 0.5 s; -ex04_goal_ue_ani00; +ex04_goal_ue_ani01; 0.5 s; -ex04_goal_ue_ani01; "         \
    "+ex04_goal_ue_ani02; 0.5 s; -ex04_goal_ue_ani02; +ex04_goal_ue_ani03; 0.5 s; -ex04_goal_itm; "             \
    "-ex04_goal_ue_ani03; +ex04_goal_ue_ani04; 0.5 s; -ex04_goal_ue_ani04; +04_obj_frisbee; on 透明_ex4_frisbee; " \
    "1 s; "
// Four frames of 0.5 s, then "ex_03_obj" stays: it is the marker that makes "透明_ex3_hole" safe.
// The closing steps switch on again the two moves and the hole that the uses list in alsoOff;
// without them the player would be stuck in "ex03". Unlike GOAL_FRAMES it ends without a
// separator.
#define FRISBEE_THROW                                                                                            \
    "+ex_03_ani00; 0.5 s; -ex_03_ani00; +ex_03_ani01; 0.5 s; -ex_03_ani01; +ex_03_ani02; 0.5 s; -ex_03_ani02; "  \
    "+ex_03_ani03; 0.5 s; -ex_03_ani03; +ex_03_obj; 1 s; sound progress; on 移動_ex_03_右; on 移動_ex_03_左; "      \
    "on 透明_ex3_hole; on 透明_ex03_hole_開ける"

// Each use writes its key before any frame. The frisbee's two zones run one use.
const escape::ItemUse kItemUses[] = {
    {.zone = "透明_ex02_gomi_入れる",
     .item = "z_itm_smoke",
     .key = "proc61_1入力成功",
     .alsoOff = {"透明_ex2_gomi"},
     .firstWait = 1,
     .then = "sound bomb; +ex02_gomi_ani00; 0.9 s; +ex02_gomi_ani01; 1.2 s; +ex02_gomi_ani02; 1.5 s; "
             "open up_ex02_gomi_ani07; off 閉じるボタン; 0.7 s; +ex02_gomi_ani04; 0.7 s; +ex02_gomi_ani05; 0.7 s; "
             "-ex02_gomi_ani03; -ex02_gomi_ani04; -ex02_gomi_ani05; +ex02_gomi_ani06; 0.7 s; sound progress; "
             "-ex02_gomi_ani06; 1.5 s; close; +ex_02_obj01; +ex_01_obj; on 透明_input_ex03; hint 6002 +3",
     .keyAfterRemoval = true},
    {.zone = "透明_ex06_car_パンク",
     .item = "z_itm_ex_mes",
     .key = "proc62_1入力成功",
     .alsoOff = {},
     .firstWait = 1,
     .then = "+ex06_car_up_ani00; 1 s; +ex06_car_up_ani01; 1.5 s; close; close; sound bomb; view ex05; "
             "+ex06_car_up_ani02; 2 s; top up_ex06_car_up_ani06; +ex06_car_up_ani03; off 閉じるボタン; 1 s; "
             "+ex06_car_up_ani04; 1 s; -ex06_car_up_ani03; -ex06_car_up_ani04; +ex06_car_up_ani05; 1 s; "
             "-ex06_car_up_ani02; -ex06_car_up_ani05; +ex_05_obj1; +ex_06_obj; +ex06_futa_after; "
             "off 透明_ex6_パトカー; 1.5 s; sound progress; close"},
    // Without the ball the first goal zone is a zoom.
    {.zone = "透明_ex04_goal_ue",
     .item = "z_itm_ball",
     .key = "proc63_1入力成功",
     .alsoOff = {"透明_ex4_goal"},
     .firstWait = 1,
     .then = GOAL_FRAMES "sound progress; close",
     .wrong = "top up_ex04_goal_ue"},
    {.zone = "透明_ex04_goal_ue2",
     .item = "z_itm_ball",
     .key = "proc63_1入力成功",
     .alsoOff = {"透明_ex04_goal_ue", "透明_ex4_goal"},
     .firstWait = 1,
     .then = "close; off 閉じるボタン; 1 s; " GOAL_FRAMES "sound progress; close"},
    {.zone = "透明_ex3_フリスビー",
     .item = "z_itm_frisbee",
     .key = "proc64_1入力成功",
     .alsoOff = {"透明_ex3_フリスビー２", "移動_ex_03_右", "移動_ex_03_左", "透明_ex3_hole"},
     .firstWait = 1,
     .then = FRISBEE_THROW,
     .switchesCloseButton = false},
    {.zone = "透明_ex3_フリスビー２",
     .item = "z_itm_frisbee",
     .key = "proc64_1入力成功",
     .alsoOff = {"透明_ex3_フリスビー", "移動_ex_03_右", "移動_ex_03_左", "透明_ex3_hole"},
     .firstWait = 1,
     .then = FRISBEE_THROW,
     .switchesCloseButton = false},
    // The bucket's close-up stays open at the end, with the close button on.
    {.zone = "透明_バケツにお金入れる",
     .item = "z_itm_cash",
     .key = "proc66_1入力成功",
     .alsoOff = {"透明_ex1_bucket"},
     .firstWait = 1,
     .then = "+ex01_bucket_ani00; 1.5 s; open up_ex01_bucket_ani04; off 閉じるボタン; 1 s; +ex01_bucket_ani02; 1 s; "
             "-ex01_bucket_ani01; -ex01_bucket_ani02; +ex01_bucket_ani03; 1 s; sound progress; -ex01_bucket_ani03; "
             "-ex_02_obj01; 0.5 s; on 閉じるボタン; on 透明_ex1_bucket; -ex01_bucket_ani00; hint 6005 +3"},
};

#undef GOAL_FRAMES
#undef FRISBEE_THROW

// The three lids write no key; two of them open only while their lid is shown.
const escape::StepRow kLids[] = {
    {"透明_ex02_gomi_開ける",
     "close line; if shown ex02_gomi_cl { off 透明_ex02_gomi_開ける; -ex02_gomi_cl; 0.5 s; on 透明_ex02_gomi_入れる }"},
    {"透明_ex02_room_lef_box_open",
     "close line; if shown ex02_room_lef_box_cl { off 透明_ex02_room_lef_box_open; -ex02_room_lef_box_cl; "
     "+ex02_room_lef_box_itm; 0.5 s; on 透明_ex02_room_lef_box_item }"},
    {"透明_ex03_hole_開ける", "close line; off 透明_ex03_hole_開ける; -ex03_hole_cl; 0.5 s; on 透明_ex03_hole_入る"},
    {"透明_ex4_frisbee", "close line; top up_ex04_frisbee; 0.2 s; on 透明_ex04_frisbee_itm"},
    // The music goes on under the all-clear screen.
    {"透明_オールクリア", "sound clear; screen allclear"},
};

// "ex_01_obj" makes three spots safe at once. "ex_02_obj01" works the other way round, its spot
// being fatal while it is shown: the smoke use shows both markers, so "ex01" opens up while the
// door of "ex02" becomes a trap, until the cash use hides "ex_02_obj01" again. Rows with spotFirst
// and an empty safe text need no more steps, since the close-up is already open when the marker is
// tested.
const Guard kGuards[] = {
    {"透明_ex1_box", "ex_01_obj", true, false, "top up_ex01_box", "up_ex01_box", "ex1_ex01_box_er_ani",
     "透明_ゲームオーバー１２", "ex01"},
    {"透明_ex1_bucket", "ex_01_obj", true, true, "", "up_ex01_bucket", "ex01_bucket_er_ani", "透明_ゲームオーバー１３",
     "ex01"},
    {"透明_ex1_door", "ex_01_obj", true, false, "view ex03", "up_ex1_door", "ex1_door_er_ani", "透明_ゲームオーバー１",
     "ex01"},
    {"透明_ex2_door", "ex_02_obj01", false, false, "top up_ex02_room", "up_ex2_door", "ex2_door_er_ani",
     "透明_ゲームオーバー２", "ex02"},
    {"透明_ex3_hole", "ex_03_obj", true, true, "", "up_ex03_hole", "ex03_hole_er_ani", "透明_ゲームオーバー３", "ex03"},
    {"透明_ex5_ball", "ex_05_obj1", true, true, "0.1 s; on 透明_ex05_ball_itm", "up_ex05_ball", "ex05_ball_er_ani",
     "透明_ゲームオーバー５１", "ex05"},
    {"透明_ex5_pcroom", "ex_05_obj1", true, false, "top up_ex05_pcroom", "up_ex5_door", "ex05_door_er_ani",
     "透明_ゲームオーバー５２", "ex05"},
};

// Tested in this order; the first true key picks the view, none leaves "ex01".
const escape::RestartRow kRestarts[] = {
    {"ex1_err", "ex01"}, {"ex2_err", "ex02"}, {"ex3_err", "ex03"}, {"ex5_err", "ex05"},
};

// Seven of these are the gameOver zones of kGuards, and the eighth belongs to the arrow lock's
// wrong answer. A new trap's zone has to be added here as well as in its own row.
const char* const kGameOverZones[] = {
    "透明_ゲームオーバー１", "透明_ゲームオーバー１２", "透明_ゲームオーバー１３", "透明_ゲームオーバー２",
    "透明_ゲームオーバー３", "透明_ゲームオーバー５１", "透明_ゲームオーバー５２", "透明_ゲームオーバー８",
};

// Dial locks l and o: close-up "input_ex02", opened by "透明_input_ex02", dials "透明_lock_l_1" with the
// faces "lock_l_1_1" to "lock_l_1_8", confirmed by "btn_input_ex2".
constexpr escape::LockNames kLockLNames{"input_ex02", "透明_input_ex02", "透明_lock_{no}_{d}", "lock_{no}_{d}_{f}",
                                        "btn_input_ex2", "", "", ""};
// Differs from lock l's names in the close-up, its zone and the button; the patterns are the same
// and are told apart by {no}. Dial 16 of "o" on face 4 gives "lock_o_16_4", the last entry of its
// answer.
constexpr escape::LockNames kLockONames{"input_ex03", "透明_input_ex03", "透明_lock_{no}_{d}", "lock_{no}_{d}_{f}",
                                        "btn_input_ex3", "", "", ""};
// The toggle lock's cells: picture "lock_c_1" under the zone "透明_lock_c_1".
constexpr escape::LockNames kLockCNames{"input_ex01", "透明_input_ex01", "", "", "btn_input_ex1", "透明_lock_{no}_{k}",
                                        "lock_{no}_{k}", ""};

// An answer holds one face picture per dial, in dial order, so its length must equal dials and its
// last numbers must lie within faces: lock l opens on 2, 6, 8. The opening names the lid to hide,
// the picture to show and the zone to switch on, and the replay row of the lock's key must list
// the same three.
const escape::DialLock kDials[] = {
    {.no = "l",
     .dials = 3,
     .faces = {.lowest = 1, .highest = 8, .scanFrom = {}},
     .answer = {"lock_l_1_2", "lock_l_2_6", "lock_l_3_8"},
     .key = "proc_lock_l_入力成功",
     .opening = {{"ex02_room_rig_cl"}, {"ex02_room_rig_itm"}, "透明_ex02_room_rig_itm"},
     .names = &kLockLNames,
     .tapClosesLine = true},
    // Its key does not carry its letter: "proc_lock_c_入力成功" is lock o's.
    {.no = "o",
     .dials = 16,
     .faces = {.lowest = 1, .highest = 6, .scanFrom = {}},
     .answer = {"lock_o_1_6", "lock_o_2_2", "lock_o_3_5", "lock_o_4_6", "lock_o_5_3", "lock_o_6_1", "lock_o_7_1",
                "lock_o_8_4", "lock_o_9_6", "lock_o_10_1", "lock_o_11_1", "lock_o_12_6", "lock_o_13_3", "lock_o_14_5",
                "lock_o_15_2", "lock_o_16_4"},
     .key = "proc_lock_c_入力成功",
     .opening = {{"ex01_box_cl"}, {"ex01_box_itm"}, "透明_ex01_box_取る"},
     .names = &kLockONames,
     .tapClosesLine = true},
};

// Sixteen cells, four a row; the right pattern opens the PC room's box after a longer first wait.
const escape::ToggleLock kToggles[] = {
    {.no = "c",
     .cells = 16,
     .on = {1, 2, 4, 7, 8, 9, 10, 13, 15, 16},
     .key = "proc65_1入力成功",
     .opening = {{"ex05_pcroom_box_cl"}, {"ex05_pcroom_box_itm"}, "透明_ex05_pcroom_box_itm"},
     .names = &kLockCNames,
     .waits = {1.5, 1.3, 0.5}},
};

// Under lids and behind guards: the replay switches them off, only handlers switch them on.
const char* const kRevealed[] = {"透明_ex02_room_lef_box_item", "透明_ex02_gomi_入れる", "透明_ex04_frisbee_itm",
                                 "透明_ex05_ball_itm"};

// Rows give the lasting result of a handler without its frames and waits. Their order matters
// where later rows undo earlier ones: row 1 adds the smoke and row 2 removes it, row 2 shows
// "ex_02_obj01" and row 12 hides it, row 3 shows the box's item and row 4 hides it. With both keys
// true the later row has to win, so keep an item's pick-up above its use.
const escape::ReplayRule kReplay[] = {
    {"itm_smoke", "add smoke; off 透明_ex02_room_lef_box_item; hide ex02_room_lef_box_itm; off 透明_ex02_room_lef_box_open; hide ex02_room_lef_box_cl"},  // 1
    {"proc61_1入力成功", "remove smoke; off 透明_ex02_gomi_入れる; off 透明_ex2_gomi; show ex_02_obj01; show ex_01_obj; off 透明_ex02_gomi_開ける; hide ex02_gomi_cl; on 透明_input_ex03; hint 6002 +3"},  // 2
    {"proc_lock_c_入力成功", "off 透明_input_ex03; hide ex01_box_cl; show ex01_box_itm; on 透明_ex01_box_取る"},  // 3
    {"itm_ex_mes", "add ex_mes; off 透明_ex01_box_取る; hide ex01_box_itm; hide ex01_box_cl; hint 6003 +3"},  // 4
    {"proc62_1入力成功", "remove ex_mes; off 透明_ex06_car_パンク; show ex_05_obj1; show ex_06_obj; show ex06_futa_after; off 透明_ex6_パトカー"},  // 5
    {"itm_ball", "add ball; off 透明_ex05_ball_itm; hide ex05_ball_itm; show ex_05_obj2; off 透明_ex5_ball"},  // 6
    {"proc63_1入力成功", "remove ball; off 透明_ex04_goal_ue; off 透明_ex4_goal; hide ex04_goal_itm; show 04_obj_frisbee; on 透明_ex4_frisbee; off 透明_ex5_ball"},  // 7
    {"itm_frisbee", "add frisbee; off 透明_ex04_frisbee_itm; hide ex04_frisbee_itm; hide 04_obj_frisbee; show ex_04_obj; off 透明_ex4_frisbee; hint 6004 +3"},  // 8
    {"proc64_1入力成功", "remove frisbee; off 透明_ex3_フリスビー; off 透明_ex3_フリスビー２; on 透明_ex03_hole_開ける; show ex_03_obj"},  // 9
    {"proc65_1入力成功", "off 透明_input_ex01; hide ex05_pcroom_box_cl; show ex05_pcroom_box_itm; on 透明_ex05_pcroom_box_itm"},  // 10
    {"itm_cash", "add cash; off 透明_ex05_pcroom_box_itm; hide ex05_pcroom_box_itm; on 透明_バケツにお金入れる"},  // 11
    {"proc66_1入力成功", "remove cash; off 透明_バケツにお金入れる; hide ex_02_obj01; hint 6005 +3"},  // 12
    {"proc_lock_l_入力成功", "off 透明_input_ex02; hide ex02_room_rig_cl; show ex02_room_rig_itm; on 透明_ex02_room_rig_itm"},  // 13
    {"itm_map", "add map; off 透明_ex02_room_rig_itm; hide ex02_room_rig_itm"},  // 14
};

// What a game over in an area writes: the keys the replay tests before its own false, its own true.
const escape::RestartArea kAreas[] = {
    {"ex01", {}, "ex1_err"},
    {"ex02", {"ex1_err"}, "ex2_err"},
    {"ex03", {"ex1_err", "ex2_err"}, "ex3_err"},
    {"ex05", {"ex1_err", "ex2_err", "ex3_err"}, "ex5_err"},
};

// Owns the step rows together with the texts that the guard rows point to. Do not copy it: a
// copy's rows would still point into the original's texts.
struct Rows {
    std::deque<std::string> texts;  // stable addresses for the rows' texts
    std::vector<escape::StepRow> rows;

    // Lids are copied as they stand, since their texts are literals; a guard's steps have to be
    // generated first.
    Rows() {
        for (const escape::StepRow& r : kLids) rows.push_back(r);
        // The text goes into the deque before its address is taken. Adding to the end of a deque
        // leaves existing strings in place, while a growing vector would move them and could leave
        // earlier rows with dangling pointers.
        for (const Guard& g : kGuards) rows.push_back({g.zone, texts.emplace_back(guardSteps(g)).c_str()});
    }
};

// Built on the first call and kept until the program ends, so the pointers inside the rows stay
// valid for whoever holds them.
const Rows& stepRows() {
    static const Rows r;
    return r;
}

}  // namespace

// The span views a constant array of static lifetime, so callers may keep it.
std::span<const Guard> guards() { return kGuards; }

// The qualified name calls the frame's function with this stage's areas, not this one again. For
// "ex03" the row clears "ex1_err" and "ex2_err" and sets "ex3_err"; "ex5_err" may stay true,
// because kRestarts tests it later and the first true key wins.
std::string restartSteps(std::string_view area) { return escape::restartSteps(kAreas, area); }

// The marker is read once, at the tap: a use that changes it meanwhile does not stop the trap.
std::string guardSteps(const Guard& g) {
    // A std::string, because the chain below starts additions from it and two character pointers
    // cannot be added.
    const std::string frame = g.frames;
    std::string fatal;
    // With spotFirst the close-up is opened before the test further down, so opening it here too
    // would open it twice.
    if (!g.spotFirst) fatal += std::string("open ") + g.closeUp + "; ";
    // The close button and the zone go off first, so the player can neither leave nor tap the spot
    // again while the trap plays. The game over comes 1 + 0.9 + 1.2 + 0.5 = 3.6 s later, and the
    // restart keys are written after it.
    fatal += std::string("off 閉じるボタン; off ") + g.zone + "; 1 s; +" + frame + "00; 0.9 s; +" + frame + "01; 1.2 s; +" +
             frame + "02; 0.5 s; gameover " + g.gameOver + "; " + restartSteps(g.area);
    std::string s = "close line; ";
    if (g.spotFirst) s += std::string("open ") + g.closeUp + "; ";
    // The condition is the fatal one, so safeWhenShown turns into "not". "透明_ex1_door" gives "if
    // not shown ex_01_obj { ... }", and "透明_ex2_door" gives "if shown ex_02_obj01 { ... }".
    s += std::string("if ") + (g.safeWhenShown ? "not " : "") + "shown " + g.marker + " { " + fatal + " }";
    // Looks at the first character, so safe must be "" and not null when there is nothing to do;
    // then no else branch is written.
    if (*g.safe) s += std::string(" else { ") + g.safe + " }";
    return s;
}

const escape::StageTables& tables() {
    // The counter and the record are named as members of st5, so the presses live in the stage
    // object and not in this shared table. A wrong answer switches both buttons off before its
    // frames, and its game over comes after 4.5 s. Its keys are written out here because kAreas
    // has no row for "ex08": "ex3_err" is set and the other three are cleared, so the player
    // restarts in "ex03".
    static const escape::ArrowLock arrows[] = {{
        .entry = "透明_ex03_hole_入る",
        .enter = "close line; close; view ex42",
        .view = "ex42",
        .buttons = {"透明_ex42_左", "透明_ex42_右"},
        .arrows = {"lock_e_ani01_hidari", "lock_e_ani01_migi"},
        .pressPicture = "lock_e_ani00",
        .pressWait = 0.5,
        .answer = {2, 2, 1, 2, 1, 1, 1, 2},
        .counter = escape::stageField(&st5::lock_e_入力テキスト0),
        .record = escape::stageField(&st5::lock_e_配列),
        .right = "sound true; 1.5 s; view ex07",
        .wrong = "off 透明_ex42_右; off 透明_ex42_左; 1 s; view ex08; 1 s; +ex_08_ani00; 1 s; +ex_08_ani01; 1 s; "
                 "+ex_08_ani02; 0.5 s; gameover 透明_ゲームオーバー８; unset ex1_err; unset ex2_err; set ex3_err; "
                 "unset ex5_err",
    }};
    // Built once, on the first call, which also builds the guard texts through stepRows.
    // Designated initializers must follow the order of the fields in StageTables. In replay, the
    // last text is the view used when none of the restart keys is true.
    static const escape::StageTables t{
        .scene = "st5",
        .number = "5",
        .items = {"02up_6"},
        .mainViews = kMainViews,
        .firstView = "",
        .replay = {"hint 6001 +3; music bgm_grandpa_stage2", kReplay, kRestarts, "ex01"},
        .moves = kMoves,
        .closeUps = kCloseUps,
        .pickUps = kPickUps,
        .itemUses = kItemUses,
        .stepRows = stepRows().rows,
        .dialLocks = kDials,
        .toggleLocks = kToggles,
        .arrowLocks = arrows,
        .gameOverZones = kGameOverZones,
        .zoomsCloseLine = true,
        .revealed = kRevealed,
    };
    return t;
}

}  // namespace st5tables

/*
 * Holds stage 3 as data: places, close-ups, pick-ups, locks, and the step texts that run when a
 * zone is tapped. Item uses and traps become step rows once; where both name the same zone, the
 * trap's text takes in the use's steps, so the zone has one row. Steps in play write keys, the
 * replay rules turn those keys back into the same state after a load, and the keys of a fatal end
 * choose the view. tables() gathers everything, and the built texts it points to live in local
 * statics.
 */
#include "stages/st3/tables.h"

#include <cstdio>
#include <deque>

#include "stages/st3/st3.h"

namespace st3tables {
namespace {

// Only the free ways are here. The way from ex_01 to ex_04 and the one from ex_05 to ex_07 are the
// safe steps of trap rows 2 and 23, and ex42 and ex_09 are shown by the steps of lockE(), so
// adding an arrow for one of these would lead past its guard.
const escape::Move kMoves[] = {
    {"移動_ex_01_左", "ex_02"}, {"移動_ex_01_右", "ex_03"}, {"移動_ex_02_右", "ex_01"},
    {"移動_ex_03_左", "ex_01"}, {"移動_ex_04_左", "ex_06"}, {"移動_ex_04_右", "ex_05"},
    {"移動_ex_04_下", "ex_01"}, {"移動_ex_05_左", "ex_04"}, {"移動_ex_06_右", "ex_04"},
    {"移動_ex_07_下", "ex_05"},
};

// These zones open their close-up without a test of their own. Where a guard once stood, a second
// zone takes over: 透明_ex04_忍者_1 belongs to trap row 17, and the meat's steps turn it off and turn
// on 透明_ex04_忍者_1_2, which opens the bomb's close-up from here. 透明_ex06_馬 and 透明_ex06_馬_2 change
// places in the same way.
const escape::CloseUp kCloseUps[] = {
    {"透明_ex03_手裏剣の木", "up_ex_03_tree"},
    {"透明_ex03_シーソー", "up_ex_03_cannon"},
    {"透明_ex03_右柵", "up_ex_03_right"},
    {"透明_ex03_right_1", "up_ex_03_right_up_omen"},
    {"透明_ex03_right_2", "up_ex_03_right_up_key"},
    {"透明_ex03_right_3", "up_ex_03_right_up_stone"},
    {"透明_ex_02_room_1", "up_ex_02_room_tansu_left"},
    {"透明_ex_02_room_2", "up_ex_02_room_kettle"},
    {"透明_ex_02_room_3", "up_ex_02_room_tansu_right"},
    {"透明_ex_02_room_tansu_right_1", "up_ex_02_room_tansu_right_up"},
    {"透明_ex05_影", "up_ex_05_kage"},
    {"透明_ex04_忍者_1_2", "up_ex_04_bomb"},
    {"透明_ex06_馬_2", "up_ex_06_uma"},
    {"透明_ex07_天下", "up_ex_07_wood"},
    {"透明_ex07_room", "up_ex_07_room"},
    {"透明_ex_07_room_hint", "up_ex_07_room_hint"},
    {"透明_ex_07_room_box", "up_ex_07_room_box"},
    {"透明_ex_07_room_box_2", "up_ex_07_room_cage"},
    {"透明_ex_07_room_box_3", "up_ex_07_room_cage_up"},
};

// The second hidden picture of a pick-up is among its extra steps.
const escape::PickUp kPickUps[] = {
    {"透明_ex03_tree", "shuriken", "03_tree_itm", "", "-obj_ex_03_01shuriken"},
    {"透明_ex_03_cannon_itm", "basket", "ex_03_cannon_itm", "", "-obj_ex_03_02kago"},
    {"透明_ex01_box_itm_2", "koban", "ex_01_box_itm2", ""},
    {"透明_ex_02_room_tansu_left_itm", "orikey01", "ex_02_room_tansu_left_itm", "hint 4003 +3"},
    {"透明_ex_02_room_tansu_right_4", "carrot", "ex_02_room_tansu_right_itm", ""},
    {"透明_ex_07_room_box_itm", "kama", "ex_07_room_box_itm", "hint 4006 +3"},
    {"透明_ex_07_room_box_6", "meat", "ex_07_room_cage_itm", "", "-ex_07_room_itm"},
    {"透明_ex_05_dog_s_ani03", "orikey02", "ex_05_dog_itm", "", "on 透明_ex_05_dog_s_ani04; -obj_ex_05_04key"},
    {"透明_ex_04_bomb_2", "boxkey", "obj_ex_04_04key", "", "off 透明_ex04_忍者_1_2; -ex_04_bomb_itm_2"},
    {"透明_ex_06_uma_itm", "lasthint", "ex_06_uma_itm", ""},
};

// An item use of its own order: with an item, nothing happens unless it is selected.
struct Use {
    // Unique within kUses, since useOf() returns the first match. It may also be the zone of a
    // trap; then the use gets no step row of its own.
    const char* zone;
    // Not read when the zone is also a trap's: the trap's rightItem is tested instead, so the two
    // have to name the same item.
    const char* item;  // item id, "" for none
    // Put between braces when the use has an item or belongs to a trap, so it must be a complete
    // list of steps without a separator at either end.
    const char* steps;
};

// Each use writes its key before any frame, so a reload at any later moment shows the result.
const Use kUses[] = {
    // Area ex01: the box opens with a tap on its lid; its two items come one after the other.
    {"透明_ex01_box_open", "",
     "set proc_Ex_5入力成功; off 透明_ex01_box_open; -ex_01_box_cl; +ex_01_box_itm1; +ex_01_box_itm2; 0.1 s; "
     "on 透明_ex01_box_itm_1"},
    {"透明_ex01_box_itm_1", "",
     "sound get; add shuriken2; set itm_shuriken2; off 透明_ex01_box_itm_1; -ex_01_box_itm1; top z_itm_shuriken2; "
     "0.1 s; on 透明_ex01_box_itm_2"},
    // Area ex02: the shuriken on the tree pot drives the first ninja off.
    {"透明_ex02_木の上のつぼ", "z_itm_shuriken",
     "set proc_Ex_1入力成功; remove shuriken; open up_ex_02_tree; off 閉じるボタン; off 透明_ex02_木の上のつぼ; "
     "off 移動_ex_02_右; off 透明_ex02_ninja; off 透明_ex02_mon; off 透明_ex02_左のつぼ; 1 s; "
     "+ex_02_tree_s_ani00; 0.5 s; -ex_02_tree_s_ani00; +ex_02_tree_s_ani01; 1.5 s; close; 1.5 s; "
     "frames ex_02_tree_s_ani02 to ex_02_tree_s_ani04 (1, 1, 1.5 s); "
     "-frames ex_02_tree_s_ani02 to ex_02_tree_s_ani04; -obj_ex_02_01ninja; sound progress; 0.5 s; "
     "on 移動_ex_02_右; on 透明_ex02_mon; on 透明_ex02_左のつぼ; hint 4002 +3"},
    // The right chest's first lid, with the box key.
    {"透明_ex_02_room_tansu_right_2", "z_itm_boxkey",
     "remove boxkey; off 閉じるボタン; off 透明_ex_02_room_tansu_right_2; off 透明_ex_02_room_tansu_right_1; "
     "set proc_Ex_13入力成功; 0.7 s; +ex_02_room_tansu_right_up_ani00; 1 s; sound unlock; "
     "+ex_02_room_tansu_right_up_ani01; 1.5 s; close; off 閉じるボタン; 1 s; -ex_02_room_tansu_right_cl01; 0.5 s; "
     "on 閉じるボタン; on 透明_ex_02_room_tansu_right_3"},
    // Area ex03: the fence's key hole, the stones and the two cannon shots.
    {"透明_ex03_up_key", "z_itm_orikey01",
     "remove orikey01; off 閉じるボタン; off 透明_ex03_up_key; set proc_Ex_3入力成功; off 透明_ex03_right_2; "
     "off 透明_ex03_right_3; 0.7 s; +ex_03_right_up_key_ani00; 0.7 s; -ex_03_right_up_key_ani00; "
     "+ex_03_right_up_key_ani01; 0.7 s; -ex_03_right_up_key_ani01; +ex_03_right_up_key_ani02; 0.7 s; "
     "-ex_03_right_up_key_ani02; +ex_03_right_up_key_ani03; 1.3 s; sound unlock; +ex_03_right_up_key_ani04; 1.5 s; "
     "close; off 閉じるボタン; 1 s; -ex_03_right_cl; 0.5 s; on 閉じるボタン; on 透明_ex03_right_4"},
    {"透明_ex03_right_4", "z_itm_basket",
     "sound get; remove basket; add basket_stone; set itm_basket_stone; off 透明_ex03_right_4; -ex_03_right_itm; "
     "on 透明_ex_03_cannon_itm_2; top z_itm_basket_stone"},
    // The ninja's zone goes with his picture: no tap is fatal once he has gone.
    {"透明_ex_03_cannon_itm_2", "z_itm_basket_stone",
     "remove basket_stone; off 閉じるボタン; off 透明_ex_03_cannon_itm_2; set proc_Ex_4入力成功; +ex_03_cannon_ani00; "
     "1 s; frames ex_03_cannon_ani01 to ex_03_cannon_ani03 (0.3, 0.3, 1 s); close; view ex_01; off 移動_ex_01_右; "
     "off 移動_ex_01_左; 0.5 s; +ex_01_cannon_ani06; 0.7 s; -ex_01_cannon_ani06; +ex_01_cannon_ani07; 0.7 s; "
     "sound tubowareru; -ex_01_cannon_ani07; +ex_01_cannon_ani08; 0.7 s; -ex_01_cannon_ani08; 0.7 s; "
     "+ex_01_cannon_ani09; 0.7 s; -obj_ex_01_01ninja; off 透明_ex01_ninja; -ex_01_cannon_ani09; +ex_01_cannon_ani10; "
     "1.5 s; -ex_01_cannon_ani10; +obj_ex_02_03ninja; off 透明_ex02_mon; on 透明_ex02_mon_2; off 透明_ex02_左のつぼ; "
     "on 透明_ex02_左のつぼ_2; -frames ex_03_cannon_ani00 to ex_03_cannon_ani03; on 移動_ex_01_右; on 移動_ex_01_左; "
     "hint 4004 +3"},
    {"透明_ex_03_cannon_itm_3", "z_itm_bomb",
     "remove bomb; off 閉じるボタン; off 透明_ex_03_cannon_itm_3; set proc_Ex_12入力成功; +ex_03_cannon2_ani00; 1 s; "
     "frames ex_03_cannon2_ani01 to ex_03_cannon2_ani03 (0.3, 0.3, 1 s); close; view ex_01; off 移動_ex_01_右; "
     "off 移動_ex_01_左; 0.5 s; +obj_ex_01_cannon2_ani00; 0.7 s; -obj_ex_01_cannon2_ani00; +obj_ex_01_cannon2_ani01; "
     "0.7 s; sound tubowareru; -obj_ex_01_cannon2_ani01; +ex_01_cannon_ani08; 0.7 s; -ex_01_cannon_ani08; 1.5 s; "
     "on 移動_ex_01_右; on 移動_ex_01_左; -obj_ex_02_03ninja; -obj_ex_02_02vase; off 透明_ex02_左のつぼ_2"},
    // Area ex04: the bomb; the box key's zone comes a moment later.
    {"透明_ex_04_bomb_1", "",
     "sound get; add bomb; set itm_bomb; off 透明_ex_04_bomb_1; -ex_04_bomb_itm; +ex_04_bomb_itm_2; -obj_ex_04_03bomb; "
     "+obj_ex_04_04key; "
     "on 透明_ex_03_cannon_itm_3; top z_itm_bomb; 0.5 s; on 透明_ex_04_bomb_2"},
    // Area ex05: the coin at the shadow, the second shuriken on the pot, the blade and the meat.
    {"透明_ex_05_kage_置く", "z_itm_koban",
     "off 閉じるボタン; remove koban; set proc_Ex_6入力成功; off 透明_ex_05_kage_置く; +ex_05_kage_ani00; "
     "off 透明_ex05_影; off 透明_ex05_忍者; 1.5 s; close; off 閉じるボタン; 1 s; +ex_05_kage_ani01; 0.7 s; "
     "+ex_05_kage_ani02; 0.7 s; sound progress; -ex_05_kage_ani01; -ex_05_kage_ani02; -obj_ex_05_01ninja; "
     "+obj_ex_05_02vase_ninjadown; on 透明_ex05_影_2"},
    // The ninja in the pot is gone with his picture, and so is his fatal zone.
    {"透明_ex05_ツボ", "z_itm_shuriken2",
     "remove shuriken2; top up_ex_05_tubo; off 閉じるボタン; set proc_Ex_7入力成功; off 透明_ex05_ツボ; 1 s; "
     "+ex_05_tubo_s_ani00; 0.5 s; -ex_05_tubo_s_ani00; +ex_05_tubo_s_ani01; 1.5 s; close; off 閉じるボタン; 1 s; "
     "-obj_ex_05_02vase_ninjadown; off 透明_ex05_影_2; +ex_05_tubo_s_ani02; 0.5 s; +ex_05_tubo_s_ani03; 0.5 s; "
     "+ex_05_tubo_s_ani04; 1.5 s; -frames ex_05_tubo_s_ani02 to ex_05_tubo_s_ani04; sound progress; hint 4005 +3"},
    {"透明_ex_05_dog_s_ani02", "z_itm_kama",
     "remove kama; off 閉じるボタン; off 透明_ex_05_dog_s_ani02; set proc_Ex_9入力成功; 0.7 s; +ex_05_dog_s_ani00; "
     "0.7 s; -ex_05_dog_s_ani00; +ex_05_dog_s_ani01; 1.5 s; close; off 移動_ex_05_左; -ex_05_dog_cl; +ex_05_dog_itm; "
     "0.7 s; +obj_ex_05_04key; -obj_ex_05_03dog; +obj_ex_05_dog_ani00; 0.7 s; -obj_ex_05_dog_ani00; "
     "+obj_ex_05_dog_ani01; 0.7 s; on 移動_ex_05_左; -obj_ex_05_dog_ani01; view ex_04; off 移動_ex_04_左; "
     "off 移動_ex_04_右; off 移動_ex_04_下; off 透明_ex04_忍者_2; 0.7 s; +obj_ex_04_dog_ani00; 0.7 s; "
     "-obj_ex_04_dog_ani00; -obj_ex_04_01right_ninja; +obj_ex_04_dog_ani01; 1 s; sound progress; -obj_ex_04_dog_ani01; "
     "0.5 s; on 移動_ex_04_左; on 移動_ex_04_右; on 移動_ex_04_下; on 透明_ex_05_dog_s_ani03; -ex_05_dog_s_ani01"},
    // The bomb's zone comes on with the bomb, not while the ninja is still being chased off.
    {"透明_ex_05_dog_s_ani04", "z_itm_meat",
     "remove meat; off 閉じるボタン; off 透明_ex_05_dog_s_ani04; set proc_Ex_11入力成功; 0.7 s; "
     "+ex_05_dog_meat_ani00; +obj_ex_05_meat_ani00; 1.5 s; close; view ex_04; off 移動_ex_04_左; off 移動_ex_04_右; "
     "off 移動_ex_04_下; off 透明_ex04_忍者_1; off 透明_ex05_子犬; 1 s; +obj_ex_04_meat_ani00; 1 s; "
     "+obj_ex_04_meat_ani01; +obj_ex_05_05tiger; 1.5 s; sound progress; -obj_ex_04_meat_ani01; -obj_ex_04_meat_ani00; "
     "-obj_ex_04_02left_ninja; +obj_ex_04_03bomb; on 透明_ex04_忍者_1_2; on 移動_ex_04_左; on 移動_ex_04_右; "
     "on 移動_ex_04_下; hint 4007 +3"},
    // Area ex06: the carrot; the rider's fatal zones go at once.
    {"透明_ex06_馬", "z_itm_carrot",
     "remove carrot; set proc_Ex_15入力成功; off 透明_ex06_馬; open up_ex_06_uma; off 閉じるボタン; off 移動_ex_06_右; "
     "off 透明_ex06_忍者_1; off 透明_ex06_門; 1 s; frames ex_06_uma_s_ani00 to ex_06_uma_s_ani03 (1, 1, 1, 1.5 s); "
     "-frames ex_06_uma_s_ani00 to ex_06_uma_s_ani03; -ex_06_uma_cl; close; sound horse; +obj_ex_06_ani00; 1.5 s; "
     "+obj_ex_06_ani01; 1.5 s; -obj_ex_06_ani00; -obj_ex_06_ani01; -obj_ex_06_02umaninja; 0.5 s; on 移動_ex_06_右; "
     "on 透明_ex06_馬_2; on 透明_ex_06_uma_itm; on 透明_ex06_門_2"},
    // Area ex07: the cage's lock.
    {"透明_ex_07_room_box_4", "z_itm_orikey02",
     "remove orikey02; off 閉じるボタン; off 透明_ex_07_room_box_4; off 透明_ex_07_room_box_3; set proc_Ex_10入力成功; "
     "0.7 s; +ex_07_room_cage_up_ani00; 1 s; sound unlock; +ex_07_room_cage_up_ani01; 1.5 s; close; off 閉じるボタン; "
     "1 s; -ex_07_room_cl; -ex_07_room_cage_cl; +ex_07_room_cage_itm; 0.5 s; on 閉じるボタン; on 透明_ex_07_room_box_6"},
};

// Adjacent string literals are joined at compile time, so P has to be a literal, not a variable.
// RUN_A("ex_01_ninja") shows frames 00 and 01 for 0.5 s each, takes both away, then shows 02 and
// 03: 2 s in all, with the last two frames left standing under the game over.
#define RUN_A(P) "+" P "_ani00; 0.5 s; +" P "_ani01; 0.5 s; -" P "_ani00; -" P "_ani01; +" P "_ani02; 0.5 s; +" P "_ani03; 0.5 s"
// The list holds one wait for each frame: four frames from 00 to 03, four times 0.5 s, again 2 s
// in all.
#define RUN_B(P) "frames " P "_ani00 to " P "_ani03 (0.5, 0.5, 0.5, 0.5 s)"
// As RUN_B with a fifth frame, so the list of waits is one longer and the run takes 2.5 s. Trap
// row 20 uses it.
#define RUN_B5(P) "frames " P "_ani00 to " P "_ani04 (0.5, 0.5, 0.5, 0.5, 0.5 s)"
// For an attack met with the bomb selected: frames 00 and 01 come from Q, the bomb's own pictures,
// and 02 and 03 from P, the normal attack. With "ex_02_ninja2_b" and "ex_02_ninja2" it ends on
// ex_02_ninja2_ani02 and ex_02_ninja2_ani03.
#define RUN_BOMB(Q, P) "+" Q "_ani00; 0.5 s; -" Q "_ani00; +" Q "_ani01; 0.5 s; +" P "_ani02; 0.5 s; +" P "_ani03; 0.5 s"

// Rows 1 to 3 are area ex01's guard; rows 11 to 26 follow one pattern over areas ex02 to ex06.
// Where the attack close-up replaces the spot's, the close button goes off again, so no attack
// can be closed mid-way.
const Trap kTraps[] = {
    {.row = 1, .zone = "透明_ex01_box", .closesLine = true, .safeHidden = "obj_ex_01_01ninja",
     .safe = "top up_ex_01_box", .attack = "up_ex_01_box", .attackWait = 1.0, .alsoOff = {"透明_ex01_box_open"},
     .run = "frames ex_01_box_ani00 to ex_01_box_ani04 (1.5, 0.5, 0.5, 0.5, 0.5 s)", .gameOver = 1, .area = "ex01"},
    {.row = 2, .zone = "透明_ex01_gate", .closesLine = true, .safeHidden = "obj_ex_01_01ninja", .safe = "view ex_04",
     .spot = "up_ex_01_gate", .intro = "ex_01_gate_ani00", .introWait = 1.5, .attack = "up_ex_01_ninja",
     .attackWait = 0.5, .run = RUN_A("ex_01_ninja"), .gameOver = 2, .area = "ex01"},
    {.row = 3, .zone = "透明_ex01_ninja", .closesLine = true, .attack = "up_ex_01_ninja", .attackWait = 1.5,
     .run = RUN_A("ex_01_ninja"), .gameOver = 2, .area = "ex01", .variantItem = "z_itm_shuriken",
     .variantAttack = "up_ex_01_ninja_s",
     .variantRun = "+ex_01_ninja_s_ani00; 0.5 s; +ex_01_ninja_s_ani01; 1 s; -ex_01_ninja_s_ani00; -ex_01_ninja_s_ani01; "
                   "frames ex_01_ninja_s_ani02 to ex_01_ninja_s_ani05 (0.5, 0.5, 0.5, 0.5 s)",
     .variantGameOver = 3},
    {.row = 11, .zone = "透明_ex02_ninja", .closesLine = true, .attack = "up_ex_02_ninja", .attackWait = 1.5,
     .run = RUN_A("ex_02_ninja"), .gameOver = 4, .area = "ex02", .variantItem = "z_itm_shuriken",
     .variantAttack = "up_ex_02_ninja",
     .variantRun = "+ex_02_ninja_ani00; 0.5 s; +ex_02_ninja_s_ani01; 1 s; -ex_02_ninja_ani00; -ex_02_ninja_s_ani01; "
                   "+ex_02_ninja_s_ani02; 0.5 s; frames ex_02_ninja_ani01 to ex_02_ninja_ani03 (0.5, 0.5, 0.5 s)",
     .variantGameOver = 4},
    {.row = 12, .zone = "透明_ex02_mon", .closesLine = false, .safeHidden = "obj_ex_02_01ninja",
     .safe = "top up_ex_02_room", .spot = "up_ex_02_gate", .intro = "ex_02_gate_ani00", .introWait = 1.5,
     .attack = "up_ex_02_ninja", .attackWait = 0.5, .run = RUN_A("ex_02_ninja"), .gameOver = 4, .area = "ex02"},
    {.row = 13, .zone = "透明_ex02_mon_2", .closesLine = false, .safeHidden = "obj_ex_02_03ninja",
     .safe = "top up_ex_02_room", .spot = "up_ex_02_gate", .intro = "ex_02_gate2_ani00", .introWait = 1.5,
     .attack = "up_ex_02_ninja2", .attackWait = 0.5, .run = RUN_A("ex_02_ninja2"), .gameOver = 5, .area = "ex02"},
    {.row = 14, .zone = "透明_ex02_左のつぼ", .closesLine = false, .safeHidden = "obj_ex_02_01ninja",
     .safe = "top up_ex_02_vase", .spot = "up_ex_02_vase", .intro = "ex_02_vase_ani00", .introWait = 1.5,
     .attack = "up_ex_02_ninja", .attackWait = 0.5, .run = RUN_A("ex_02_ninja"), .gameOver = 4, .area = "ex02"},
    {.row = 15, .zone = "透明_ex02_左のつぼ_2", .closesLine = false, .attack = "up_ex_02_ninja2", .attackWait = 1.5,
     .run = RUN_A("ex_02_ninja2"), .gameOver = 5, .area = "ex02", .variantItem = "z_itm_bomb",
     .variantAttack = "up_ex_02_ninja2", .variantRun = RUN_BOMB("ex_02_ninja2_b", "ex_02_ninja2"), .variantGameOver = 5},
    {.row = 16, .zone = "透明_ex02_木の上のつぼ", .closesLine = true, .rightItem = "z_itm_shuriken",
     .spot = "up_ex_02_tree", .intro = "ex_02_tree_ani00", .introWait = 1.5, .attack = "up_ex_02_ninja",
     .attackWait = 1.5, .run = RUN_A("ex_02_ninja"), .gameOver = 4, .area = "ex02"},
    {.row = 17, .zone = "透明_ex04_忍者_1", .closesLine = false, .attack = "up_ex_04_ninja", .attackWait = 1.5,
     .run = RUN_B("ex_04_ninja"), .gameOver = 7, .area = "ex04"},
    {.row = 18, .zone = "透明_ex04_忍者_2", .closesLine = false, .attack = "up_ex_04_dog", .attackWait = 1.5,
     .run = RUN_B("ex_04_dog"), .gameOver = 6, .area = "ex04"},
    {.row = 19, .zone = "透明_ex05_忍者", .closesLine = false, .attack = "up_ex_05_ninja", .attackWait = 1.5,
     .run = RUN_B("ex_05_ninja"), .gameOver = 9, .area = "ex05"},
    {.row = 20, .zone = "透明_ex05_影_2", .closesLine = false, .attack = "up_ex_05_ninja2", .attackWait = 1.5,
     .run = RUN_B5("ex_05_ninja2"), .gameOver = 11, .area = "ex05"},
    {.row = 21, .zone = "透明_ex05_ツボ", .closesLine = false, .rightItem = "z_itm_shuriken2",
     .rightShown = "obj_ex_05_02vase_ninjadown", .safeKey = "proc_Ex_7入力成功", .safe = "top up_ex_05_tubo",
     .spot = "up_ex_05_tubo", .intro = "ex_05_tubo_ani00", .introWait = 1, .attack = "up_ex_05_ninja", .attackWait = 1,
     .run = RUN_B("ex_05_ninja"), .gameOver = 9, .area = "ex05"},
    {.row = 22, .zone = "透明_ex05_子犬", .closesLine = false, .safeKey = "proc_Ex_7入力成功", .safe = "top up_ex_05_dog",
     .spot = "up_ex_05_dog", .intro = "ex_05_dog_ani00", .introWait = 1, .attack = "up_ex_05_ninja", .attackWait = 1,
     .run = RUN_B("ex_05_ninja"), .gameOver = 9, .area = "ex05"},
    {.row = 23, .zone = "透明_ex05_門", .closesLine = false, .safeKey = "proc_Ex_7入力成功", .safe = "view ex_07",
     .spot = "up_ex_05_gate", .intro = "ex_05_gate_ani00", .introWait = 1, .attack = "up_ex_05_ninja", .attackWait = 1,
     .run = RUN_B("ex_05_ninja"), .gameOver = 9, .area = "ex05"},
    {.row = 24, .zone = "透明_ex06_忍者_1", .closesLine = false, .attack = "up_ex_06_ninja", .attackWait = 1.5,
     .run = RUN_B("ex_06_ninja"), .gameOver = 8, .area = "ex06", .variantItem = "z_itm_bomb",
     .variantAttack = "up_ex_06_ninja", .variantRun = RUN_BOMB("ex_06_ninja_b", "ex_06_ninja"), .variantGameOver = 8},
    {.row = 25, .zone = "透明_ex06_門", .closesLine = false, .spot = "up_ex_06_gate", .intro = "ex_06_gate_ani00",
     .introWait = 1, .attack = "up_ex_06_ninja", .attackWait = 1, .run = RUN_B("ex_06_ninja"), .gameOver = 8,
     .area = "ex06"},
    {.row = 26, .zone = "透明_ex06_馬", .closesLine = false, .rightItem = "z_itm_carrot", .spot = "up_ex_06_uma",
     .intro = "ex_06_uma_ani00", .introWait = 1, .attack = "up_ex_06_ninja", .attackWait = 1,
     .run = RUN_B("ex_06_ninja"), .gameOver = 8, .area = "ex06"},
};
}  // namespace

// Stands outside the unnamed namespace, which is closed before it and opened again after it,
// because a function inside could not be called from other source files.
std::span<const Trap> traps() { return kTraps; }

namespace {

// Each row names an area, the restart keys to clear and the one to set. As kRestarts takes the
// first true key, the keys tested before an area's own have to be cleared. After a death in ex05
// and then one in ex01, ex5_err is still true, but ex1_err is tested first and ex_01 is shown; a
// new death in ex05 clears ex1_err, so ex_05 is shown. This is why ex01 has nothing to clear.
const RestartArea kAreas[] = {
    {"ex01", {}, "ex1_err"},
    {"ex02", {"ex1_err"}, "ex2_err"},
    {"ex04", {"ex1_err", "ex2_err", "ex5_err", "ex6_err"}, "ex4_err"},
    {"ex05", {"ex1_err", "ex2_err", "ex4_err", "ex6_err"}, "ex5_err"},
    {"ex06", {"ex1_err", "ex2_err", "ex4_err", "ex5_err"}, "ex6_err"},
};

// Tested in this order; the first true key picks the view.
const escape::RestartRow kRestarts[] = {
    {"ex1_err", "ex_01"}, {"ex2_err", "ex_02"}, {"ex4_err", "ex_04"}, {"ex5_err", "ex_05"}, {"ex6_err", "ex_06"},
};

std::string seconds(double s) {
    char b[32];
    std::snprintf(b, sizeof b, "%g s", s);
    return b;
}

// Finds the item use that belongs to a trap's zone. The result points into kUses, so it stays
// valid and is not to be freed; it is null when the zone has no use, which trapSteps() has to
// allow for.
const Use* useOf(std::string_view zone) {
    for (const Use& u : kUses)
        if (zone == u.zone) return &u;
    return nullptr;
}

// Tells whether a zone already gets its step row from kTraps. Of the zones in kUses this is true
// for three: 透明_ex02_木の上のつぼ (row 16), 透明_ex05_ツボ (row 21) and 透明_ex06_馬 (row 26).
bool trapZone(std::string_view zone) {
    for (const Trap& t : kTraps)
        if (zone == t.zone) return true;
    return false;
}

// The attack: the close-up shown, the tapped zone off, the run, the game-over zone, the keys.
std::string attackSteps(const Trap& t, const char* attack, const char* run, int gameOver) {
    std::string s;
    // Puts the separator in front of the step, so `s` must already hold one when this is called.
    // Both branches below therefore assign their "open" step first.
    auto off = [&](const char* zone) { s += std::string("; off ") + zone; };
    // An empty string stands for "no spot". The test reads the first character, so this field,
    // like the other optional texts of a trap, must point to a string and never be null.
    if (*t.spot) {
        // With a spot the attack has two stages. Row 2 gives "open up_ex_01_gate; off 閉じるボタン; off
        // 透明_ex01_gate; 1 s; +ex_01_gate_ani00; 1.5 s; open up_ex_01_ninja; off 閉じるボタン; 0.5 s",
        // followed by the run.
        s = std::string("open ") + t.spot + "; off 閉じるボタン";
        // The tapped zone goes off before the first wait; otherwise a second tap during the attack
        // could start it again.
        off(t.zone);
        for (const char* z : t.alsoOff) off(z);
        // A trap with a spot needs an intro picture as well: its name is added here without a
        // test, and an empty one would leave a bare "+".
        s += "; 1 s; +" + std::string(t.intro) + "; " + seconds(t.introWait);
        // In this branch attackWait counts from the change of close-up, not from the tap. In row 2
        // the run starts 3 s after the tap: 1 s, then 1.5 s for the intro, then 0.5 s.
        s += std::string("; open ") + attack + "; off 閉じるボタン; " + seconds(t.attackWait);
    } else {
        // Without a spot the attack's close-up opens at the tap and attackWait is the whole delay
        // before the run. Row 3 waits 1.5 s here.
        s = std::string("open ") + attack + "; off 閉じるボタン";
        off(t.zone);
        // Row 1 is the one trap that fills alsoOff: it turns off 透明_ex01_box_open, whose tap would
        // otherwise open the box and write its key while the attack runs.
        for (const char* z : t.alsoOff) off(z);
        s += "; " + seconds(t.attackWait);
    }
    // The number is joined to the zone's name, so it has to be one of those in kGameOverZones: 4
    // gives 透明_ゲームオーバー_4.
    s += std::string("; ") + run + "; gameover 透明_ゲームオーバー_" + std::to_string(gameOver);
    const std::string keys = restartSteps(t.area);
    // The separator is added only when there are restart steps, so the text cannot end in an empty
    // step.
    if (!keys.empty()) s += "; " + keys;
    return s;
}

}  // namespace

std::span<const RestartArea> restartAreas() { return kAreas; }

// Binds the shared builder to this stage's areas, so callers such as attackSteps() and lockE()
// pass just the area's name. The qualified call reaches the builder in escape, not this function.
std::string restartSteps(std::string_view area) { return escape::restartSteps(kAreas, area); }

// Builds the row's text from the inside out. The attack comes first, and each optional field that
// is filled wraps the text so far in the else branch of a new test. The test added last is
// therefore made first at a tap: the right item, then the safe key, then the hidden picture, then
// the variant item, and the plain attack if none of them holds. Changing the order of these blocks
// changes which test wins.
std::string trapSteps(const Trap& t) {
    std::string fatal = attackSteps(t, t.attack, t.run, t.gameOver);
    // A wrong item that gets a reaction of its own but is still fatal. Row 3 with the shuriken
    // selected runs in up_ex_01_ninja_s and ends in game over 3; with another item or none it runs
    // in up_ex_01_ninja and ends in game over 2.
    if (*t.variantItem)
        fatal = std::string("if item ") + t.variantItem + " { " +
                attackSteps(t, t.variantAttack, t.variantRun, t.variantGameOver) + " } else { " + fatal + " }";
    // Here the guard's own picture tells whether the spot is free. Row 12 opens up_ex_02_room once
    // obj_ex_02_01ninja is hidden. That also holds after a load, because the replay rule of
    // proc_Ex_1入力成功 hides the same picture; a rule that left it showing would bring the attack
    // back.
    if (*t.safeHidden) fatal = std::string("if not shown ") + t.safeHidden + " { " + t.safe + " } else { " + fatal + " }";
    // Used where a guard's defeat is known by its key. Rows 22 and 23 wait for proc_Ex_7入力成功, the
    // key of the shuriken thrown at the pot: from then on the one opens up_ex_05_dog and the other
    // leads to ex_07.
    if (*t.safeKey) fatal = std::string("if ") + t.safeKey + " { " + t.safe + " } else { " + fatal + " }";
    // The right item is tested before everything else, so the item's use replaces the attack
    // instead of running beside it.
    if (*t.rightItem) {
        const Use* u = useOf(t.zone);
        std::string cond = std::string("item ") + t.rightItem;
        // Row 21 also asks for a picture: the second shuriken works on the pot only while
        // obj_ex_05_02vase_ninjadown is shown, which the coin's steps bring about. Used before
        // that, the shuriken falls through to the tests inside, and the attack follows as long as
        // proc_Ex_7入力成功 is not set.
        if (*t.rightShown) cond += std::string(" and shown ") + t.rightShown;
        // Rows 16, 21 and 26 have a right item, and each finds its steps in kUses. A right item on
        // a zone without a use would give an empty block, and the tap would then do nothing.
        fatal = "if " + cond + " { " + (u ? u->steps : "") + " } else { " + fatal + " }";
    }
    // The step stands in front of all the tests, so it runs at each tap on the zone, whether the
    // tap turns out right, safe or fatal.
    return t.closesLine ? "close line; " + fatal : fatal;
}

namespace {

// The numbers are those the step texts can end in: 1 to 9 and 11 from the gameOver and
// variantGameOver fields of kTraps, 15 from the wrong answer in lockE().
const char* const kGameOverZones[] = {
    "透明_ゲームオーバー_1", "透明_ゲームオーバー_2", "透明_ゲームオーバー_3", "透明_ゲームオーバー_4",
    "透明_ゲームオーバー_5", "透明_ゲームオーバー_6", "透明_ゲームオーバー_7", "透明_ゲームオーバー_8",
    "透明_ゲームオーバー_9", "透明_ゲームオーバー_11", "透明_ゲームオーバー_15",
};

// Names have to match the "view" steps to the letter: the arrow lock's view is "ex42", without the
// underscore the other names have. ex_09 is where both of that lock's endings play.
const char* const kMainViews[] = {"ex_01", "ex_02", "ex_03", "ex_04", "ex_05", "ex_06", "ex_07", "ex_09", "ex42"};

// Stage 3's lock names: close-up "lock_input_08_ex", opened by "透明_lock_input_08_ex", confirmed by
// "btn_input_08".
constexpr escape::LockNames kDialNames{"lock_input_{no}_ex", "透明_lock_input_{no}_ex", "透明_input_{no}_{d}",
                                       "input_{no}_{d}_{f}", "btn_input_{no}", "", "", ""};
// Lock k sits behind the right chest's first lid, whose zone opens it.
constexpr escape::LockNames kLockKNames{"lock_input_12_ex", "透明_ex_02_room_tansu_right_3", "", "", "",
                                        "透明_input_12_{k}", "input_12_{a}", "透明_err_red_12"};

// A right answer writes its key, closes the close-up after 1.5 s, then opens the chest.
constexpr escape::LockWaits kWaits{1.5, 1.3, 0.5};

// An answer names one picture per dial, in the pattern of kDialNames: the dial, then its face.
// "input_08_2_3" is dial 2 on face 3, so lock 08 opens at 1, 3, 2, 2, 4 and lock 07 at 4, 2, 1, 3.
// The list must be as long as the number of dials, with faces between lowest and highest.
const escape::DialLock kDials[] = {
    {"08", 5, {.lowest = 1, .highest = 4, .scanFrom = {}}, {"input_08_1_1", "input_08_2_3", "input_08_3_2", "input_08_4_2", "input_08_5_4"},
     "proc_Ex_2入力成功", {{"ex_02_room_tansu_left_cl"}, {"ex_02_room_tansu_left_itm"}, "透明_ex_02_room_tansu_left_itm"},
     &kDialNames, kWaits},
    {"07", 4, {.lowest = 1, .highest = 5, .scanFrom = {}}, {"input_07_1_4", "input_07_2_2", "input_07_3_1", "input_07_4_3"}, "proc_Ex_8入力成功",
     {{"ex_07_room_box_cl"}, {"ex_07_room_box_itm"}, "透明_ex_07_room_box_itm"}, &kDialNames, kWaits},
};

// Lock k: nine presses of two buttons; the press that starts a check leaves its button off.
const escape::SequenceLock kSequences[] = {
    {.no = "k",
     .buttons = 2,
     .answer = {2, 2, 1, 2, 2, 1, 1, 2, 1},
     .key = "proc_Ex_14入力成功",
     .opening = {{"ex_02_room_tansu_right_cl02"}, {}, "透明_ex_02_room_tansu_right_4"},
     .counter = escape::stageField(&st3::lock_k_入力テキスト0),
     .record = escape::stageField(&st3::lock_k_配列),
     .flash = 0.2,
     .errorFlash = 0.1,
     .openerResets = true,
     .pressNumber = escape::PressNumber::afterFlash,
     .buttonsOffOnRight = true,
     .lastButtonBack = false,
     .oneCheckAtATime = true,
     .names = &kLockKNames,
     .waits = kWaits},
};

// The order matters, because later rules undo what earlier ones set up. Rule 1 adds the shuriken
// and rule 2 removes it; rule 8 shows obj_ex_02_03ninja and turns on 透明_ex02_左のつぼ_2, and rule 23
// takes both back. Moved above rule 8, rule 23 would leave the ninja standing after a load
// although the bomb had been fired. A rule gives only the lasting result of the matching steps, so
// the two have to be changed together.
const escape::ReplayRule kReplay[] = {
    {"itm_shuriken", "add shuriken; off 透明_ex03_tree; hide 03_tree_itm; hide obj_ex_03_01shuriken"},  // 1
    {"proc_Ex_1入力成功", "remove shuriken; off 透明_ex02_木の上のつぼ; hide obj_ex_02_01ninja; off 透明_ex02_ninja; hint 4002 +3"},  // 2
    {"proc_Ex_2入力成功", "off 透明_lock_input_08_ex; hide ex_02_room_tansu_left_cl; show ex_02_room_tansu_left_itm; on 透明_ex_02_room_tansu_left_itm"},  // 3
    {"itm_orikey01", "add orikey01; off 透明_ex_02_room_tansu_left_itm; hide ex_02_room_tansu_left_itm; hint 4003 +3"},  // 4
    {"itm_basket", "add basket; off 透明_ex_03_cannon_itm; hide ex_03_cannon_itm; hide obj_ex_03_02kago"},  // 5
    {"proc_Ex_3入力成功", "remove orikey01; off 透明_ex03_up_key; off 透明_ex03_right_2; off 透明_ex03_right_3; hide ex_03_right_cl; on 透明_ex03_right_4"},  // 6
    {"itm_basket_stone", "remove basket; add basket_stone; off 透明_ex03_right_4; hide ex_03_right_itm; on 透明_ex_03_cannon_itm_2"},  // 7
    {"proc_Ex_4入力成功", "remove basket_stone; off 透明_ex_03_cannon_itm_2; hide obj_ex_01_01ninja; show obj_ex_02_03ninja; off 透明_ex01_ninja; off 透明_ex02_左のつぼ; on 透明_ex02_左のつぼ_2; off 透明_ex02_mon; on 透明_ex02_mon_2; hint 4004 +3"},  // 8
    {"proc_Ex_5入力成功", "off 透明_ex01_box_open; hide ex_01_box_cl; show ex_01_box_itm1; show ex_01_box_itm2; on 透明_ex01_box_itm_1"},  // 9
    {"itm_shuriken2", "add shuriken2; off 透明_ex01_box_itm_1; hide ex_01_box_itm1; on 透明_ex01_box_itm_2"},  // 10
    {"itm_koban", "add koban; off 透明_ex01_box_itm_2; hide ex_01_box_itm2"},  // 11
    {"proc_Ex_6入力成功", "remove koban; off 透明_ex_05_kage_置く; show ex_05_kage_ani00; hide obj_ex_05_01ninja; show obj_ex_05_02vase_ninjadown; off 透明_ex05_影; off 透明_ex05_忍者; on 透明_ex05_影_2"},  // 12
    {"proc_Ex_7入力成功", "remove shuriken2; off 透明_ex05_ツボ; hide obj_ex_05_02vase_ninjadown; off 透明_ex05_影_2; hint 4005 +3"},  // 13
    {"proc_Ex_8入力成功", "off btn_input_07; off 透明_lock_input_07_ex; hide ex_07_room_box_cl; show ex_07_room_box_itm; on 透明_ex_07_room_box_itm"},  // 14
    {"itm_kama", "add kama; off 透明_ex_07_room_box_itm; hide ex_07_room_box_itm; hint 4006 +3"},  // 15
    {"proc_Ex_9入力成功", "remove kama; off 透明_ex_05_dog_s_ani02; hide ex_05_dog_cl; show ex_05_dog_itm; show obj_ex_05_04key; hide obj_ex_05_03dog; off 透明_ex04_忍者_2; hide obj_ex_04_01right_ninja; on 透明_ex_05_dog_s_ani03"},  // 16
    {"itm_orikey02", "add orikey02; off 透明_ex_05_dog_s_ani03; on 透明_ex_05_dog_s_ani04; hide ex_05_dog_itm; hide obj_ex_05_04key"},  // 17
    {"proc_Ex_10入力成功", "remove orikey02; off 透明_ex_07_room_box_4; off 透明_ex_07_room_box_3; hide ex_07_room_cl; hide ex_07_room_cage_cl; show ex_07_room_cage_itm; on 透明_ex_07_room_box_6"},  // 18
    {"itm_meat", "add meat; off 透明_ex_07_room_box_6; hide ex_07_room_cage_itm; hide ex_07_room_itm"},  // 19
    {"proc_Ex_11入力成功", "remove meat; off 透明_ex_05_dog_s_ani04; off 透明_ex04_忍者_1; on 透明_ex04_忍者_1_2; off 透明_ex05_子犬; show obj_ex_05_05tiger; hide obj_ex_04_02left_ninja; show obj_ex_04_03bomb; hint 4007 +3"},  // 20
    {"itm_bomb", "add bomb; off 透明_ex_04_bomb_1; show ex_04_bomb_itm_2; on 透明_ex_04_bomb_2; hide ex_04_bomb_itm; on 透明_ex_03_cannon_itm_3; hide obj_ex_04_03bomb; show obj_ex_04_04key"},  // 21
    {"itm_boxkey", "add boxkey; off 透明_ex_04_bomb_2; hide obj_ex_04_04key; off 透明_ex04_忍者_1_2"},  // 22
    {"proc_Ex_12入力成功", "remove bomb; off 透明_ex_03_cannon_itm_3; hide obj_ex_02_03ninja; hide obj_ex_02_02vase; off 透明_ex02_左のつぼ_2"},  // 23
    {"proc_Ex_13入力成功", "remove boxkey; off 透明_ex_02_room_tansu_right_2; off 透明_ex_02_room_tansu_right_1; hide ex_02_room_tansu_right_cl01; on 透明_ex_02_room_tansu_right_3"},  // 24
    {"proc_Ex_14入力成功", "off 透明_ex_02_room_tansu_right_3; hide ex_02_room_tansu_right_cl02; on 透明_ex_02_room_tansu_right_4"},  // 25
    {"itm_carrot", "add carrot; off 透明_ex_02_room_tansu_right_4; hide ex_02_room_tansu_right_itm"},  // 26
    {"proc_Ex_15入力成功", "remove carrot; off 透明_ex06_馬; hide ex_06_uma_cl; hide obj_ex_06_ani00; hide obj_ex_06_ani01; hide obj_ex_06_02umaninja; off 透明_ex06_忍者_1; on 透明_ex06_馬_2; on 透明_ex_06_uma_itm; off 透明_ex06_門; on 透明_ex06_門_2"},  // 27
    {"itm_lasthint", "add lasthint; off 透明_ex_06_uma_itm; hide ex_06_uma_itm"},  // 28
};

// The step rows: the item uses of their own order, the traps with their guards, the clear.
struct Rows {
    // The rows keep bare pointers into these strings. A deque does not move its elements when it
    // grows at the end, while a vector would, and the characters of a short string may lie inside
    // the string object itself.
    std::deque<std::string> texts;  // stable addresses for the rows' texts
    // Must not outlive `texts`. A copy of Rows would hold pointers into the original's texts, so
    // the one instance is passed by reference.
    std::vector<escape::StepRow> rows;

    Rows() {
        for (const Use& u : kUses) {
            // Without this the zone would get two rows, and the plain one would leave out the
            // guard.
            if (trapZone(u.zone)) continue;  // its trap row tests the item
            // With an item the steps are wrapped in an "if" without an else, so a tap with a wrong
            // item or none does nothing. Uses without an item, such as the lid of the box in ex01,
            // run at any tap. emplace_back returns the stored string, so `s` refers to the element
            // in the deque and not to a temporary.
            const std::string& s = *u.item ? texts.emplace_back(std::string("if item ") + u.item + " { " + u.steps + " }")
                                           : texts.emplace_back(u.steps);
            rows.push_back({u.zone, s.c_str()});
        }
        // One row per trap, in the order of kTraps, with its guard tests and, where it has one,
        // the item's use already in the text.
        for (const Trap& t : kTraps) rows.push_back({t.zone, texts.emplace_back(trapSteps(t)).c_str()});
        // This zone is turned on by the right answer of the arrow lock, so the stage cannot be
        // cleared before that.
        rows.push_back({"透明_オールクリア", "stop bgm_grandpa; sound clear; screen allclear"});
    }
};

// Built once, at the first call, and kept until the program ends. tables() stores a span over
// `rows`, so this has to hand out a reference to the static and not a copy.
const Rows& stepRows() {
    static const Rows r;
    return r;
}

}  // namespace

// The arrow lock behind the gate of ex06. Its entry zone comes on when the carrot has sent the
// rider away, both in play and in the replay of proc_Ex_15入力成功. Its press counter and record are
// fields of the st3 object, so the table itself stays constant.
const escape::ArrowLock& lockE() {
    // Static because the lock below keeps only a pointer to the characters. Both arrows go off
    // first, so no press can come in while the ending plays. The restart steps are those of ex06,
    // so the next load shows ex_06, in front of the gate.
    static const std::string wrong =
        "off 透明_ex42_右; off 透明_ex42_左; 1 s; view ex_09; +ex_09_ani00; 1.5 s; "
        "frames obj_ex_09_ani01 to obj_ex_09_ani04 (0.5, 0.5, 0.5, 0.5 s); gameover 透明_ゲームオーバー_15; " +
        restartSteps("ex06");
    // Buttons and arrow pictures are paired by position, and the answer counts from 1: 1 is 左
    // (left), 2 is 右 (right). The answer 2, 2, 1, 2, 2, 1, 2 is therefore right, right, left,
    // right, right, left, right. A right answer shows ex_09 and turns on the zone whose step row
    // plays the clear.
    static const escape::ArrowLock e{
        .entry = "透明_ex06_門_2",
        .enter = "view ex42",
        .view = "ex42",
        .buttons = {"透明_ex42_左", "透明_ex42_右"},
        .arrows = {"lock_e_ani01_hidari", "lock_e_ani01_migi"},
        .pressPicture = "lock_e_ani00",
        .pressWait = 0.3,
        .answer = {2, 2, 1, 2, 2, 1, 2},
        .counter = escape::stageField(&st3::lock_e_入力テキスト0),
        .record = escape::stageField(&st3::lock_e_配列),
        .right = "sound true; 1.5 s; view ex_09; on 透明_オールクリア",
        .wrong = wrong.c_str(),
    };
    return e;
}

// Gathers the stage for its constructor. Item uses all go in through the step rows here, so the
// itemUses and combinations that stage 2 fills are not named.
const escape::StageTables& tables() {
    // Filled at the first call, which also builds the step rows and the arrow lock. The table
    // refers to those statics, and the arrow lock goes in as a span of one element over the object
    // lockE() returns. Designated initialisers must follow the order in which StageTables declares
    // its members, so a new entry has to go in at its own place.
    static const escape::StageTables t{
        .scene = "st3",
        .number = "3",
        .items = {"02up_2"},
        .mainViews = kMainViews,
        .firstView = "ex_01",
        .replay = {"hint 4001 +3; music bgm_grandpa", kReplay, kRestarts},
        .moves = kMoves,
        .closeUps = kCloseUps,
        .pickUps = kPickUps,
        .stepRows = stepRows().rows,
        .dialLocks = kDials,
        .sequenceLocks = kSequences,
        .arrowLocks = std::span(&lockE(), 1),
        .gameOverZones = kGameOverZones,
    };
    return t;
}

}  // namespace st3tables

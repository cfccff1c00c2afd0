/*
 * Holds, as plain data, how a saved game is brought back and which hint is due, next to three
 * helpers that build an item's id, picture path and progress key from its short name. A replay
 * rule ties one progress key to the lasting result of that step, without the waits and sounds of
 * live play; a hint rule ties the state of a key to a hint id. Nothing here runs the rules:
 * st0::stageTables() passes both spans on to the escape-stage frame. What a rule leaves on screen
 * and in the item box has to agree with the live steps in use_table.cpp.
 */
#include "stages/st0/tables.h"

namespace st0tables {

// itemId("driver") gives z_itm_driver, the form in which use_table.cpp names the item a zone asks
// for. The view is copied into a string first because std::string has no operator+ for a
// string_view before C++26. The result owns its text, so it may outlive n.
std::string itemId(std::string_view n) { return "z_itm_" + std::string(n); }
// itemPicture("driver") gives Images/Stage/02_up/itm_driver, without a file extension. The folder
// 02_up is also set as .items.folder in st0::stageTables(), so the two have to change together.
std::string itemPicture(std::string_view n) { return "Images/Stage/02_up/itm_" + std::string(n); }
// itemKey("driver") gives itm_driver, the key of replay rule 2 and of the hint rule for 1001. Not
// every item comes back through a key of this form: the pipe has no replay rule of its own and is
// added by rule 32, under z_itm_hexbar_入力成功.
std::string itemKey(std::string_view n) { return "itm_" + std::string(n); }

// In the order of the course of the game; the item box is rebuilt in this order too.
static const ReplayRule kReplay[] = {
    {1, "proc_1入力成功", "off 透明_input_01; hide 04_left_shita_cl01; show 04_left_shita_itm01; on 透明_04_left_shita_itm01"},
    {2, "itm_driver", "add driver; off 透明_04_left_shita_itm01; hide 04_left_shita_itm01; hint"},
    {3, "proc_2入力成功", "off 透明_input_02; hide 04_left_shita_cl02; show 04_left_shita_itm02; on 透明_04_left_shita_itm02"},
    {4, "itm_totte", "add totte; off 透明_04_left_shita_itm02; hide 04_left_shita_itm02; hint"},
    {5, "proc_3入力成功", "off 透明_input_03; hide 01_left_right_cl01; show 01_left_right_itm01; on 透明_01_left_right_itm01"},
    {6, "itm_cord", "add cord; off 透明_01_left_right_itm01; hide 01_left_right_itm01; hint"},
    {7, "proc_4入力成功", "off 透明_input_04; hide 01_right_shita_left_cl; show 01_right_shita_left_itm; on 透明_01_right_shita_left_itm"},
    {8, "itm_cutter", "add cutter; off 透明_01_right_shita_left_itm; hide 01_right_shita_left_itm; hint"},
    {9, "proc_5入力成功", "off 透明_input_05; hide 01_left_left_cl01; show 01_left_left_itm01; on 透明_01_left_left_itm01"},
    {10, "itm_coin", "add coin; off 透明_01_left_left_itm01; hide 01_left_left_itm01; hint"},
    {11, "proc_6_1入力成功", "remove driver; off 透明_01_left_left_up; off 透明_01_left_left_1; show 01_left_left_cl03; on 透明_input_06; hint"},
    {12, "proc_6_2入力成功", "off 透明_input_06; hide 01_left_left_cl02; hide 01_left_left_cl03; show 01_left_left_itm02; on 透明_01_left_left_itm02"},
    {13, "itm_gun", "add gun; off 透明_01_left_left_itm02; hide 01_left_left_itm02; hint"},
    {14, "z_itm_totte_入力成功", "remove totte; off 透明_01_right_shita_cen; hide 01_right_shita_cen_ani00; hide 01_right_shita_cen_cl; show 01_right_shita_cen_itm; on 透明_01_right_shita_cen_itm; show bg_01_obj01; show 01_right_shita_totte"},
    {15, "itm_wineopener", "add wineopener; off 透明_01_right_shita_cen_itm; hide 01_right_shita_cen_itm; hint"},
    {16, "z_itm_cord_入力成功", "remove cord; off 透明_02_cen_up_1; off 透明_02_cen_1; hide 02_cen_up_cl; hide 02_cen_cl; hide 02_cen_shita_cl; show bg_02_obj01"},
    {17, "proc_7入力成功", "off 透明_input_07; hide 04_left_shita_cl03; show 04_left_shita_cl04; on 透明_04_left_shita_itm03; hint"},
    {18, "z_itm_cutter_入力成功", "remove cutter; off 透明_03_cen_shita_box; hide 03_cen_shita_box_cl; show 03_cen_shita_box_itm; on 透明_03_cen_shita_box_itm"},
    {19, "itm_wrench_break", "add wrench_break; off 透明_03_cen_shita_box_itm; hide 03_cen_shita_box_itm; hint"},
    {20, "z_itm_coin_入力成功", "remove coin; off 透明_02_right_right_coin_1; off 透明_02_right_right_1; show 02_right_right_coin_ani06; show 02_right_right_gum_ani00"},
    {21, "proc_8入力成功", "off 透明_input_08; hide 01_right_shita_right_cl; show 01_right_shita_right_itm; on 透明_01_right_shita_right_itm"},
    {22, "itm_tanchi", "add tanchi; off 透明_01_right_shita_right_itm; hide 01_right_shita_right_itm; hint"},
    {23, "itm_cork", "remove wineopener; off 透明_04_left_shita_up; hide 04_left_shita_up_cl; hide 04_left_shita_cl04; add cork"},
    {24, "itm_gun2", "remove gun; remove cork; add gun2"},
    {25, "itm_ball", "remove gun2; off 透明_03_right_ue; show 03_right_ue_ani06; show bg_03_obj01; add ball; hint"},
    {26, "z_itm_tanchi_入力成功", "remove tanchi; off 透明_02_cen_sand; on 透明_02_cen_sand_2; show 02_cen_sand_ani05; show 02_cen_sand_ani06"},
    {27, "itm_wrench_parts", "off 透明_02_cen_sand_2; hide 02_cen_sand_ani06; hide 02_cen_sand_ani05; add wrench_parts"},
    {28, "itm_wrench", "remove wrench_parts; remove wrench_break; add wrench; hint"},
    {29, "z_itm_ball_入力成功", "remove ball; off 透明_03_left_box01_up; off 透明_03_left_box01; show 03_left_box01_cl02; on 透明_input_09"},
    {30, "proc_9入力成功", "off 透明_input_09; hide 03_left_box01_cl01; hide 03_left_box01_cl02; show 03_left_box01_itm; on 透明_03_left_box01_itm"},
    {31, "itm_hexbar", "add hexbar; off 透明_03_left_box01_itm; hide 03_left_box01_itm; hint"},
    {32, "z_itm_hexbar_入力成功", "remove hexbar; off 透明_01_cen_shita_up; off 透明_01_cen_shita; hide 01_cen_shita_cl; hide 01_cen_shita_up_ani03; hide 01_cen_cl02; show bg_01_obj03; add pipe"},
    {33, "z_itm_wrench_入力成功", "remove wrench; off 透明_01_cen_ue; hide 01_cen_ue_cl; hide 01_cen_cl01; show bg_01_obj02"},
    {34, "proc_10入力成功", "off 透明_input_10; hide 03_left_box02_cl; show 03_left_box02_itm; on 透明_03_left_box02_itm"},
    {35, "itm_umbrella", "add umbrella; off 透明_03_left_box02_itm; hide 03_left_box02_itm; hint"},
    {36, "itm_umbrella_pipe", "add umbrella_pipe; remove pipe; remove umbrella"},
    {37, "z_itm_umbrella_pipe_入力成功", "remove umbrella_pipe; off 透明_02_left_ue; off 透明_02_left_2; hide 02_left_cl; show bg_02_obj02; on 透明_02_left_3; hint"},
    {38, "proc_11入力成功", "off 透明_input_11; hide 02_left_left_cl; show 02_left_left_itm; on 透明_02_left_left_itm"},
    {39, "itm_bell", "add bell; off 透明_02_left_left_itm; hide 02_left_left_itm; hint"},
    {40, "z_itm_bell_入力成功", "remove bell; off 透明_03_right_shita_cl01_up; off 透明_03_right_shita; show 03_right_shita_cl02; show bg_03_obj02; on 透明_input_12"},
    {41, "proc_12入力成功", "off 透明_input_12; hide 03_right_shita_cl01; hide 03_right_shita_cl02; show 03_right_shita_itm; on 透明_03_right_shita_itm"},
    {42, "itm_ram", "add ram; off 透明_03_right_shita_itm; hide 03_right_shita_itm; hint"},
    {43, "z_itm_ram_入力成功", "remove ram; off 透明_04_right_shita; off 透明_bg04_3; show bg_04_obj01; on 透明_bg04_3_2; hint"},
    {44, "proc_13入力成功", "off 透明_input_13; hide 05_right_right_cl; show 05_right_right_itm; on 透明_05_right_right_itm"},
    {45, "itm_earring", "add earring; off 透明_05_right_right_itm; hide 05_right_right_itm; hint"},
    {46, "proc_14入力成功", "off 透明_input_14; hide 05_left_left_cl; show 05_left_left_itm; on 透明_05_left_left_itm"},
    {47, "itm_record", "add record; off 透明_05_left_left_itm; hide 05_left_left_itm; hint"},
    {48, "proc_15入力成功", "off 透明_input_15; hide 05_right_left_cl; show 05_right_left_itm; on 透明_05_right_left_itm"},
    {49, "itm_fork", "add fork; off 透明_05_right_left_itm; hide 05_right_left_itm; hint"},
    {50, "proc_16入力成功", "off 透明_input_16; hide 01_left_right_cl02; show 01_left_right_itm02; on 透明_01_left_right_itm02"},
    {51, "itm_keyitm", "add keyitm; off 透明_01_left_right_itm02; hide 01_left_right_itm02; hint"},
    {52, "itm_ito", "add ito; remove earring; off 透明_05_left_fusen; off 透明_05_left_2; hide 05_left_cl01; show bg_05_obj02"},
    {53, "proc_17入力成功", "off 透明_input_17; hide 01_left_left_cl04; show 01_left_left_itm03; on 透明_01_left_left_itm03"},
    {54, "itm_hook", "add hook; off 透明_01_left_left_itm03; hide 01_left_left_itm03; hint"},
    {55, "proc_18入力成功", "off 透明_input_18; hide 01_left_right_cl03; on 透明_01_left_right_itm03; hint"},
    {56, "itm_hook_ito", "remove hook; remove ito; add hook_ito"},
    {57, "z_itm_hook_ito_入力成功", "remove hook_ito; off 透明_05_temae_1; hide 05_temae_cl01; show 05_temae_cl02; on 透明_input_19; show bg_05_obj03; hint"},
    {58, "proc_19入力成功", "off 透明_input_19; hide 05_temae_cl01; hide 05_temae_cl02; show 05_temae_itm; on 透明_05_temae_itm"},
    {59, "itm_bou", "add bou; off 透明_05_temae_itm; hide 05_temae_itm; hint"},
    {60, "z_itm_fork_入力成功", "remove fork; off 透明_01_left_ue_up; off 透明_01_left_ue_1; hide 01_left_ue_cl; hide 01_left_cl02; show bg_01_obj04"},
    {61, "03_cen_shita_rec_入力成功", "off 透明_03_cen_shita_rec; hide 03_cen_shita_rec_cl; on 透明_03_cen_shita_rec_2"},
    {62, "z_itm_record_入力成功", "remove record; off 透明_03_cen_shita_rec_up; show 03_cen_shita_rec_up_ani00; show 03_cen_shita_rec_up_ani01; show 03_cen_shita_rec_up_ani02; on 透明_03_cen_shita_rec_up_2"},
    {63, "01_left_right_lever_入力成功", "remove bou; off 透明_01_left_right_lever; show 01_left_right_lever_ani00; show 01_left_right_ani00; on 透明_01_left_right_lever_2"},
    {64, "01_left_right_lever_2_入力成功", "off 透明_01_left_right_lever_2; hide 01_left_right_lever_ani00; show 01_left_right_lever_ani01; hide 01_left_right_ani00; show 01_left_right_ani01; hide 01_temae_cl01_ani00; show 01_temae_cl02; on 透明_input_20"},
    {65, "proc_20入力成功", "off 透明_input_20; hide 01_temae_cl01; hide 01_temae_cl02; show 01_temae_itm; on 透明_01_temae_itm"},
    {66, "itm_minikey", "add minikey; off 透明_01_temae_itm; hide 01_temae_itm; hint"},
    {67, "itm_bar", "remove minikey; off 透明_05_left_lock; off 透明_05_left_3; hide 05_left_cl02; show bg_05_obj04; add bar"},
    {68, "z_itm_keyitm_はめる", "remove keyitm; off 透明_05_cen_1; show 05_cen_ani00; show 05_cen_ani01; show 01_cen_ani00; show 01_cen_ani01; show 01_cen_ani02; show bg_01_obj05; show bg_05_obj01; on 透明_01_cen_3; on 透明_05_cen_2"},
};

// Builds on rules 67 and 68: the first puts the bar into the item box, the second shows
// 01_cen_ani00 to ani02, and this one adds ani03 and takes the bar out again. Its steps are the
// lasting part of the 透明_01_cen_3 row in use_table.cpp. The picture 01_cen_ani03 matters beyond
// its looks, because the 透明_05_cen_2 row tests whether it is shown to decide how the key comes
// back out.
static const ReplayRule kBar{69, "z_itm_bar_はめる", "show 01_cen_ani03; show bg_01_obj06; remove bar"};

// Later rules undo what earlier ones set up, so the order carries meaning. With only proc_1入力成功
// reached, rule 1 shows 04_left_shita_itm01 and switches its zone on; with itm_driver reached too,
// rule 2 hides both again and adds the driver; rule 11 then removes the driver once it was used.
// Were rule 11 placed before rule 2, the used driver would be back in the box. The span views a
// static array, so it stays valid for the whole run, and its length follows the array when a row
// is added.
std::span<const ReplayRule> replayRules() { return kReplay; }
// Hands out rule 69 by itself. It is not among the rows of replayRules(), so code that walks that
// span does not meet it.
const ReplayRule& barRule() { return kBar; }

// Tested in this order; the last rule that holds decides.
static const HintRule kHints[] = {
    {"itm_minikey", true, "1029", true},
    {"itm_minikey", false, "1028", true},
    {"itm_bou", false, "1027", false},
    {"z_itm_hook_ito_入力成功", false, "1026", true},
    {"itm_hook", false, "1024", true},
    {"itm_record", false, "1021", false},
    {"proc_18入力成功", false, "1025", true},
    {"itm_fork", false, "1022", false},
    {"itm_earring", false, "1020", false},
    {"itm_keyitm", false, "1023", true},
    {"z_itm_ram_入力成功", false, "1019", false},
    {"itm_ram", false, "1018", true},
    {"itm_bell", false, "1017", false},
    {"z_itm_umbrella_pipe_入力成功", false, "1016", true},
    {"itm_hexbar", false, "1014", true},
    {"itm_ball", false, "1012", true},
    {"proc_7入力成功", false, "1009", true},
    {"itm_cord", false, "1003", true},
    {"itm_wineopener", false, "1008", false},
    {"itm_totte", false, "1002", true},
    {"itm_gun", false, "1007", true},
    {"proc_6_1入力成功", false, "1006", false},
    {"itm_driver", false, "1001", true},
    {"itm_umbrella", false, "1015", true},
    {"itm_wrench", false, "1013", false},
    {"itm_tanchi", false, "1011", true},
    {"itm_coin", false, "1005", true},
    {"itm_wrench_break", false, "1010", false},
    {"itm_cutter", false, "1004", true},
};

std::span<const HintRule> hintRules() { return kHints; }

}  // namespace st0tables

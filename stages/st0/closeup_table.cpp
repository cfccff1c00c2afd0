/*
 * Holds the room's navigation and its items as data: which zone turns to which view, which opens
 * which close-up and which yields which item. The stage's handlers take one row at a time: closeUp
 * just shows the row's view, while pickUp adds the item, stores its key and takes the zone and
 * picture away. The strings are scene object names looked up at run time, so the compiler does not
 * catch a misspelt one.
 */
#include "stages/st0/tables.h"

namespace st0tables {

using escape::CloseUp;
using escape::Move;
using escape::PickUp;

// The first four views form a ring: right goes 01, 02, 03, 04 and back to 01, and left runs the
// same ring the other way. A new view in the ring needs its neighbours' rows changed in both
// directions. bg_05 stands outside it, entered from bg_04 and left through its back zone to bg_04
// again.
static const Move kMoves[] = {
    {"移動_bg01_右", "bg_02"}, {"移動_bg02_右", "bg_03"}, {"移動_bg03_右", "bg_04"}, {"移動_bg04_右", "bg_01"},
    {"移動_bg01_左", "bg_04"}, {"移動_bg02_左", "bg_01"}, {"移動_bg03_左", "bg_02"}, {"移動_bg04_左", "bg_03"},
    {"透明_bg04_3_2", "bg_05"}, {"移動_bg05_back", "bg_04"},
};

// Close-ups can be chained: 透明_bg01_2 opens up_01_left, 透明_01_left_2 opens up_01_left_ue and
// 透明_01_left_ue_1 opens up_01_left_ue_up. The target cannot be worked out from the zone's name, as
// 透明_01_left_shita_1 leads to up_01_left_right. Lock 07 switches on 透明_04_left_shita_itm03, and
// lock 18 switches on 透明_01_left_right_itm03. A zone whose tap depends on the selected item, such
// as 透明_01_cen_3, has its own handler instead of a row.
static const CloseUp kCloseUps[] = {
    {"透明_bg01_1", "up_01_cen"},
    {"透明_bg01_2", "up_01_left"},
    {"透明_bg01_3", "up_01_right_shita"},
    {"透明_bg01_4", "up_01_light"},
    {"透明_bg01_5", "up_01_right_ue"},
    {"透明_bg01_6", "up_01_temae"},
    {"透明_01_cen_1", "up_01_cen_ue"},
    {"透明_01_cen_2", "up_01_cen_shita"},
    {"透明_01_cen_shita", "up_01_cen_shita_up"},
    {"透明_01_left_1", "up_01_left_shita"},
    {"透明_01_left_2", "up_01_left_ue"},
    {"透明_01_left_left_1", "up_01_left_left_up"},
    {"透明_01_left_right_itm03", "up_01_left_right_lever"},
    {"透明_01_left_shita_1", "up_01_left_right"},
    {"透明_01_left_shita_2", "up_01_left_left"},
    {"透明_01_left_ue_1", "up_01_left_ue_up"},
    {"透明_01_left_ue_2", "up_01_left_ue_fig"},
    {"透明_01_right_shita_1", "up_01_right_shita_cen"},
    {"透明_01_right_shita_2", "up_01_right_shita_left"},
    {"透明_01_right_shita_3", "up_01_right_shita_right"},
    {"透明_bg02_1", "up_02_cen"},
    {"透明_bg02_2", "up_02_right"},
    {"透明_bg02_3", "up_02_left"},
    {"透明_bg02_4", "up_02_cen_sand"},
    {"透明_bg02_5", "up_02_light"},
    {"透明_02_cen_1", "up_02_cen_up"},
    {"透明_02_cen_2", "up_02_cen_shita"},
    {"透明_02_cen_3", "up_02_cen_ue"},
    {"透明_02_left_1", "up_02_left_right"},
    {"透明_02_left_2", "up_02_left_ue"},
    {"透明_02_left_3", "up_02_left_left"},
    {"透明_02_right_1", "up_02_right_right"},
    {"透明_02_right_2", "up_02_right_left"},
    {"透明_02_right_3", "up_02_right_ue"},
    {"透明_02_right_right_1", "up_02_right_right_coin"},
    {"透明_02_right_right_2", "up_02_right_right_gum"},
    {"透明_bg03_1", "up_03_cen_shita"},
    {"透明_bg03_2", "up_03_left"},
    {"透明_bg03_3", "up_03_right_shita"},
    {"透明_bg03_4", "up_03_cen_ue"},
    {"透明_bg03_5", "up_03_right_ue"},
    {"透明_bg03_6", "up_03_light"},
    {"透明_03_cen_shita_1", "up_03_cen_shita_box"},
    {"透明_03_cen_shita_2", "up_03_cen_shita_rec"},
    {"透明_03_cen_shita_rec_2", "up_03_cen_shita_rec_up"},
    {"透明_03_left_1", "up_03_left_ue"},
    {"透明_03_left_2", "up_03_left_box01"},
    {"透明_03_left_3", "up_03_left_box02"},
    {"透明_03_left_box01", "up_03_left_box01_up"},
    {"透明_03_right_shita", "up_03_right_shita_cl01_up"},
    {"透明_bg04_1", "up_04_left_shita"},
    {"透明_bg04_2", "up_04_right_ue"},
    {"透明_bg04_3", "up_04_right_shita"},
    {"透明_bg04_4", "up_04_light"},
    {"透明_bg04_5", "up_04_left_ue"},
    {"透明_bg04_6", "up_04_cen"},
    {"透明_04_cen_1", "up_04_cen_ue"},
    {"透明_04_cen_2", "up_04_cen_shita"},
    {"透明_04_cen_shita_1", "up_04_cen_shita_up_left"},
    {"透明_04_cen_shita_2", "up_04_cen_shita_up_cen"},
    {"透明_04_cen_shita_3", "up_04_cen_shita_up_right"},
    {"透明_04_left_shita_itm03", "up_04_left_shita_up"},
    {"透明_04_right_ue", "up_04_right_ue_up"},
    {"透明_bg05_1", "up_05_right"},
    {"透明_bg05_2", "up_05_left"},
    {"透明_bg05_3", "up_05_temae"},
    {"透明_bg05_4", "up_05_cen"},
    {"透明_05_left_1", "up_05_left_left"},
    {"透明_05_left_2", "up_05_left_fusen"},
    {"透明_05_left_3", "up_05_left_lock"},
    {"透明_05_right_1", "up_05_right_right"},
    {"透明_05_right_2", "up_05_right_left"},
};

// A row gives the zone, the bare item name and the picture to hide; itemId, itemPicture and
// itemKey derive the other names from the bare one. Many rows pair with a lock: lock 01 shows
// 04_left_shita_itm01 and switches its zone on, and picking up the driver undoes both. The last
// row names the same frames as onTap透明_02_cen_sand_2, so a change to one belongs in the other.
static const PickUp kPickUps[] = {
    {"透明_04_left_shita_itm01", "driver", "04_left_shita_itm01"},
    {"透明_04_left_shita_itm02", "totte", "04_left_shita_itm02"},
    {"透明_01_left_right_itm01", "cord", "01_left_right_itm01"},
    {"透明_01_right_shita_left_itm", "cutter", "01_right_shita_left_itm"},
    {"透明_01_left_left_itm01", "coin", "01_left_left_itm01"},
    {"透明_01_left_left_itm02", "gun", "01_left_left_itm02"},
    {"透明_01_right_shita_cen_itm", "wineopener", "01_right_shita_cen_itm"},
    {"透明_03_cen_shita_box_itm", "wrench_break", "03_cen_shita_box_itm"},
    {"透明_01_right_shita_right_itm", "tanchi", "01_right_shita_right_itm"},
    {"透明_03_left_box01_itm", "hexbar", "03_left_box01_itm"},
    {"透明_03_left_box02_itm", "umbrella", "03_left_box02_itm"},
    {"透明_02_left_left_itm", "bell", "02_left_left_itm"},
    {"透明_03_right_shita_itm", "ram", "03_right_shita_itm"},
    {"透明_05_right_right_itm", "earring", "05_right_right_itm"},
    {"透明_05_left_left_itm", "record", "05_left_left_itm"},
    {"透明_05_right_left_itm", "fork", "05_right_left_itm"},
    {"透明_01_left_right_itm02", "keyitm", "01_left_right_itm02"},
    {"透明_01_left_left_itm03", "hook", "01_left_left_itm03"},
    {"透明_05_temae_itm", "bou", "05_temae_itm"},
    {"透明_01_temae_itm", "minikey", "01_temae_itm"},
    // The wrench parts in the sand: every frame of the digging goes, and the hint id stays.
    {"透明_02_cen_sand_2", "wrench_parts", "02_cen_sand_ani00", "",
     "-02_cen_sand_ani01; -02_cen_sand_ani02; -02_cen_sand_ani03; -02_cen_sand_ani04; -02_cen_sand_ani06; "
     "-02_cen_sand_ani05"},
};

// The spans point into the static arrays, so they stay valid for the whole run and their length
// follows the rows.
std::span<const Move> moves() { return kMoves; }
std::span<const CloseUp> closeUps() { return kCloseUps; }
std::span<const PickUp> pickUps() { return kPickUps; }

}  // namespace st0tables

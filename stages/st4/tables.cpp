#include "stages/st4/tables.h"

#include <deque>
#include <initializer_list>
#include <string>

#include "stages/st4/st4.h"

namespace st4tables {
namespace {

const char* const kMainViews[] = {"bg13", "bg14", "bg15", "bg16", "bg17", "bg18", "bg_ed"};

// bg13, bg14 and bg15 form a row; bg16 lies behind bg15; bg17 and bg18 go on from bg15.
const escape::Move kMoves[] = {
    {"移動_bg_13_右", "bg14"}, {"移動_bg_14_左", "bg13"}, {"移動_bg_14_右", "bg15"}, {"移動_bg_15_左", "bg14"},
    {"移動_bg_15_右", "bg17"}, {"移動_bg_15_奥", "bg16"}, {"移動_bg_16_back", "bg15"}, {"移動_bg_17_左", "bg15"},
    {"移動_bg_17_右", "bg18"}, {"移動_bg_18_左", "bg17"},
};

// Every close-up stacks on the open ones; the rooms behind the doors are close-ups too.
const escape::CloseUp kCloseUps[] = {
    {"透明_13_center", "up_13_cen"},
    {"透明_13_cen_ドアアップ", "up_13_cen_door"},
    {"透明_13_room", "up_13_room"},
    {"透明_13_room_棚橋", "up_13_room_box"},
    {"透明_13_room_シンク", "up_13_room_sink"},
    {"透明_13_room_ポット", "up_13_room_jar"},
    {"透明_13_room_ヒント", "up_13_room_hint"},
    {"透明_14_door", "up_14_door"},
    {"透明_14_room", "up_14_room"},
    {"透明_14_cen_デスク", "up_14_room_dai"},
    {"透明_14_cen_棚", "up_14_room_tana"},
    {"透明_14_cen_ゴミ箱", "up_14_room_gomi"},
    {"透明_14_cen_パイプ", "up_14_room_pipe"},
    {"透明_15_door", "up_15_door"},
    {"透明_15_door_up", "up_15_door_lock"},
    {"透明_15_room", "up_15_room"},
    {"透明_15_room_memo", "up_15_room_memo"},
    {"透明_15_room_car", "up_15_room_car"},
    {"透明_15_room_car_入る", "up_15_room_car_up"},
    {"透明_15_room_wall", "up_15_room_wall"},
    {"透明_16_door", "up_16_door"},
    {"透明_16_room", "up_16_room"},
    {"透明_16_cen_ショーケース", "up_16_room_box"},
    {"透明_16_cen_洗面台", "up_16_room_sink"},
    {"透明_16_cen_デスク", "up_16_room_desk"},
    {"透明_16_cen_ポスター", "up_16_room_poster"},
    {"透明_16_cen_デスク_up", "up_16_room_desk_up"},
    {"透明_17_center", "up_17_cen"},
    {"透明_17_cen_ドラム", "up_17_cen_drum"},
    {"透明_17_cen_door", "up_17_cen_door"},
    {"透明_17_room", "up_17_room"},
    {"透明_17_room_右", "up_17_room_rig"},
    {"透明_17_room_左", "up_17_room_lef"},
    {"透明_18_gate", "up_18_gate"},
};

// No pick-up of this stage changes the hint.
const escape::PickUp kPickUps[] = {
    {.zone = "透明_14_room_dai_itm", .item = "trump", .picture = "14_room_dai_itm", .hint = ""},
    {.zone = "透明_16_room_box_itm", .item = "padlockkey", .picture = "16_room_box_itm", .hint = "", .extra = "-16_room_cl"},
    {.zone = "透明_15_room_memo_itm", .item = "alphabet", .picture = "15_room_memo_itm", .hint = "", .extra = "-15_room_itm"},
    {.zone = "透明_13_room_box_item", .item = "pick", .picture = "13_room_box_itm", .hint = "", .appears = true},
    {.zone = "透明_17_room_lef_item", .item = "barl", .picture = "17_room_lef_itm", .hint = "", .appears = true},
};

// Step 0 of each: the item test, the key, the item deleted, the zones off, then one second.
const escape::ItemUse kItemUses[] = {
    // The card on the desk of room 16; the close button stays on.
    {.zone = "透明_16_トランプ合わせる", .item = "z_itm_trump", .key = "proc_53_入力成功", .alsoOff = {}, .firstWait = 1,
     .then = "sound progress; -16_room_desk_up_cl; -16_room_desk_cl", .switchesCloseButton = false},
    {.zone = "透明_16_ガラスを切る", .item = "z_itm_glasscut", .key = "proc_55_入力成功", .alsoOff = {}, .firstWait = 1,
     .then = "frames 16_room_box_ani00 to 16_room_box_ani03 (0.7, 0.7, 0.7, 1.5 s); sound progress; +16_room_box_ani04; "
             "0.7 s; -16_room_box_cl; -frames 16_room_box_ani00 to 16_room_box_ani04; 0.5 s; on 閉じるボタン; "
             "on 透明_16_room_box_itm"},
    // The padlock: the door close-up closes too, and the room behind it opens.
    {.zone = "透明_15_南京錠_開ける", .item = "z_itm_padlockkey", .key = "proc_56_入力成功", .alsoOff = {"透明_15_door"},
     .firstWait = 1,
     .then = "frames 15_door_lock_ani00 to 15_door_lock_ani02 (0.7, 0.7, 0.7 s); +15_door_lock_ani03; sound unlock; "
             "0.7 s; +15_door_lock_ani04; 1.3 s; -frames 15_door_lock_ani00 to 15_door_lock_ani04; -15_door_lock_cl; "
             "+15_door_lock_ani05; 1.3 s; close; off 閉じるボタン; 0.7 s; -15_door_lock_ani05; -15_door_cl; +bg_15_obj; "
             "1.3 s; close; top up_15_room; on 透明_15_room; hint 5005"},
    {.zone = "透明_15_room_car_割る", .item = "z_itm_pick", .key = "proc_58_入力成功", .alsoOff = {}, .firstWait = 1,
     .then = "+15_room_car_ani00; 0.7 s; +15_room_car_ani01; 1.5 s; sound glass-crack; +15_room_car_ani02; 1.5 s; "
             "+15_room_car_ani03; 1.5 s; sound progress; -frames 15_room_car_ani00 to 15_room_car_ani03; "
             "-up_15_room_car_cl; 0.5 s; on 閉じるボタン; on 透明_15_room_car_入る"},
    // The crowbar's spot answers any other item, or none, with its error frame at every tap.
    {.zone = "透明_15_バールで開ける", .item = "z_itm_barl", .key = "proc_60_入力成功", .alsoOff = {}, .firstWait = 1,
     .then = "+15_room_car_up_ani00; 0.7 s; -15_room_car_up_ani00; +15_room_car_up_ani01; 0.7 s; "
             "-15_room_car_up_ani01; +15_room_car_up_ani02; 0.7 s; -15_room_car_up_ani02; +15_room_car_up_ani03; 0.7 s; "
             "-15_room_car_up_ani03; +15_room_car_up_ani04; 0.7 s; -15_room_car_up_ani04; +15_room_car_up_ani05; 0.7 s; "
             "-15_room_car_up_cl; -15_room_car_up_ani05; +15_room_car_up_ani06; sound progress; 0.5 s; on 閉じるボタン; "
             "on 透明_15_バールで開ける_up",
     .wrong = "sound lock; 0.5 s; +15_room_car_up_er_ani00; 0.5 s; -15_room_car_up_er_ani00"},
    // The car at the gate: nothing is written, so a reload brings the car back.
    {.zone = "透明_gate88", .item = "z_itm_car", .key = "", .alsoOff = {"透明_18_gate", "移動_bg_18_左"}, .firstWait = 1,
     .then = "+18_gate_ani00; 1.5 s; close; +18_gate_ani01; 0.5 s; -18_gate_ani01; +18_gate_ani02; sound car-drift; "
             "1.5 s; -18_gate_ani02; +18_gate_ani03; 1 s; top up_18_gate; off 閉じるボタン; "
             "frames 18_gate_ani04 to 18_gate_ani07 (0.5, 0.5, 0.5, 0.5 s); on 透明_オールクリアー"},
};

const escape::StepRow kStepRows[] = {
    // The box and the locker open without a key: a reload closes them again until their item is taken.
    {"透明_13_room_box_open",
     "close line; off 透明_13_room_box_open; -13_room_box_cl; +13_room_box_itm; 0.5 s; on 透明_13_room_box_item"},
    {"透明_17_room_lef_open",
     "close line; off 透明_17_room_lef_open; -17_room_lef_cl; +17_room_lef_itm; 0.5 s; on 透明_17_room_lef_item"},
    // The cord can be tapped only a moment after its close-up opened.
    {"透明_15_バールで開ける_up",
     "close line; top up_15_room_car_up_cord; off 透明_15_car_cord_火花; 0.3 s; on 透明_15_car_cord_火花"},
    // The engine starts and the prompt asks; the close button stays off until yes or no.
    {"透明_15_car_cord_火花",
     "close line; off 透明_15_car_cord_火花; off 閉じるボタン; 1 s; +15_room_car_up_cord_ani00; 1.5 s; "
     "sound car-engine; +15_room_car_up_cord_ani01; 1.5 s; +15_dai_up_yes_no; on 透明_15_dai_up_neji_yes1; "
     "on 透明_15_dai_up_neji_no1"},
    {"透明_15_dai_up_neji_yes1",
     "close line; sound get; close; close; close; add car; set itm_car; top z_itm_car; +15_room_after; "
     "off 透明_15_room_car"},
    {"透明_15_dai_up_neji_no1",
     "close line; close; on 透明_15_car_cord_火花; -15_room_car_up_cord_ani00; -15_room_car_up_cord_ani01; "
     "-15_dai_up_yes_no; off 透明_15_dai_up_neji_yes1; off 透明_15_dai_up_neji_no1"},
    // The music plays on into the ending.
    {"透明_オールクリアー", "close line; sound clear; off 透明_オールクリアー; 3 s; close; view bg_ed"},
};

// The fifth page records the clear and changes straight to stage 5.
const escape::Pager kPagers[] = {
    {"btn_ed", escape::stageField(&st4::選択中のST00入力1), "ok",
     {"-txt01; +txt02", "-txt02; +txt03", "-txt03; +txt04", "-txt04; +txt05", "-txt05; screen record; scene st5"}},
};

// Close-up "lock_08", opener "透明_lock_08", dials "透明_lock_08_1", faces "lock_08_1_3", confirm "btn_input_08".
constexpr escape::LockNames kLockNames{"lock_{no}", "透明_lock_{no}", "透明_lock_{no}_{d}", "lock_{no}_{d}_{f}",
                                       "btn_input_{no}", "", "", ""};
// Lock 11's dials and faces carry "o" in place of its number.
constexpr escape::LockNames kLock11Names{"lock_11", "透明_lock_11", "透明_lock_o_{d}", "lock_o_{d}_{f}", "btn_input_11",
                                         "", "", ""};

// The answer face of each dial, dial 1 first: `answer("lock_08", {1, 3})` is lock_08_1_1, lock_08_2_3.
std::vector<const char*> answer(const char* faces, std::initializer_list<int> shown) {
    static std::deque<std::string> names;
    std::vector<const char*> out;
    int dial = 0;
    for (int f : shown) out.push_back(names.emplace_back(std::string(faces) + "_" + std::to_string(++dial) + "_" + std::to_string(f)).c_str());
    return out;
}

// A right answer switches off the zone that leads to the door too, shows the door opening, then
// closes the door's close-ups and takes the player into the room; the close button stays off
// until the room shows.
const escape::DialLock kDials[] = {
    {.no = "08", .dials = 6, .faces = {.lowest = 1, .highest = 8, .scanFrom = {}}, .answer = answer("lock_08", {1, 3, 2, 6, 5, 8}),
     .key = "proc_51_入力成功", .opening = {{}, {"16_door_ani00"}, "", false}, .names = &kLockNames,
     .waits = {1.3, 1, 1}, .tapClosesLine = true,
     .after = "-16_door_ani00; -16_door_cl; 1.3 s; close; top up_16_room; on 透明_16_room; hint 5002",
     .alsoOff = {"透明_16_door"}},
    // Its dials run 1 to 9, then 0.
    {.no = "09", .dials = 3, .faces = {.lowest = 0, .highest = 9, .scanFrom = 1}, .answer = answer("lock_09", {7, 1, 0}),
     .key = "proc_52_入力成功", .opening = {{"14_door_cl"}, {}, "", false}, .names = &kLockNames,
     .waits = {1.3, 1.3, 1.3}, .tapClosesLine = true, .after = "close; top up_14_room; on 透明_14_room; hint 5003 +3",
     .alsoOff = {"透明_14_door"}},
    {.no = "11", .dials = 16, .faces = {.lowest = 1, .highest = 6, .scanFrom = {}},
     .answer = answer("lock_o", {3, 4, 3, 4, 1, 1, 1, 1, 2, 1, 1, 5, 6, 2, 5, 6}), .key = "proc_57_入力成功",
     .opening = {{"13_cen_door_cl"}, {}, "", false}, .names = &kLock11Names, .waits = {1.3, 1.3, 1.3},
     .tapClosesLine = true, .after = "close; close; top up_13_room; on 透明_13_room; hint 5006 +3",
     .alsoOff = {"透明_13_center"}},
    {.no = "12", .dials = 4, .faces = {.lowest = 1, .highest = 6, .scanFrom = {}}, .answer = answer("lock_12", {3, 6, 2, 1}),
     .key = "proc_59_入力成功", .opening = {{"17_cen_door_cl"}, {}, "", false}, .names = &kLockNames,
     .waits = {1.3, 1.3, 1.3}, .tapClosesLine = true, .after = "close; close; top up_17_room; on 透明_17_room; hint 5007 +3",
     .alsoOff = {"透明_17_center"}},
};

// In game order; a used item is added by its item key and taken away again by the later step key.
const escape::ReplayRule kReplay[] = {
    {"proc_51_入力成功", "off 透明_16_door; on 透明_16_room; hint 5002"},                                  // 1
    {"proc_52_入力成功", "off 透明_14_door; on 透明_14_room; hint 5003 +3"},                               // 2
    {"itm_trump", "add trump; off 透明_14_room_dai_itm; hide 14_room_dai_itm"},                             // 3
    {"proc_53_入力成功", "remove trump; off 透明_16_トランプ合わせる; hide 16_room_desk_up_cl; hide 16_room_desk_cl"},  // 4
    {"proc_54_入力成功", "off 透明_14_cen_パイプ; add glasscut; hint 5004"},                               // 5
    {"proc_55_入力成功", "remove glasscut; off 透明_16_ガラスを切る; hide 16_room_box_cl; on 透明_16_room_box_itm"},  // 6
    {"itm_padlockkey", "add padlockkey; off 透明_16_room_box_itm; hide 16_room_box_itm; hide 16_room_cl"},  // 7
    {"proc_56_入力成功", "remove padlockkey; off 透明_15_door; on 透明_15_room; show bg_15_obj; hint 5005"},  // 8
    {"itm_alphabet", "add alphabet; off 透明_15_room_memo_itm; hide 15_room_memo_itm; hide 15_room_itm"},   // 9
    {"proc_57_入力成功", "off 透明_13_center; on 透明_13_room; hint 5006 +3"},                              // 10
    {"itm_pick", "add pick; off 透明_13_room_box_item; hide 13_room_box_itm; off 透明_13_room_box_open; hide 13_room_box_cl"},  // 11
    {"proc_58_入力成功", "remove pick; off 透明_15_room_car_割る; hide up_15_room_car_cl; on 透明_15_room_car_入る"},  // 12
    {"proc_59_入力成功", "off 透明_17_center; on 透明_17_room; hint 5007 +3"},                              // 13
    {"itm_barl", "add barl; off 透明_17_room_lef_item; hide 17_room_lef_itm; off 透明_17_room_lef_open; hide 17_room_lef_cl"},  // 14
    {"proc_60_入力成功", "remove barl; off 透明_15_バールで開ける; show 15_room_car_up_ani06; on 透明_15_バールで開ける_up"},  // 15
    {"itm_car", "add car; show 15_room_after; off 透明_15_room_car"},                                     // 16
};

}  // namespace

const Valve& valve() {
    static const Valve v{
        "lock_10",
        "透明_lock_10",
        "透明_lock_10_1",
        "透明_lock_10_2",
        {"lock_10_1", "lock_10_2", "lock_10_3", "lock_10_4", "lock_10_5"},
        {2, 2, 1, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 1},
        "sound true; set proc_54_入力成功; off 透明_lock_10; off 透明_14_cen_パイプ; off 閉じるボタン; 1.5 s; close; "
        "off 閉じるボタン; 1.3 s; -14_room_pipe_cl; +14_room_pipe_ani00; 1 s; +14_room_pipe_ani01; 1 s; "
        "+14_room_pipe_ani02; 1 s; +14_room_pipe_ani03; 2 s; sound get; add glasscut; set itm_glasscut; close; "
        "top z_itm_glasscut; hint 5004",
        0.3,
    };
    return v;
}

const escape::StageTables& tables() {
    static const std::vector<escape::Binding> own = {
        escape::own("透明_lock_10", &st4::onTap透明_lock_10),
        escape::own("透明_lock_10_1", &st4::onTap透明_lock_10_1),
        escape::own("透明_lock_10_2", &st4::onTap透明_lock_10_2),
    };
    static const escape::StageTables t{
        .scene = "st4",
        .number = "4",
        .items = {"02up_5"},
        .mainViews = kMainViews,
        .firstView = "bg13",
        .replay = {"hint 5001; music bgm_grandpa", kReplay},
        .moves = kMoves,
        .closeUps = kCloseUps,
        .pickUps = kPickUps,
        .itemUses = kItemUses,
        .stepRows = kStepRows,
        .dialLocks = kDials,
        .own = own,
        .zoomsCloseLine = true,
        .pagers = kPagers,
    };
    return t;
}

}  // namespace st4tables

/*
 * Builds the step texts of the uses whose outcome depends on what the player has prepared, and
 * joins them with the other text rows. bucket(), tower(), fuse() and radio() each glue a shared
 * opening, pictures and an ending into strings and pass them to firstBranch(), which nests them as
 * if/else. built() runs them once, together with trapSteps(), keeps the strings and points its
 * rows at them. Successes feed later conditions: radio() shows ex_05_obj, which tower() tests, and
 * bucket(), tower() and fuse() show markers that guard traps test.
 */
#include <string_view>

#include "stages/st1/tables.h"

namespace st1tables {
namespace {

// Every "{P}" of a text given the branch's frame prefix.
std::string fill(std::string_view text, std::string_view prefix) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Near the end substr returns fewer than three characters, so an unfinished "{P" is copied
        // as it stands. After a match i moves by 2 and the loop adds 1, which steps over the whole
        // placeholder; the inserted prefix is not scanned again.
        if (text.substr(i, 3) == "{P}") {
            out += prefix;
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Makes a literal a std::string so that the + after it joins text; a literal and a const char* key
// are both pointers and cannot be added.
std::string s(std::string a) { return a; }

// The fire on the bucket: only a dug hole with the carpet taken up again lets the blast through
// to area 3's guard; otherwise the blast brings the guard of area 4.
std::string bucket() {
    // key is the "set" step of the success, or empty for a death. It stands before the first wait,
    // so a reload during the pictures already finds the success stored. A death stores no success,
    // and the replay rule of itm_fire then adds the fire again, because its removal belongs to the
    // rule of proc_Ex_7入力成功.
    auto head = [](const char* key) {
        return s("remove fire; off 透明_ex_04_holl_bucket; off 閉じるボタン; ") + key +
               "0.7 s; +ex_04_holl_bk_ani00; 1.3 s; sound bomb; +ex_04_holl_bk_ani01; 0.7 s; +ex_04_holl_bk_ani02; 0.7 s; "
               "+ex_04_holl_bk_ani03; 1.3 s; open up_ex_04_holl_bucket_ani06; off 閉じるボタン; 0.7 s; "
               "+ex_04_holl_bk_ani05; 0.7 s; -ex_04_holl_bk_ani04; -ex_04_holl_bk_ani05; 1.3 s; close; ";
    };
    const char* frames =
        "+{P}ani07; off 移動_ex_04_左; off 透明_ex04_1; off 透明_ex04_2; off 透明_ex04_3; off 透明_ex04_4; 0.7 s; "
        "+{P}ani08; 1.3 s; +{P}ani09; ";
    // Goes through fill() together with frames, so {P}ani10 follows the branch:
    // ex_04_holl_bk_er00_ani10 or ex_04_holl_bk_er01_ani10. The er00 names written out in full
    // stay the same for both deaths.
    const std::string fatal = "0.7 s; +{P}ani10; 1.3 s; open up_ex_04_holl_bucket_er00_ani11; off 閉じるボタン; 0.7 s; "
                              "+ex_04_holl_bucket_er00_ani12; 0.7 s; sound gun_gameover; +ex_04_holl_bucket_er00_ani13; "
                              "0.5 s; " + gameOverStep("ex04", "透明_ゲームオーバー_3");
    // Zones 透明_ex04_1 to 透明_ex04_3 stay off for good, just as the replay rule of proc_Ex_7入力成功
    // leaves them; change both together, or the area differs after a load. ex_03_obj is the marker
    // that the traps of area 3 test.
    const std::string success = "1.3 s; sound progress; +{P}ani10; 0.5 s; on 移動_ex_04_左; on 透明_ex04_4; +ex_03_obj; "
                                "on 透明_ex_03_gate; on 透明_ex_03_case_1; hint 2005 +3";
    // With both ex_04_obj pictures shown no condition would hold and the fire would do nothing.
    // The shovel use avoids that state by hiding ex_04_obj_01 when it shows ex_04_obj_02.
    return firstBranch({
        {"item z_itm_fire and not shown ex_04_obj_01 and not shown ex_04_obj_02",
         head("") + fill(frames + fatal, "ex_04_holl_bk_er00_")},
        {"item z_itm_fire and shown ex_04_obj_01 and not shown ex_04_obj_02",
         head("") + fill(frames + fatal, "ex_04_holl_bk_er01_")},
        {"item z_itm_fire and not shown ex_04_obj_01 and shown ex_04_obj_02",
         head("set proc_Ex_7入力成功; ") + fill(frames + success, "ex_04_holl_bk_")},
    });
}

// The boomerang on the tower: while the right guard still watches, he sees it fly.
std::string tower() {
    // The ways out and all four zones go off before the flight, so a tap on them cannot start
    // something else in the middle of it. The success has to switch on again whatever stays in
    // use.
    auto head = [](const char* key) {
        return s("remove boomerang; off 透明_ex_05_tower; off 閉じるボタン; ") + key +
               "frames ex_05_tower_ani01 to ex_05_tower_ani04 (0.5, 0.5, 0.5, 0.5 s); close; off 閉じるボタン; "
               "off 移動_ex_05_back; off 移動_ex_05_右; off 移動_ex_05_左; off 透明_ex05_1; off 透明_ex05_2; off 透明_ex05_3; "
               "off 透明_ex05_4; 0.5 s; frames ex_05_tower_ani05 to ex_05_tower_ani06 (0.5, 0.5 s); ";
    };
    return firstBranch({
        {"item z_itm_boomerang and not shown ex_05_obj",
         head("") + "+ex_05_tower_ani07; 1.5 s; open up_ex_05_right_mib; off 閉じるボタン; 0.5 s; +ex_05_right_mib_ani00; "
                    "0.5 s; +ex_05_right_mib_ani01; 0.5 s; sound gun_gameover; +ex_05_right_mib_ani01_2; 0.5 s; " +
             gameOverStep("ex05", "透明_ゲームオーバー_52")},
        {"item z_itm_boomerang and shown ex_05_obj",
         head("set proc_Ex_23入力成功; ") + "sound progress; +ex_05_tower_ani07; 0.5 s; on 移動_ex_05_back; on 移動_ex_05_右; "
                                          "on 移動_ex_05_左; on 透明_ex05_4; on 透明_ex_05_gate"},
    });
}

// The fuse: the alarm draws area 7's guard into area 6, where the gas ends him only when the
// drum, the open gas and the blue item are all in place.
std::string fuse() {
    auto head = [](const char* key) {
        return s("off 移動_ex_06_右; off 透明_ex06_1; off 透明_ex06_2; off 透明_ex06_3; off 透明_ex06_4; off 透明_ex06_5; "
                 "off 透明_ex_06_wall_fuse_up; ") +
               key +
               "0.5 s; +ex_06_wall_fuse_up_ani00; sound switch_kachi; 1.3 s; open up_ex_06_wall_fuse_up_ani01; "
               "off 閉じるボタン; 0.5 s; sound alarm; +ex_06_wall_fuse_up_ani02; +ex_06_wall_fuse_up_ani02_onoff; 0.7 s; "
               "-ex_06_wall_fuse_up_ani02; -ex_06_wall_fuse_up_ani02_onoff; 0.7 s; +ex_06_wall_fuse_up_ani02; "
               "+ex_06_wall_fuse_up_ani02_onoff; 1.3 s; open up_ex_07_mib_ani02; off 閉じるボタン; 0.7 s; "
               "+ex_07_mib_ani03; 0.7 s; +ex_07_mib_ani04; 1.3 s; close; off 閉じるボタン; +ex_06_wall_fuse_up_ani_all; "
               "1.2 s; ";
    };
    // Each wall frame after the first hides the one before it.
    auto wall = [](const char* prefix, std::vector<const char*> waits) {
        // Pictures count from ani03, which keeps one digit for up to seven waits. Waits of 0.7,
        // 0.7 and 2 give +ani03, 0.7 s, -ani03, +ani04, 0.7 s, -ani04, +ani05, 2 s. The last
        // picture stays shown for the ending to handle: the six waits of the success end on ani08,
        // which its ending hides by name.
        std::string out;
        for (size_t i = 0; i < waits.size(); ++i) {
            const std::string frame = std::string(prefix) + "ani0" + std::to_string(3 + i);
            if (i > 0) out += "-" + std::string(prefix) + "ani0" + std::to_string(2 + i) + "; ";
            out += "+" + frame + "; " + waits[i] + " s; ";
        }
        return out;
    };
    const std::string shot = "sound gun_gameover; +ex_06_wall_fuse_up_er01_ani09; 0.5 s; " +
                             gameOverStep("ex06", "透明_ゲームオーバー_61");
    const std::string seen = "open up_ex_06_wall_fuse_up_er00_ani06; off 閉じるボタン; 0.7 s; " + shot;
    const std::string caught = "open up_ex_06_wall_fuse_up_er00_ani06; off 閉じるボタン; +ex_06_wall_fuse_up_er01_ani07; "
                               "2 s; +ex_06_wall_fuse_up_er01_ani08; 0.7 s; " + shot;
    // The guard's own zone 透明_ex07_1 is not switched on again, while 透明_ex07_2 is: its trap tests
    // ex_07_obj_01, shown here, and now opens the spot unharmed.
    const std::string success =
        "view ex_07; +ex_07_obj_01; off 移動_ex_07_右; off 移動_ex_07_左; off 透明_ex07_1; off 透明_ex07_2; 2 s; "
        "sound gas_bomb; +ex_06_wall_fuse_up_ani09; 1.2 s; -ex_06_wall_fuse_up_ani09; -ex_06_wall_up_ani08; "
        "+ex_06_obj_01; on 移動_ex_06_右; on 透明_ex06_1; on 移動_ex_07_右; on 移動_ex_07_左; on 透明_ex07_2; hint 2007 +3";
    // Each condition adds one more thing in place, so exactly one branch holds in any state. With
    // the drum and the blue item but no open gas, for example, the second one runs.
    return firstBranch({
        {"not shown ex_06_drum_itm", head("") + wall("ex_06_wall_up_er00_", {"0.7", "0.7", "2"}) + seen},
        {"shown ex_06_drum_itm and not shown ex_06_gas_up_ani01",
         head("") + wall("ex_06_wall_up_er01_", {"0.7", "0.7", "1.3", "2"}) + caught},
        {"shown ex_06_drum_itm and shown ex_06_gas_up_ani01 and not shown ex_06_gas_itm",
         head("") + wall("ex_06_wall_up_er02_", {"0.7", "1.3", "1.3", "2"}) + seen},
        {"shown ex_06_drum_itm and shown ex_06_gas_up_ani01 and shown ex_06_gas_itm",
         head("set proc_Ex_15入力成功; ") + wall("ex_06_wall_up_", {"0.7", "0.7", "0.7", "0.7", "0.7", "2"}) + success},
    });
}

// The radio switch: the broadcast calls the right guard of area 5 over; only with the money
// placed and the tank open does he stay in area 8.
std::string radio() {
    auto head = [](const char* key) {
        return s("on 閉じるボタン; off 透明_ex_08_radio_4_2; ") + key +
               "0.2 s; +ex_08_radio_up_switch_on; 1.5 s; close; close; top up_ex_08_radio_up_ani06; off 閉じるボタン; "
               "sound radio; 1.5 s; open up_ex_05_right_mib_ani02; off 閉じるボタン; 0.7 s; +ex_05_right_mib_ani03; 0.7 s; "
               "+ex_05_right_mib_ani04; 1.5 s; close; off 移動_ex_08_左; off 透明_ex08_1; off 透明_ex08_2; off 透明_ex08_3; "
               "off 透明_ex08_4; off 透明_ex08_5; +ex_08_obj_02_radio_on; 0.7 s; ";
    };
    // er chooses the pictures of the ending alone and may differ from the frames before it: with
    // the tank open but no money, the er01 frames lead into the er00 ending.
    auto shot = [](const char* er, const char* zone) {
        return s("top up_ex_08_radio_up_") + er + "_ani12; off 閉じるボタン; 0.5 s; sound gun_gameover; +ex_08_radio_up_" + er +
               "_ani12_1; 0.5 s; " + gameOverStep("ex08", zone);
    };
    // Two stored keys give four pairs and each pair has its branch, so a tap always gets a
    // reaction.
    return firstBranch({
        {"not proc_Ex_20入力成功 and not proc_Ex_21入力成功",
         head("") + "frames ex_08_radio_up_er00_ani09 to ex_08_radio_up_er00_ani11 (0.7, 0.7, 2 s); " +
             shot("er00", "透明_ゲームオーバー_81")},
        {"proc_Ex_20入力成功 and not proc_Ex_21入力成功",
         head("") + "frames ex_08_radio_up_er02_ani09 to ex_08_radio_up_er02_ani11 (0.7, 0.7, 2 s); " +
             shot("er02", "透明_ゲームオーバー_83")},
        {"not proc_Ex_20入力成功 and proc_Ex_21入力成功",
         head("") + "frames ex_08_radio_up_er01_ani09 to ex_08_radio_up_er01_ani13 (0.7, 0.7, 0.7, 0.7, 2 s); " +
             shot("er00", "透明_ゲームオーバー_81")},
        {"proc_Ex_20入力成功 and proc_Ex_21入力成功",
         head("set proc_Ex_22入力成功; ") +
             "frames ex_08_radio_up_ani09 to ex_08_radio_up_ani12 (0.7, 0.7, 0.7, 0.7 s); sound progress; "
             "+ex_08_radio_up_ani13; 0.5 s; on 移動_ex_08_左; on 透明_ex08_2; off 透明_ex05_2; +ex_05_obj; hint 2009 +3"},
    });
}

// The rows are given c_str() pointers into texts, so the strings must live as long as the rows.
// Moving a Texts hands over the vector's storage with the strings in place; a copy would not
// redirect the pointers.
struct Texts {
    std::vector<std::string> texts;
    std::vector<escape::StepRow> rows;
};

const Texts& built() {
    static const Texts t = [] {
        Texts out;
        std::vector<std::pair<const char*, std::string>> own;
        for (const GuardTrap& trap : guardTraps()) own.emplace_back(trap.zone, trapSteps(trap));
        own.emplace_back("透明_ex_04_holl_bucket", bucket());
        own.emplace_back("透明_ex_05_tower", tower());
        own.emplace_back("透明_ex_06_wall_fuse_up", fuse());
        own.emplace_back("透明_ex_08_radio_4_2", radio());
        out.texts.reserve(own.size());
        for (auto& [zone, text] : own) out.texts.push_back(std::move(text));
        for (const escape::StepRow& r : oneTextRows()) out.rows.push_back(r);
        // Pointers are taken after the last string is stored, because moving a short string
        // changes its address. own[i] and texts[i] belong together by index, so the loop above
        // must keep the order.
        for (size_t i = 0; i < own.size(); ++i) out.rows.push_back({own[i].first, out.texts[i].c_str()});
        return out;
    }();
    return t;
}

}  // namespace

std::span<const escape::StepRow> stepRows() { return built().rows; }

}  // namespace st1tables

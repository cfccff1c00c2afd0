#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "stages/escape/steps.h"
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

// Frames shown one after the other, from `first` to `last`.
struct Frames {
    const char* first;
    const char* last;
};

// A wrong item with an attack of its own (a shot that misses): the item is kept, its frames
// `<frames>_ani00` to `_ani03` run with `sound` at the first.
struct Miss {
    const char* item;  // short name
    const char* frames;
    const char* sound = "";
};

// A zombie. The right item is deleted and the key (if any) written at the tap, and the defeat
// runs in the zombie's close-up; a miss item or anything else, or nothing, is its attack.
struct Zombie {
    const char* zone;
    const char* closeUp;
    const char* item;  // short name
    const char* key;   // "" for none
    const char* defeat;
    std::vector<Miss> misses;
    Frames attack;
    int gameOver;
    const char* area;
};

// A spot a zombie guards, safe once the zombie's key is written. Before that a tap opens the
// spot's close-up with its error frames, then the zombie's close-up with its attack.
struct Spot {
    const char* zone;
    const char* zombie;  // its zone
    const char* safe;
    const char* closeUp;
    double wait;
    const char* frames;  // in the spot's close-up, each with its wait
    Frames attack;       // in the zombie's close-up
    const char* area;
};

// The waits before the frames of a defeat, a miss, a zombie's attack and an attack that follows a
// spot's error frames; each frame of an attack stays 0.5 s, the first of a miss 1 s.
constexpr double kDefeatWait = 1.0;
constexpr double kMissWait = 1.5;
constexpr double kAttackWait = 1.2;
constexpr double kAfterSpotWait = 0.7;
constexpr double kFrameWait = 0.5;

const Zombie kZombies[] = {
    {"透明_ex_02_ゾンビ", "up_ex_02_z", "gun_1", "proc51_1入力成功",
     "+02_z_ani00; 1 s; sound gun; +02_z_ani01; 1 s; +02_z_ani02; 1 s; "
     "close; +ex_02_obj; on 移動_ex_02_go; on 移動_ex_02_左; hint 3003 +3",
     {}, {"02_z_er_ani00", "02_z_er_ani02"}, 1, "ex02"},
    {"透明_ex_03_ゾンビ", "up_ex_03_s", "hammer_1", "proc54_1入力成功",
     "+ex_03_s_ani00; 1 s; +ex_03_s_ani01; sound hammer; 1 s; +ex_03_s_ani02; 1 s; +ex_03_s_ani03; 1.5 s; "
     "close; +ex_03_obj_01; on 移動_ex_03_go; on 移動_ex_03_左; hint 3006 +3",
     {{"gun_2", "ex_03_s_er_gun", "gun_miss"}}, {"ex_03_s_er_ani00", "ex_03_s_er_ani02"}, 2, "ex03"},
    {"透明_ex_03a_ゾンビ", "up_ex_03_a_z", "gun_3", "proc56_1入力成功",
     "+ex_03_a_z_ani00; 1 s; +ex_03_a_z_ani01; sound gun; 1 s; +ex_03_a_z_ani02; 1 s; "
     "close; +ex_03_a_obj; hint 3008 +3",
     {}, {"ex_03_a_z_er_ani00", "ex_03_a_z_er_ani02"}, 3, "ex03"},
    {"透明_ex_05_ゾンビ", "up_ex_05_s", "hammer_2", "proc58_1入力成功",
     "+ex_05_s_ani00; 1 s; +ex_05_s_ani01; sound hammer; 1 s; +ex_05_s_ani02; 1 s; +ex_05_s_ani03; 1.5 s; "
     "close; +ex_05_obj; on 移動_ex_05_go; on 移動_ex_05_左; hint 3010 +3",
     {{"gun_3", "ex_05_s_er_gun", "gun_miss"}}, {"ex_05_s_er_ani00", "ex_05_s_er_ani02"}, 5, "ex05"},
    // Its defeat is not stored: after a reload it stands again and the burning bin is back. Its
    // attack is the hammer's miss without that miss's first frame.
    {"透明_ex_07_ゾンビ", "up_ex_07_zs", "bin_oil_fire", "",
     "+ex_07_zs_ani00; 1 s; +ex_07_zs_ani01; 1 s; +ex_07_zs_ani02; sound bomb; 1 s; -ex_07_zs_ani02; "
     "+ex_07_zs_ani03; 1.5 s; close; +ex_07_obj; on 移動_ex_07_左; off 移動_ex_07_back",
     {{"hammer_3", "ex_07_zs_s"}, {"gun_4", "ex_07_zs_z"}}, {"ex_07_zs_s_ani01", "ex_07_zs_s_ani03"}, 7, "ex07"},
};

const Spot kSpots[] = {
    // The safe opening of the shelf writes no key: after a reload it has to be opened again.
    {"透明_ex_02_棚", "透明_ex_02_ゾンビ",
     "open up_ex_02_box; +ex_02_box_cl; 0.7 s; -ex_02_box_cl; 0.2 s; on 透明_ex_02_box", "up_ex_02_box", 0.7,
     "+02_z_er_ani00; 0.7 s; +ex_02_box_er_ani00; 0.7 s", {"02_z_er_ani01", "02_z_er_ani02"}, "ex02"},
    // Dying here starts the next load in the first room, not where its zombie's attack does.
    {"透明_ex_03_ライター", "透明_ex_03_ゾンビ", "gain lighter; off 透明_ex_03_ライター; +ex_03_obj_02",
     "up_ex_03_tana", 1.5, "+ex_03_tana_er_ani00; 0.7 s", {"ex_03_s_er_ani00", "ex_03_s_er_ani02"}, "ex02"},
    {"透明_ex_03a_箱", "透明_ex_03a_ゾンビ", "top up_ex_03_a_box", "up_ex_03_a_box", 1, "+ex_03_a_box_er_ani00; 1 s",
     {"ex_03_a_z_er_ani00", "ex_03_a_z_er_ani02"}, "ex03"},
};

// A box that opens at a tap: its key, the lid gone, the item shown, the item's zone 0.2 s later.
struct Opening {
    const char* zone;
    const char* key;
    const char* lid;
    const char* item;
    const char* itemZone;
};

const Opening kOpenings[] = {
    {"透明_ex_05_a_box_open", "proc59_1入力成功", "ex_05_a_box_cl", "ex_05_a_box_itm", "透明_ex_05_a_box_itm"},
    {"透明_ex_06_a_box", "proc60_1入力成功", "ex_06_a_box_cl", "ex_06_a_box_itm", "透明_ex_06_a_box_itm"},
};

const char* const kClearZone = "透明_exp_clear";
const char* const kClear = "off 透明_exp_clear; 1.5 s; +ex_07_a_obj; 1.5 s; stop bgm; sound clear; screen allclear";

std::string number(double s) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", s);
    return b;
}

std::string seconds(double s) { return number(s) + " s"; }

// Each frame of an attack stays the same time.
std::string frames(const std::string& first, const std::string& last) {
    std::string error;
    const size_t n = escape::range(first, last, error).size();
    std::string waits;
    for (size_t i = 0; i < n; ++i) waits += (i ? ", " : "") + number(kFrameWait);
    return "frames " + first + " to " + last + " (" + waits + " s)";
}
std::string frames(const Frames& f) { return frames(f.first, f.last); }

// The zombie's close-up in front of everything, the close button off so the attack cannot be
// closed, the tapped zone off so it cannot start again.
std::string face(const char* closeUp, const char* zone) {
    return std::string("open ") + closeUp + "; off 閉じるボタン; off " + zone;
}

std::string gameOver(int zone, const char* area) {
    return "gameover 透明_ゲームオーバー_" + std::to_string(zone) + "; " + escape::restartSteps(kAreas, area);
}

std::string zombieSteps(const Zombie& z) {
    std::string s = std::string("if item z_itm_") + z.item + " { remove " + z.item + "; off " + z.zone + "; open " +
                    z.closeUp + "; off 閉じるボタン; " + (*z.key ? std::string("set ") + z.key + "; " : "") +
                    seconds(kDefeatWait) + "; " + z.defeat + " } else { ";
    for (const Miss& m : z.misses) {
        const std::string p = m.frames;
        s += std::string("if item z_itm_") + m.item + " { " + face(z.closeUp, z.zone) + "; " + seconds(kMissWait) +
             "; +" + p + "_ani00; " + (*m.sound ? std::string("sound ") + m.sound + "; " : "") + "1 s; " +
             frames(p + "_ani01", p + "_ani03") + "; " + gameOver(z.gameOver, z.area) +
             " } else { ";
    }
    s += face(z.closeUp, z.zone) + "; " + seconds(kAttackWait) + "; " + frames(z.attack) + "; " +
         gameOver(z.gameOver, z.area);
    for (size_t i = 0; i <= z.misses.size(); ++i) s += " }";
    return s;
}

const Zombie* zombieOf(const char* zone) {
    for (const Zombie& z : kZombies)
        if (std::string_view(zone) == z.zone) return &z;
    return nullptr;
}

std::string spotSteps(const Spot& p) {
    const Zombie* z = zombieOf(p.zombie);
    if (!z || !*z->key) return "";  // unreadable: the row test fails on it
    return std::string("if ") + z->key + " { " + p.safe + " } else { " + face(p.closeUp, p.zone) + "; " +
           seconds(p.wait) + "; " + p.frames + "; open " + z->closeUp + "; off 閉じるボタン; " +
           seconds(kAfterSpotWait) + "; " + frames(p.attack) + "; " + gameOver(z->gameOver, p.area) + " }";
}

std::string openingSteps(const Opening& o) {
    return std::string("set ") + o.key + "; off " + o.zone + "; -" + o.lid + "; +" + o.item + "; 0.2 s; on " +
           o.itemZone;
}

// Zombies, the spots they guard, the boxes that open at a tap and the clear, as step rows.
struct Rows {
    std::deque<std::string> texts;  // stable addresses for the rows' texts
    std::vector<escape::StepRow> rows;

    Rows() {
        auto add = [&](const char* zone, std::string text) {
            rows.push_back({zone, texts.emplace_back(std::move(text)).c_str()});
        };
        for (const Zombie& z : kZombies) add(z.zone, zombieSteps(z));
        for (const Spot& p : kSpots) add(p.zone, spotSteps(p));
        for (const Opening& o : kOpenings) add(o.zone, openingSteps(o));
        add(kClearZone, kClear);
    }
};

}  // namespace

std::span<const escape::StepRow> encounters() {
    static const Rows r;
    return r.rows;
}

}  // namespace st2tables

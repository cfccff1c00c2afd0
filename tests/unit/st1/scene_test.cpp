#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "stages/escape/steps.h"
#include "stages/st1/st1.h"
#include "stages/st1/tables.h"
#include "tests/support/replayed_scene.h"
#include "tests/support/scene_nodes.h"

// Stage 1's own scene choices; what every escape stage's scene must hold is checked for all of
// them together.
namespace {

using escape::Step;

bool samePlace(const plat::Box& a, const plat::Box& b) {
    return a.left == b.left && a.bottom == b.bottom && a.width == b.width && a.height == b.height;
}

class St1Scene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scene_ = porumea::test::SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/st1.scene");
        ASSERT_TRUE(scene_.errors.empty()) << scene_.errors.front();
    }
    static const porumea::test::Loaded* at(const std::string& name) { return scene_.at(name); }
    static porumea::test::SceneNodes scene_;
};

porumea::test::SceneNodes St1Scene::scene_;

// Each fatal sequence ends with its game-over zone switched on over the close-up it shows last,
// so the zone must sit in that close-up, above the attack's frames; it is off at load.
TEST_F(St1Scene, EachGameOverZoneSitsInTheCloseUpItsAttackEndsIn) {
    for (const auto& r : st1tables::stepRows()) {
        std::string lastView;
        escape::forEachStep(escape::parse(r.steps).steps, [&](const Step& s) {
            if (s.kind == Step::Top || s.kind == Step::Open) lastView = s.name;
            if (s.kind != Step::GameOver) return;
            const auto* z = at(s.name);
            ASSERT_NE(z, nullptr) << s.name;
            EXPECT_EQ(z->parentView, lastView) << r.zone << ": " << s.name;
            EXPECT_FALSE(z->shown || z->tappable) << s.name;
        });
    }
}

// Area 7's sleeping guard is switched on whole by the replay; as a picture it takes no tap
// meant for the box beside it.
TEST_F(St1Scene, TheGuardsMarkersArePicturesHiddenAtLoadAndTheWaysOnAreOff) {
    for (const auto& t : st1tables::guardTraps()) {
        EXPECT_TRUE(at(t.zone)->shown && at(t.zone)->tappable) << t.zone;
        if (!*t.marker) continue;
        EXPECT_TRUE(at(t.marker)->picture) << t.marker;
        EXPECT_FALSE(at(t.marker)->shown) << t.marker;
    }
    for (const char* way : {"透明_ex_01_gate", "透明_ex_03_gate", "透明_ex_05_gate", "透明_lock_input_16", "透明_オールクリア"})
        EXPECT_FALSE(at(way)->tappable) << way;
}

// Where a step switches a zone off for good, what the art would show stays: a close-up a player
// can open again still says what it holds (an emptied case reads so, not blank), and a thing of
// a room keeps its place (the tank stays when its zone goes). A guard's own place may empty: the
// picture of what he watches tells of him. Checked after every rule of the replay, in the course
// of the game.
TEST_F(St1Scene, NothingVanishesFromItsPlaceAtAnyPointOfTheGame) {
    struct State {
        bool shown, tappable;
    };
    std::map<std::string, State> now;
    for (const auto& [name, l] : scene_.nodes) now[name] = {l.shown, l.tappable};
    auto on = [&](const std::string& zone) { return now[zone].shown && now[zone].tappable; };
    auto says = [&](const std::string& name, const porumea::test::Loaded& l) {
        return l.button ? on(name) : l.picture && now[name].shown && !l.caption.empty();
    };
    // Each close-up with the zone that opens it and, for a guarded spot, the marker it needs.
    struct Opener {
        std::string zone, view, marker;
    };
    std::vector<Opener> openers;
    for (const auto& c : st1tables::closeUps()) openers.push_back({c.zone, c.view, ""});
    std::set<std::string> guards;
    for (const auto& t : st1tables::guardTraps()) {
        if (*t.spot) openers.push_back({t.zone, t.spot, t.marker});
        else guards.insert(t.zone);
    }
    std::set<std::string> rooms;
    for (const char* v : st1tables::mainViews()) rooms.insert(v);
    auto check = [&](const std::string& after) {
        for (const auto& o : openers) {
            if (!on(o.zone) || (!o.marker.empty() && !now[o.marker].shown)) continue;
            bool told = at(o.view + "_clue") != nullptr;
            for (const auto& [name, l] : scene_.nodes) told = told || (l.parentView == o.view && !l.view && says(name, l));
            EXPECT_TRUE(told) << o.view << " opens onto nothing after " << after;
        }
        for (const auto& [zone, z] : scene_.nodes) {
            if (!z.button || !rooms.count(z.parentView) || !(z.shown && z.tappable) || on(zone) || guards.count(zone))
                continue;
            bool told = false;
            for (const auto& [name, l] : scene_.nodes)
                told = told || (l.parentView == z.parentView && samePlace(l.box, z.box) && says(name, l));
            EXPECT_TRUE(told) << zone << " leaves its place in " << z.parentView << " empty after " << after;
        }
    };
    check("the start");
    for (const auto& r : st1tables::replayRules()) {
        escape::forEachStep(escape::parse(r.effects).steps, [&](const Step& s) {
            if (s.kind == Step::Show) now[s.name].shown = true;
            if (s.kind == Step::Hide) now[s.name].shown = false;
            if (s.kind == Step::On || s.kind == Step::Off) now[s.name] = {s.kind == Step::On, s.kind == Step::On};
        });
        check(r.key);
    }
}

// A zone that stays on while the ground or the things under it change: its tile tells what is
// there after each step, as the close-up it opens does.
class St1Tiles : public porumea::test::ReplayedScene {};

TEST_F(St1Tiles, AZoneThatStaysOnShowsWhatLiesUnderItAfterEachStep) {
    loadStage("st1");
    const TileCase cases[] = {
        {"透明_ex04_2", {}, "地面の穴"},
        {"透明_ex04_2", {"proc_Ex_5入力成功"}, "じゅうたんを敷いた穴"},
        {"透明_ex04_2", {"proc_Ex_5入力成功", "proc_Ex_6入力成功"}, "倉庫のほうへ深く掘り進めた穴"},
        {"透明_ex06_2", {"proc_Ex_13入力成功"}, "ガス管"},
        {"透明_ex06_2", {"proc_Ex_13入力成功", "proc_Ex_14入力成功"}, "ガス管に眠りガスがまざっている"},
        {"透明_ex08_1", {"itm_boomerang"}, "ブーメランのなくなった無線機"},
        {"透明_ex08_2", {"itm_blue"}, "青い缶のなくなった木箱"},
        {"透明_ex_08_tank_2", {}, "ボルトで閉じられたタンクのふた"},
        {"透明_ex_08_tank_2", {"proc_Ex_21入力成功"}, "ふたの開いたタンク（中は人が入れるほど広い）"},
    };
    expectTiles(st1tables::replayRules(), cases);
}

}  // namespace

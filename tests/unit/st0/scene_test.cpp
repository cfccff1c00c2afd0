#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "tests/support/scene_nodes.h"
#include "stages/escape/steps.h"
#include "stages/st0/st0.h"
#include "stages/st0/tables.h"

using namespace st0tables;
using escape::dialFace;
using escape::errorFlash;
using escape::lockOpener;
using escape::lockView;
using escape::pressFlash;

namespace {

using porumea::test::Loaded;

class St0Scene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scene_ = porumea::test::SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/st0.scene");
        ASSERT_TRUE(scene_.errors.empty()) << scene_.errors.front();
    }

    static const Loaded* at(const std::string& name) { return scene_.at(name); }

    static porumea::test::SceneNodes scene_;
};

porumea::test::SceneNodes St0Scene::scene_;

struct Shown {
    bool shown, tappable;
};

// The hint button is the shell's; every other bound object is the stage's own.
TEST_F(St0Scene, EveryBoundNameExistsOnceAsAZone) {
    for (const auto& b : escape::EscapeStage::bindings(st0::stageTables())) {
        if (b.name == "HELPTESTボタン") continue;
        const Loaded* l = at(b.name);
        ASSERT_NE(l, nullptr) << b.name;
        EXPECT_TRUE(l->button) << b.name;
        EXPECT_EQ(scene_.duplicates.count(b.name), 0u) << b.name;
    }
}

TEST_F(St0Scene, EveryNameTheStepsUseExists) {
    using K = escape::Step::Kind;
    for (const auto& [where, t] : escape::stepTexts(st0::stageTables())) {
        escape::forEachStep(escape::parse(t).steps, [&, t = t](const escape::Step& s) {
            if (s.kind == K::Show || s.kind == K::Hide || s.kind == K::On || s.kind == K::Off) {
                if (s.name == "閉じるボタン") return;
                EXPECT_NE(at(s.name), nullptr) << s.name << " in " << t;
            }
            if (s.kind == K::Top || s.kind == K::Open) {
                ASSERT_NE(at(s.name), nullptr) << s.name;
                EXPECT_TRUE(at(s.name)->view) << s.name;
            }
        });
    }
    for (const auto& c : closeUps()) {
        ASSERT_NE(at(c.view), nullptr) << c.view;
        EXPECT_TRUE(at(c.view)->view) << c.view;
    }
    for (const auto& p : pickUps()) EXPECT_NE(at(p.picture), nullptr) << p.picture;
    for (const auto& l : dialLocks()) {
        for (const char* n : l.opening.lids) EXPECT_NE(at(n), nullptr) << n;
        for (const char* n : l.opening.pictures) EXPECT_NE(at(n), nullptr) << n;
        EXPECT_TRUE(at(lockView(l)) && at(lockView(l))->view) << l.no;
    }
    for (const auto& l : sequenceLocks()) {
        for (const char* n : l.opening.lids) EXPECT_NE(at(n), nullptr) << n;
        EXPECT_NE(at(errorFlash(l)), nullptr) << l.no;
        for (int k = 1; k <= l.buttons; ++k) EXPECT_NE(at(pressFlash(l, k)), nullptr) << l.no << "/" << k;
    }
    for (const char* v : {"bg_op", "bg_01", "bg_02", "bg_03", "bg_04", "bg_05", "bg_ed", "up_01_cen_key"})
        EXPECT_TRUE(at(v) && at(v)->view) << v;
    EXPECT_EQ(at("透明_オールクリアー")->parentView, "up_01_cen");
}

TEST_F(St0Scene, EachDialShowsExactlyItsLowestFaceAtLoad) {
    for (const auto& l : dialLocks()) {
        for (int k = 1; k <= l.dials; ++k) {
            int shown = 0;
            for (int f = l.faces.lowest; f <= l.faces.highest; ++f) {
                const Loaded* p = at(dialFace(l, k, f));
                ASSERT_NE(p, nullptr) << dialFace(l, k, f);
                EXPECT_EQ(p->parentView, lockView(l));
                if (!p->shown) continue;
                ++shown;
                EXPECT_EQ(f, l.faces.lowest) << dialFace(l, k, f);
            }
            EXPECT_EQ(shown, 1) << "lock " << l.no << " dial " << k;
        }
    }
}

// The scene as the replay leaves it after each of its rules, in the course of the game, with the
// check run at the start and after every rule.
void afterEveryReplayRule(const porumea::test::SceneNodes& scene,
                          const std::function<void(const std::map<std::string, Shown>&, const std::string&)>& check) {
    std::map<std::string, Shown> now;
    for (const auto& [name, l] : scene.nodes) now[name] = {l.shown, l.tappable};
    check(now, "the start");
    for (const auto& r : replayRules()) {
        escape::forEachStep(escape::parse(r.effects).steps, [&](const escape::Step& s) {
            if (s.kind == escape::Step::Show) now[s.name].shown = true;
            if (s.kind == escape::Step::Hide) now[s.name].shown = false;
            if (s.kind == escape::Step::On || s.kind == escape::Step::Off)
                now[s.name] = {s.kind == escape::Step::On, s.kind == escape::Step::On};
        });
        check(now, r.key);
    }
}

bool samePlace(const plat::Box& a, const plat::Box& b) {
    return a.left == b.left && a.bottom == b.bottom && a.width == b.width && a.height == b.height;
}

// Where a zone goes for good, what the art would show stays in its place: a close-up a player can
// open again says what lies there now (the door's top once its bolt is out, an emptied drawer),
// and no room or close-up in reach keeps a blank where a thing stood.
TEST_F(St0Scene, NothingVanishesFromItsPlaceAtAnyPointOfTheGame) {
    std::map<std::string, std::string> openedBy;  // close-up -> the zone that opens it
    for (const auto& c : closeUps()) openedBy[c.view] = c.zone;
    afterEveryReplayRule(scene_, [&](const std::map<std::string, Shown>& now, const std::string& after) {
        auto on = [&](const std::string& n) { return now.at(n).shown && now.at(n).tappable; };
        auto says = [&](const std::string& n, const Loaded& l) {
            return l.button ? on(n) : l.picture && now.at(n).shown && !l.caption.empty();
        };
        auto inReach = [&](const std::string& view) {
            auto o = openedBy.find(view);
            return at(view)->parent == "Views" || (o != openedBy.end() && on(o->second));
        };
        for (const auto& [zone, z] : scene_.nodes) {
            if (!z.button || !(z.shown && z.tappable) || on(zone) || !inReach(z.parentView)) continue;
            bool told = false;
            for (const auto& [name, l] : scene_.nodes)
                told = told || (l.parentView == z.parentView && samePlace(l.box, z.box) && says(name, l));
            EXPECT_TRUE(told) << zone << " leaves its place in " << z.parentView << " empty after " << after;
        }
        for (const auto& [view, zone] : openedBy) {
            if (!on(zone)) continue;
            bool told = at(view + "_clue") != nullptr;
            for (const auto& [name, l] : scene_.nodes) told = told || (l.parentView == view && !l.view && says(name, l));
            EXPECT_TRUE(told) << view << " opens onto nothing after " << after;
        }
    });
}

// A lock's mark ties it to its clue, so a picture wears it only where that lock can be opened: a
// board or a closed floor over a lock not yet in reach shows no mark.
TEST_F(St0Scene, APictureWearsALocksMarkOnlyWhereTheLockCanBeOpened) {
    std::map<std::string, std::string> openerOf;  // mark -> the lock's opener
    for (const auto& l : dialLocks()) openerOf[at(lockOpener(l))->mark] = lockOpener(l);
    for (const auto& l : sequenceLocks()) openerOf[at(lockOpener(l))->mark] = lockOpener(l);
    afterEveryReplayRule(scene_, [&](const std::map<std::string, Shown>& now, const std::string& after) {
        for (const auto& [name, l] : scene_.nodes) {
            auto o = openerOf.find(l.mark);
            if (!l.picture || !now.at(name).shown || o == openerOf.end()) continue;
            EXPECT_TRUE(now.at(o->second).shown && now.at(o->second).tappable)
                << name << " wears " << l.mark << " while its lock is out of reach, after " << after;
        }
    });
}

// Pictures never catch a tap meant for a zone; a view's own backdrop only keeps taps from
// reaching the view beneath it.
TEST_F(St0Scene, NothingButZonesAndViewBackdropsTakesTaps) {
    for (const auto& [name, l] : scene_.nodes) EXPECT_TRUE(!l.raycast || l.button || l.view) << name;
}

TEST_F(St0Scene, LoadStateMatchesWhatTheReplayStartsFrom) {
    for (const auto& p : pickUps()) {
        EXPECT_FALSE(at(p.zone)->shown || at(p.zone)->tappable) << p.zone;
        EXPECT_FALSE(at(p.picture)->shown) << p.picture;
    }
    const std::set<std::string> laterOpeners = {"06", "09", "12", "19", "20"};
    for (const auto& l : dialLocks()) {
        const Loaded* o = at(lockOpener(l));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->shown && o->tappable, laterOpeners.count(l.no) == 0) << l.no;
        // A second lid is put in place by an earlier step, so only the first is there at load.
        EXPECT_TRUE(at(l.opening.lids.front())->shown) << l.no;
        EXPECT_FALSE(at(l.opening.zone)->tappable) << l.opening.zone;
    }
    for (const auto& l : sequenceLocks()) {
        EXPECT_TRUE(at(lockOpener(l))->tappable) << l.no;
        EXPECT_FALSE(at(errorFlash(l))->shown);
        EXPECT_TRUE(at(l.opening.lids.front())->shown) << l.no;
    }
    for (const char* off : {"透明_bg04_3_2", "透明_オールクリアー", "透明_01_cen_3", "透明_05_cen_2", "透明_02_cen_sand_2"})
        EXPECT_FALSE(at(off)->tappable) << off;
    for (const char* on : {"透明_05_cen_1", "透明_01_cen_1", "透明_02_left_ue", "btn_op", "btn_ed"})
        EXPECT_TRUE(at(on)->tappable) << on;
    EXPECT_TRUE(at("txt01")->shown);
    EXPECT_FALSE(at("txt02")->shown);
    EXPECT_TRUE(at("ttxt01")->shown);
    EXPECT_FALSE(at("ttxt04")->shown);
    EXPECT_TRUE(at("umbrella_ani02")->shown);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "stages/escape/scene_needs.h"
#include "stages/escape/stage.h"
#include "tests/support/scene_nodes.h"
#include "tools/scenegen/escape_stages.h"

namespace scenegen {
void PrintTo(const EscapeStageRow& row, std::ostream* os) { *os << row.scene; }
}  // namespace scenegen

// Every escape stage's scene holds what its tables need, in the state its replay starts from.
// A new stage is checked by its row in escape_stages.h.
namespace {

using porumea::test::Loaded;
using porumea::test::SceneNodes;

bool overlap(const plat::Rect& a, const plat::Rect& b) {
    if (a.stretch || b.stretch) return true;
    return std::abs(a.x - b.x) * 2 < a.w + b.w && std::abs(a.y - b.y) * 2 < a.h + b.h;
}

// Boxes as the engine places them (y up); a pixel's touch is no overlap.
bool overlap(const plat::Box& a, const plat::Box& b) {
    return std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left) > 0.5f &&
           std::min(a.bottom + a.height, b.bottom + b.height) - std::max(a.bottom, b.bottom) > 0.5f;
}
bool same(const plat::Box& a, const plat::Box& b) {
    return std::abs(a.left - b.left) < 0.5f && std::abs(a.bottom - b.bottom) < 0.5f &&
           std::abs(a.width - b.width) < 0.5f && std::abs(a.height - b.height) < 0.5f;
}
bool withinScreen(const plat::Box& b) {
    return b.left >= -320.5f && b.left + b.width <= 320.5f && b.bottom >= -568.5f && b.bottom + b.height <= 568.5f;
}
std::string where(const plat::Box& b) {
    return "(" + std::to_string(static_cast<int>(b.left + 320)) + "," + std::to_string(static_cast<int>(568 - b.bottom - b.height)) +
           " " + std::to_string(static_cast<int>(b.width)) + "x" + std::to_string(static_cast<int>(b.height)) + ")";
}

// The frames of an animation ("_ani00", "_ani01_hidari") are drawn in their thing's place, over it.
bool frame(const std::string& name) {
    static const std::regex pattern("_?ani[0-9]");
    return std::regex_search(name, pattern);
}

// The shell's buttons and item box, over every stage: no view's words or buttons go under them.
const char* const kShellFurniture[] = {"HELPボタン", "HELPTESTボタン", "閉じるボタン", "DEBUGボタン",
                                       "アイテム窓", "アイテム右ボタン", "アイテム左ボタン", "クリアボタン"};

class EscapeScene : public ::testing::TestWithParam<scenegen::EscapeStageRow> {
protected:
    void SetUp() override {
        scene_ = SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/" + GetParam().scene + ".scene");
        ASSERT_TRUE(scene_.errors.empty()) << scene_.errors.front();
        needs_ = escape::sceneNeeds(GetParam().tables());
        for (const auto& l : tables().sequenceLocks) entered_.insert(escape::enteredText(l));
        for (const auto& l : tables().toggleLocks) entered_.insert(escape::enteredText(l));
        for (const auto& l : tables().arrowLocks) entered_.insert(escape::enteredText(l));
    }
    const escape::StageTables& tables() const { return GetParam().tables(); }

    // What a player reads on a node: its look's caption, else that of its label; a word joiner,
    // which only keeps a line from breaking, is not read.
    std::string captionOf(const std::string& name) const {
        return porumea::test::withoutWordJoiners(shownCaptionOf(name));
    }
    std::string shownCaptionOf(const std::string& name) const {
        const Loaded* l = scene_.at(name);
        if (!l) return "";
        if (!l->caption.empty()) return l->caption;
        for (const auto& [child, c] : scene_.nodes)
            if (c.parent == name && !(c.text.empty() && c.caption.empty())) return c.caption.empty() ? c.text : c.caption;
        return l->text;
    }
    bool gameOver(const std::string& name) const {
        const auto& zones = tables().gameOverZones;
        return std::find(zones.begin(), zones.end(), name) != zones.end();
    }
    // The thing a node is drawn on: the child of its view it lies in (a label on its zone, a
    // digit on its dial's face).
    const Loaded& thingOf(const std::string& name) const {
        const Loaded* l = scene_.at(name);
        while (l->parent != l->parentView && scene_.at(l->parent)) l = scene_.at(l->parent);
        return *l;
    }
    // Each view's words and buttons as drawn: its texts, its zones (a game over covers all of it
    // by design) and its pictures that show a look; those too small to draw, and zones that draw
    // nothing (a button's further press zones, inside its tile), left out.
    std::map<std::string, std::vector<std::string>> drawnByView() const {
        std::map<std::string, std::vector<std::string>> out;
        for (const auto& [name, l] : scene_.nodes) {
            if (l.view || l.parentView.empty() || l.box.width < 8 || l.box.height < 8 || gameOver(name)) continue;
            if (l.button && l.clear && l.caption.empty() && l.icon.empty()) continue;
            // A lock's entry line is empty until the lock writes it.
            if (!l.text.empty() || entered_.count(name) || l.button || (l.picture && (!l.caption.empty() || !l.icon.empty())))
                out[l.parentView].push_back(name);
        }
        return out;
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& [name, l] : scene_.nodes)
            if (l.view && scene_.at(name + "_title")) out.push_back(scene_.at(name + "_title")->text);
        return out;
    }

    SceneNodes scene_;
    std::vector<escape::SceneNeed> needs_;
    std::set<std::string> entered_;  // the texts where locks show what has been entered
};

TEST_P(EscapeScene, EveryBoundNameIsOneZone) {
    for (const auto& b : escape::EscapeStage::bindings(tables())) {
        if (escape::shellObject(b.name)) continue;
        const Loaded* l = scene_.at(b.name);
        ASSERT_NE(l, nullptr) << b.name;
        EXPECT_TRUE(l->button) << b.name;
        EXPECT_EQ(scene_.duplicates.count(b.name), 0u) << b.name;
    }
}

TEST_P(EscapeScene, EveryNameTheTablesUseIsThereAsWhatTheyUseItFor) {
    using K = escape::SceneNeed::Kind;
    for (const auto& n : needs_) {
        const Loaded* l = scene_.at(n.name);
        ASSERT_NE(l, nullptr) << n.role << " " << n.name;
        const bool isView = n.kind == K::MainView || n.kind == K::CloseUp || n.kind == K::LockView || n.kind == K::ItemView;
        EXPECT_EQ(l->view, isView) << n.name;
        if (n.kind == K::Zone) {
            EXPECT_TRUE(l->button) << n.name;
        }
        if (!n.view.empty()) {
            EXPECT_EQ(l->parentView, n.view) << n.name;
        }
        if (!n.near.empty() && scene_.at(n.near)) {
            EXPECT_EQ(l->parentView, scene_.at(n.near)->parentView) << n.name;
        }
    }
    // Views of the main set and of the close-up set stay apart.
    for (const char* v : tables().mainViews) EXPECT_TRUE(scene_.at(v) && scene_.at(v)->view) << v;
}

TEST_P(EscapeScene, EachDialShowsExactlyOneFace) {
    for (const auto& l : tables().dialLocks) {
        for (int d = 1; d <= l.dials; ++d) {
            int shown = 0;
            for (int f = l.faces.lowest; f <= l.faces.highest; ++f) {
                const Loaded* p = scene_.at(escape::dialFace(l, d, f));
                ASSERT_NE(p, nullptr) << escape::dialFace(l, d, f);
                shown += p->shown ? 1 : 0;
            }
            EXPECT_EQ(shown, 1) << "lock " << l.no << " dial " << d;
        }
    }
}

// Pictures never catch a tap meant for a zone; a view's own backdrop only keeps taps from
// reaching the view beneath it.
TEST_P(EscapeScene, OnlyZonesAndViewBackdropsTakeTaps) {
    for (const auto& [name, l] : scene_.nodes) EXPECT_TRUE(!l.raycast || l.button || l.view) << name;
}

// A picture drawn over a zone hides it: in each view a picture after a zone lies clear of it,
// but for the frames of the zone's own thing, which play in its place.
TEST_P(EscapeScene, ZonesLieAboveThePicturesOfTheirView) {
    std::map<std::string, std::vector<std::pair<std::string, const Loaded*>>> byView;
    for (const auto& [name, l] : scene_.nodes)
        if (!l.view && !l.parentView.empty()) byView[l.parentView].push_back({name, &l});
    for (const auto& [view, members] : byView) {
        for (const auto& [zone, z] : members) {
            if (!z->button) continue;
            for (const auto& [picture, p] : members) {
                if (!p->picture || p->order < z->order) continue;
                const bool clear = z->rect && p->rect && !overlap(*z->rect, *p->rect);
                const bool ownFrame = frame(picture) && same(p->box, z->box);
                EXPECT_TRUE(clear || ownFrame) << picture << " is drawn over " << zone << " in " << view;
            }
        }
    }
}

// What a view says can be read whole: no text, button or picture of a view lies over another of
// the same view (but for the members of one thing, in one place, and what is drawn on a thing),
// none leaves the screen and none goes under the shell's buttons and item box.
TEST_P(EscapeScene, WordsAndButtonsOfAViewLieClearOfEachOtherAndOfTheShell) {
    const SceneNodes shell = SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/ui.scene");
    for (const auto& [view, drawn] : drawnByView()) {
        for (size_t i = 0; i < drawn.size(); ++i) {
            const Loaded& a = *scene_.at(drawn[i]);
            EXPECT_TRUE(withinScreen(a.box)) << drawn[i] << " of " << view << " leaves the screen " << where(a.box);
            for (const char* f : kShellFurniture) {
                const Loaded* s = shell.at(f);
                ASSERT_NE(s, nullptr) << f;
                EXPECT_FALSE(overlap(a.box, s->box)) << drawn[i] << " of " << view << " lies under the shell's " << f;
            }
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                const Loaded& b = *scene_.at(drawn[j]);
                if (!overlap(a.box, b.box) || same(thingOf(drawn[i]).box, thingOf(drawn[j]).box)) continue;
                ADD_FAILURE() << drawn[i] << " " << where(a.box) << " and " << drawn[j] << " " << where(b.box)
                              << " lie over each other in " << view;
            }
        }
    }
}

// A game over takes the whole screen above everything of its view, and says what it is.
TEST_P(EscapeScene, GameOverZonesCoverTheScreenAboveTheirViewWithACaption) {
    for (const char* z : tables().gameOverZones) {
        const Loaded* l = scene_.at(z);
        ASSERT_NE(l, nullptr) << z;
        EXPECT_TRUE(same(l->box, SceneNodes::kScreen)) << z << " covers " << where(l->box);
        EXPECT_FALSE(l->parentView.empty()) << z;
        for (const auto& [name, o] : scene_.nodes) {
            if (o.parentView == l->parentView && name != z && o.parent != z) {
                EXPECT_LT(o.order, l->order) << name << " is drawn over " << z;
            }
        }
        EXPECT_FALSE(captionOf(z).empty()) << z;
    }
}

// A thing keeps its place whatever else shows or goes: a zone that is another's later state lies
// where that one lies, every zone has a place of its own in the scene (none is laid out by what
// the loader finds), and no two zones of one place start on together.
TEST_P(EscapeScene, ThingsKeepTheirPlace) {
    for (const auto& [earlier, later] : escape::zoneStates(tables())) {
        const Loaded *a = scene_.at(earlier), *b = scene_.at(later);
        if (!a || !b || a->parentView != b->parentView) continue;
        EXPECT_TRUE(same(a->box, b->box)) << later << " " << where(b->box) << " is " << earlier << " "
                                          << where(a->box) << " in another state";
    }
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> onAtLoad;
    for (const auto& [name, l] : scene_.nodes) {
        if (!l.button || l.parentView.empty()) continue;
        EXPECT_TRUE(l.rect.has_value()) << name;
        if (l.tappable && l.shown) onAtLoad[{l.parentView, where(l.box)}].push_back(name);
    }
    for (const auto& [place, zones] : onAtLoad)
        EXPECT_EQ(zones.size(), 1u) << zones.front() << " and " << zones.back() << " start on in one place of " << place.first;
}

// Every item the tables add shows an icon and a caption in the item box.
TEST_P(EscapeScene, EveryItemHasALook) {
    if (!GetParam().itemLooksChecked) GTEST_SKIP() << "the stage's item looks are not checked yet";
    const SceneNodes common = SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/commonitems.scene");
    std::set<std::string> pictures;
    auto fromSteps = [&](const char* text) {
        escape::forEachStep(escape::EscapeStage::steps(text), [&](const escape::Step& s) {
            if (s.kind == escape::Step::Add || s.kind == escape::Step::Gain || s.kind == escape::Step::GainOpen)
                pictures.insert(tables().items.picture(s.name));
            if (s.kind == escape::Step::AddPath) pictures.insert(s.text);
        });
    };
    for (const auto& [where, text] : escape::stepTexts(tables())) fromSteps(text);
    for (const auto& p : tables().pickUps) pictures.insert(tables().items.picture(p.item));
    for (const auto& c : tables().combinations) pictures.insert(tables().items.picture(c.merged));
    for (const std::string& p : pictures) {
        auto it = scene_.looks.find(p);
        const plat::Appearance* look = it != scene_.looks.end() ? &it->second : nullptr;
        if (!look && common.looks.count(p)) look = &common.looks.at(p);
        ASSERT_NE(look, nullptr) << p << " has no look";
        EXPECT_FALSE(look->caption.empty()) << p;
        EXPECT_FALSE(look->icon.empty()) << p;
    }
}

// An item's close-up shows the item itself, large, with its caption; where the item combines,
// the zone that does it reads as the word the menu's how-to tells a player to tap.
TEST_P(EscapeScene, EveryItemCloseUpShowsTheItemAndItsCombineAction) {
    const SceneNodes front = SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/gamefront.scene");
    const SceneNodes common = SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/commonitems.scene");
    auto captionOfPicture = [&](const std::string& path) {
        for (const SceneNodes* s : std::initializer_list<const SceneNodes*>{&scene_, &common})
            if (auto it = s->looks.find(path); it != s->looks.end() && !it->second.caption.empty()) return it->second.caption;
        return std::string();
    };
    auto howToSays = [&](const std::string& word) {
        for (const auto& [name, l] : front.nodes)
            if (l.text.find("「" + word + "」") != std::string::npos) return true;
        return false;
    };
    for (const auto& n : needs_) {
        if (n.kind == escape::SceneNeed::Zone && n.role == "combination") {
            EXPECT_TRUE(howToSays(captionOf(n.name))) << n.name << " reads \"" << captionOf(n.name)
                                                      << "\", which the menu's how-to never names";
        }
        if (n.kind != escape::SceneNeed::ItemView) continue;
        bool shown = false;
        for (const auto& [name, l] : scene_.nodes) {
            if (l.parentView != n.name || !l.picture || !l.shown) continue;
            if (std::find(n.pictures.begin(), n.pictures.end(), l.picturePath) == n.pictures.end()) continue;
            const bool said = !l.caption.empty() || !captionOfPicture(l.picturePath).empty();
            shown = shown || (said && l.box.width >= 240 && l.box.height >= 200);
        }
        EXPECT_TRUE(shown) << "the close-up " << n.name << " does not show its item large with its caption";
    }
}

// Every lock that takes presses shows what has been entered so far in a text of its view, empty
// until the first press.
TEST_P(EscapeScene, EveryPressedLockShowsItsEntryInItsView) {
    auto check = [&](const std::string& text, const std::string& view) {
        const Loaded* l = scene_.at(text);
        ASSERT_NE(l, nullptr) << view << " has no text " << text;
        EXPECT_EQ(l->parentView, view) << text;
        EXPECT_TRUE(l->text.empty()) << text << " reads " << l->text;
        EXPECT_TRUE(l->box.width >= 300 && l->box.height >= 40) << text << " " << where(l->box);
    };
    for (const auto& l : tables().sequenceLocks) check(escape::enteredText(l), escape::lockView(l));
    for (const auto& l : tables().toggleLocks) check(escape::enteredText(l), escape::lockView(l));
    for (const auto& l : tables().arrowLocks) check(escape::enteredText(l), l.view);
}

// Every picture says what it shows in words of its own (frames may be called what their thing
// is); one that says nothing is not drawn, so a player would miss it. Lock parts, which show
// their digits and marks, and pages of text are left to their own checks.
TEST_P(EscapeScene, EveryPictureHasACaption) {
    if (!GetParam().pictureCaptionsChecked) GTEST_SKIP() << "the stage's picture captions are not checked yet";
    std::set<std::string> locks;
    for (const auto& l : tables().dialLocks) locks.insert(escape::lockView(l));
    for (const auto& l : tables().sequenceLocks) locks.insert(escape::lockView(l));
    for (const auto& l : tables().toggleLocks) locks.insert(escape::lockView(l));
    std::set<std::string> pages;
    for (const auto& [name, l] : scene_.nodes)
        if (!l.text.empty() && scene_.at(l.parent) && scene_.at(l.parent)->picture) pages.insert(l.parent);
    for (const auto& [name, l] : scene_.nodes) {
        if (l.picture && !l.parentView.empty() && !locks.count(l.parentView) && !pages.count(name)) {
            EXPECT_FALSE(l.caption.empty()) << name << " in " << l.parentView << " says nothing";
        }
    }
}

// A move arrow says where it leads: its caption holds the title of the view it shows.
TEST_P(EscapeScene, EveryMoveArrowNamesItsDestination) {
    if (!GetParam().moveCaptionsChecked) GTEST_SKIP() << "the stage's move captions are not checked yet";
    for (const auto& m : tables().moves) {
        const Loaded* title = scene_.at(std::string(m.view) + "_title");
        ASSERT_NE(title, nullptr) << m.view;
        EXPECT_NE(captionOf(m.zone).find(title->text), std::string::npos)
            << m.zone << " reads \"" << captionOf(m.zone) << "\", not " << title->text;
    }
}

// A box named after a view with a number ("門の前 (1)") says nothing of what it is.
TEST_P(EscapeScene, NoCaptionIsAViewsNameWithANumber) {
    if (!GetParam().placeholdersChecked) GTEST_SKIP() << "the stage's placeholder captions are not checked yet";
    const std::vector<std::string> names = titles();
    static const std::regex numbered(R"(^(.*) \([0-9]+\)$)");
    for (const auto& [name, l] : scene_.nodes) {
        std::smatch m;
        const std::string caption = captionOf(name);
        if (!l.view && std::regex_match(caption, m, numbered)) {
            EXPECT_EQ(std::count(names.begin(), names.end(), m[1].str()), 0) << name << " reads " << caption;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EscapeStages, EscapeScene, ::testing::ValuesIn(scenegen::escapeStages().begin(),
                                                                          scenegen::escapeStages().end()),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace

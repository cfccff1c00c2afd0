#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "stages/escape/scene_needs.h"
#include "stages/escape/stage.h"
#include "tests/support/scene_nodes.h"
#include "tools/scenegen/escape_stages.h"

// Every escape stage's scene holds what its tables need, in the state its replay starts from.
// A new stage is checked by its row in escape_stages.h.
namespace {

using porumea::test::Loaded;
using porumea::test::SceneNodes;

bool overlap(const plat::Rect& a, const plat::Rect& b) {
    if (a.stretch || b.stretch) return true;
    return std::abs(a.x - b.x) * 2 < a.w + b.w && std::abs(a.y - b.y) * 2 < a.h + b.h;
}

class EscapeScene : public ::testing::TestWithParam<scenegen::EscapeStageRow> {
protected:
    void SetUp() override {
        scene_ = SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/" + GetParam().scene + ".scene");
        ASSERT_TRUE(scene_.errors.empty()) << scene_.errors.front();
        needs_ = escape::sceneNeeds(GetParam().tables());
    }
    const escape::StageTables& tables() const { return GetParam().tables(); }

    SceneNodes scene_;
    std::vector<escape::SceneNeed> needs_;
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

// A picture drawn over a zone hides it: in each view a zone the loader lays out comes after every
// picture, and a picture after a zone with a place of its own lies clear of it.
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
                EXPECT_TRUE(clear) << picture << " is drawn over " << zone << " in " << view;
            }
        }
    }
}

// The title and the buttons above it stay readable: no picture of a view reaches into its title.
TEST_P(EscapeScene, PicturesLieBelowTheTitleOfTheirView) {
    for (const auto& [name, l] : scene_.nodes) {
        if (!l.picture || !l.rect || l.parentView.empty()) continue;
        const Loaded* title = scene_.at(l.parentView + "_title");
        ASSERT_TRUE(title && title->rect) << l.parentView;
        EXPECT_LE(l.rect->y + l.rect->h / 2, title->rect->y - title->rect->h / 2) << name << " in " << l.parentView;
    }
}

TEST_P(EscapeScene, LoadStateMatchesWhatTheReplayStartsFrom) {
    for (const auto& n : needs_) {
        const Loaded* l = scene_.at(n.name);
        if (!l) continue;
        if (n.shown) {
            EXPECT_EQ(l->shown, *n.shown) << n.role << " " << n.name << " shown";
        }
        if (n.tappable) {
            EXPECT_EQ(l->tappable, *n.tappable) << n.role << " " << n.name << " tappable";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EscapeStages, EscapeScene, ::testing::ValuesIn(scenegen::escapeStages().begin(),
                                                                          scenegen::escapeStages().end()),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace

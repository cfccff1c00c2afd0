#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/core/scene_file.h"
#include "stages/escape/scene_needs.h"
#include "stages/escape/stage.h"
#include "tools/scenegen/escape_stages.h"

// Every escape stage's scene holds what its tables need, in the state its replay starts from.
// A new stage is checked by its row in escape_stages.h.
namespace {

struct Loaded {
    bool shown = true;
    bool tappable = true;
    bool button = false;
    bool view = false;
    bool raycast = false;
    bool picture = false;  // a scene object that shows an image and takes no taps
    std::optional<plat::Rect> rect;
    std::string parentView;
    int order = 0;  // drawing order: later draws on top
};

struct Scene {
    std::map<std::string, Loaded> nodes;
    std::set<std::string> duplicates;
    std::vector<std::string> errors;

    const Loaded* at(const std::string& name) const {
        auto it = nodes.find(name);
        return it == nodes.end() ? nullptr : &it->second;
    }

    void collect(const plat::NodeDesc& n, std::string view) {
        Loaded l;
        bool raycastSet = false, sceneObject = false, image = false;
        for (const auto& c : n.components) {
            sceneObject = sceneObject || c.type == "SceneObject";
            image = image || c.type == "Image";
            if (c.type == "Button") l.button = true;
            if (c.type == "GameView") l.view = true;
            for (const auto& [k, v] : c.fields) {
                if (c.type == "SceneObject" && k == "表示可") l.shown = v != "false";
                if (c.type == "SceneObject" && k == "タップ可") l.tappable = v != "false";
                if ((c.type == "Image" || c.type == "Text") && k == "raycast") {
                    raycastSet = true;
                    l.raycast = l.raycast || v == "true";
                }
            }
        }
        if (!raycastSet) l.raycast = l.button;
        l.picture = sceneObject && image && !l.button && !l.view;
        l.rect = n.rect;
        l.parentView = view;
        l.order = static_cast<int>(nodes.size());
        if (l.view) view = n.name;
        if (nodes.count(n.name)) duplicates.insert(n.name);
        nodes[n.name] = l;
        for (const auto& ch : n.children) collect(ch, view);
    }
};

Scene load(const std::string& scene) {
    Scene s;
    auto parsed = plat::parseSceneFile(std::string(PORUMEA_SOURCE_DIR) + "/scenes/" + scene + ".scene");
    s.errors = parsed.errors;
    if (parsed.scene)
        for (const auto& root : parsed.scene->roots) s.collect(root, "");
    return s;
}

bool overlap(const plat::Rect& a, const plat::Rect& b) {
    if (a.stretch || b.stretch) return true;
    return std::abs(a.x - b.x) * 2 < a.w + b.w && std::abs(a.y - b.y) * 2 < a.h + b.h;
}

class EscapeScene : public ::testing::TestWithParam<scenegen::EscapeStageRow> {
protected:
    void SetUp() override {
        scene_ = load(GetParam().scene);
        ASSERT_TRUE(scene_.errors.empty()) << scene_.errors.front();
        needs_ = escape::sceneNeeds(GetParam().tables());
    }
    const escape::StageTables& tables() const { return GetParam().tables(); }

    Scene scene_;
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

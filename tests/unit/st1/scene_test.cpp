#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/core/scene_file.h"
#include "stages/escape/steps.h"
#include "stages/st1/st1.h"
#include "stages/st1/tables.h"

namespace {

using escape::Step;

// What the scene data says of one node at load, and where it stands in its view.
struct Loaded {
    bool shown = true;
    bool tappable = true;
    bool button = false;
    bool view = false;
    bool raycast = false;
    std::string parentView;
    int order = 0;  // drawing order within the scene
};

class St1Scene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto parsed = plat::parseSceneFile(std::string(PORUMEA_SOURCE_DIR) + "/scenes/st1.scene");
        ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
        for (const auto& root : parsed.scene->roots) collect(root, "");
    }

    static void collect(const plat::NodeDesc& n, std::string view) {
        Loaded l;
        bool raycastSet = false;
        for (const auto& c : n.components) {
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
        l.parentView = view;
        if (l.view) view = n.name;
        l.order = static_cast<int>(nodes_.size());
        if (nodes_.count(n.name)) duplicates_.insert(n.name);
        nodes_[n.name] = l;
        for (const auto& ch : n.children) collect(ch, view);
    }

    static const Loaded* at(const std::string& name) {
        auto it = nodes_.find(name);
        return it == nodes_.end() ? nullptr : &it->second;
    }

    static std::map<std::string, Loaded> nodes_;
    static std::set<std::string> duplicates_;
};

std::map<std::string, Loaded> St1Scene::nodes_;
std::set<std::string> St1Scene::duplicates_;

TEST_F(St1Scene, EveryBoundNameIsOneZoneAndEveryUsedNameExists) {
    for (const auto& b : escape::EscapeStage::bindings(st1::tables())) {
        if (b.name == "HELPTESTボタン") continue;
        const Loaded* l = at(b.name);
        ASSERT_NE(l, nullptr) << b.name;
        EXPECT_TRUE(l->button) << b.name;
        EXPECT_EQ(duplicates_.count(b.name), 0u) << b.name;
    }
    for (const auto& [where, text] : escape::stepTexts(st1::tables()))
        escape::forEachStep(escape::parse(text).steps, [&, w = where](const Step& s) {
            if (s.name == "閉じるボタン") return;
            if (s.kind == Step::Show || s.kind == Step::Hide || s.kind == Step::On || s.kind == Step::Off)
                EXPECT_NE(at(s.name), nullptr) << s.name << " in " << w;
            if (s.kind == Step::Top || s.kind == Step::Open || s.kind == Step::View)
                EXPECT_TRUE(at(s.name) && at(s.name)->view) << s.name << " in " << w;
        });
}

// A picture that the replay switches on whole, such as area 7's sleeping guard, must not cover
// the zone beside it: in every view the zones come after (above) its pictures, and no picture
// takes a tap. A lock's press flashes lie over their buttons on purpose.
TEST_F(St1Scene, ZonesLieAbovePicturesAndOnlyZonesTakeTaps) {
    std::map<std::string, int> lastPicture, firstZone;
    for (const auto& [name, l] : nodes_) {
        EXPECT_TRUE(!l.raycast || l.button || l.view) << name;
        if (l.view || l.parentView.empty() || l.parentView.starts_with("lock_input_")) continue;
        if (l.button) {
            auto [it, fresh] = firstZone.try_emplace(l.parentView, l.order);
            if (!fresh) it->second = std::min(it->second, l.order);
        } else if (name.find('_') != std::string::npos && !name.ends_with("_label") && !name.ends_with("_text") &&
                   !name.ends_with("_title")) {
            lastPicture[l.parentView] = std::max(lastPicture[l.parentView], l.order);
        }
    }
    for (const auto& [view, first] : firstZone)
        if (lastPicture.count(view)) EXPECT_GT(first, lastPicture[view]) << view;
    EXPECT_FALSE(at("ex_07_obj_01")->button);
}

// Each fatal sequence ends with its game-over zone switched on over the close-up it shows last,
// so the game-over zone must sit in that close-up; it is off at load.
TEST_F(St1Scene, EachGameOverZoneSitsInTheCloseUpItsAttackEndsIn) {
    for (const auto& r : st1tables::stepRows()) {
        std::string lastView;
        escape::forEachStep(escape::parse(r.steps).steps, [&](const Step& s) {
            if (s.kind == Step::Top || s.kind == Step::Open) lastView = s.name;
            if (s.kind != Step::GameOver) return;
            const Loaded* z = at(s.name);
            ASSERT_NE(z, nullptr) << s.name;
            EXPECT_EQ(z->parentView, lastView) << r.zone << ": " << s.name;
            EXPECT_FALSE(z->shown || z->tappable) << s.name;
        });
    }
}

TEST_F(St1Scene, TheGuardsMarkersAndTheGatesAreOffAtLoad) {
    for (const auto& t : st1tables::guardTraps()) {
        if (*t.marker) EXPECT_FALSE(at(t.marker)->shown) << t.marker;
        EXPECT_TRUE(at(t.zone)->tappable) << t.zone;
    }
    for (const char* gate : {"透明_ex_01_gate", "透明_ex_03_gate", "透明_ex_05_gate", "透明_オールクリア"})
        EXPECT_FALSE(at(gate)->tappable) << gate;
    for (const auto& l : st1tables::dialLocks())
        for (int d = 1; d <= l.dials; ++d)
            for (int f = l.faces.lowest; f <= l.faces.highest; ++f)
                EXPECT_EQ(at(escape::dialFace(l, d, f))->shown, f == l.faces.lowest) << escape::dialFace(l, d, f);
}

}  // namespace

/*
 * These tests compare each riddle stage's scene file with the stage's row in the table, without
 * starting an engine. RiddleSceneData parses the file and indexes its nodes by name, together with
 * the names of the nodes above them, and the tests then ask that index about components, fields
 * and placement. Each test runs once per row and builds its own index. It first asserts that the
 * file gave a scene, because an empty index would answer every question as if the objects were
 * absent.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/core/scene_file.h"
#include "stages/riddle/riddle_data.h"

namespace riddle {

// GoogleTest finds this function through the namespace of its argument, so it has to stand in
// riddle. Failure messages then show the class name instead of the raw bytes of the row.
void PrintTo(const RiddleStageData& row, std::ostream* os) { *os << row.className; }

}  // namespace riddle

namespace {

// One node of a parsed scene, with the names of the nodes it lies under.
struct Placed {
    // Points into the parsed scene and is valid only as long as the RiddleSceneData that holds it.
    const plat::NodeDesc* node;
    // Outermost node first, without the node itself.
    std::vector<std::string> under;
};

// Questions about a name that is not in the scene get null, false or an empty string, so a missing
// object shows up as a failed expectation and not as a crash.
class RiddleSceneData {
public:
    // For the row st6 the path ends in /scenes/st6.scene. If the parser returns no scene, the
    // index stays empty and the errors can still be read through parsed().
    explicit RiddleSceneData(const riddle::RiddleStageData& row)
        : parsed_(plat::parseSceneFile(std::string(PORUMEA_SOURCE_DIR) + "/scenes/" + std::string(row.scene) + ".scene")) {
        if (!parsed_.scene) return;
        for (const auto& root : parsed_.scene->roots) index(root, {});
    }

    const plat::ParseResult& parsed() const { return parsed_; }
    const std::vector<std::string>& duplicates() const { return duplicates_; }
    const Placed* find(const std::string& name) const {
        auto it = nodes_.find(name);
        return it == nodes_.end() ? nullptr : &it->second;
    }
    bool has(const std::string& name) const { return find(name) != nullptr; }
    const plat::ComponentDesc* component(const std::string& name, const std::string& type) const {
        const Placed* p = find(name);
        if (!p) return nullptr;
        for (const auto& c : p->node->components)
            if (c.type == type) return &c;
        return nullptr;
    }
    // Gives the first field with that key. An empty string can mean a missing node, component or
    // field, or a field that is really empty.
    std::string field(const std::string& name, const std::string& type, const std::string& key) const {
        if (const auto* c = component(name, type))
            for (const auto& [k, v] : c->fields)
                if (k == key) return v;
        return "";
    }
    // A SceneObject's flag as the scene gives it; true when left out.
    bool flag(const std::string& name, const std::string& key) const {
        // Only the exact text "false" counts as off. An object that does not exist also reads as
        // true, so its presence has to be checked separately, as the first test does.
        return field(name, "SceneObject", key) != "false";
    }
    // Holds at any depth, not just for the direct parent. A node does not lie on itself.
    bool liesOn(const std::string& name, const std::string& view) const {
        const Placed* p = find(name);
        if (!p) return false;
        for (const auto& u : p->under)
            if (u == view) return true;
        return false;
    }
    // Names starting with the prefix.
    std::set<std::string> namesStartingWith(const std::string& prefix) const {
        std::set<std::string> out;
        for (const auto& [n, p] : nodes_)
            if (n.rfind(prefix, 0) == 0) out.insert(n);
        return out;
    }
    // Nodes carrying a component of that type.
    std::vector<std::string> carrying(const std::string& type) const {
        std::vector<std::string> out;
        for (const auto& [n, p] : nodes_)
            if (component(n, type)) out.push_back(n);
        return out;
    }

private:
    // The path is passed by value, so each branch extends its own copy and siblings never see each
    // other's names.
    void index(const plat::NodeDesc& d, std::vector<std::string> under) {
        // The first node with a name keeps the entry, and later ones are only listed as
        // duplicates. The path is stored before the node's own name is added, so for a bg01
        // directly inside Views it ends with Views.
        if (!nodes_.emplace(d.name, Placed{&d, under}).second) duplicates_.push_back(d.name);
        under.push_back(d.name);
        for (const auto& c : d.children) index(c, under);
    }

    plat::ParseResult parsed_;
    std::map<std::string, Placed> nodes_;
    std::vector<std::string> duplicates_;
};

class RiddleSceneDataTest : public ::testing::TestWithParam<riddle::RiddleStageData> {};

TEST_P(RiddleSceneDataTest, TheSceneCarriesTheScriptAndEveryObjectItNames) {
    const auto& row = GetParam();
    RiddleSceneData s(row);
    ASSERT_NE(s.parsed().scene, nullptr);
    for (const auto& e : s.parsed().errors) ADD_FAILURE() << e;
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(s.duplicates().empty()) << "names are looked up across the loaded scenes: " << s.duplicates().front();

    const auto scripts = s.carrying(std::string(row.className));
    // Exactly one node may carry the stage's script. The next check reads scripts[0], so this one
    // has to stop the test.
    ASSERT_EQ(scripts.size(), 1u);
    // The select screen's buttons are named st1 to st15 and st1clear to st15clear.
    EXPECT_NE(scripts[0].rfind("st", 0), 0u) << scripts[0];

    EXPECT_TRUE(s.component("Views", "GameViews"));
    EXPECT_TRUE(s.component("UpViews", "GameViewsForFront"));
    EXPECT_TRUE(s.component("bg01", "GameView") && s.liesOn("bg01", "Views"));
    for (const char* up : {"up_qest", "up_answer"}) EXPECT_TRUE(s.component(up, "GameView") && s.liesOn(up, "UpViews")) << up;

    // The fixed zones are the same for every stage, and one zone per dial is added to them. Only
    // 透明_閉じる3 lies on up_answer, the others lie on bg01.
    std::vector<std::string> zones = {"透明_ok", "透明_問題up", "透明_見る", "透明_見ない", "透明_オールクリア", "透明_閉じる3"};
    for (int k = 1; k <= row.dials; ++k) zones.push_back(riddle::dialZoneName(k));
    for (const auto& z : zones) {
        SCOPED_TRACE(z);
        EXPECT_TRUE(s.component(z, "SceneObject"));
        EXPECT_TRUE(s.component(z, "Button"));
        EXPECT_TRUE(s.liesOn(z, z == "透明_閉じる3" ? "up_answer" : "bg01"));
    }
    // The loop above proves that the needed dial zones exist. The count also rejects a zone for a
    // dial the row does not have.
    EXPECT_EQ(s.namesStartingWith("透明_q_").size(), static_cast<size_t>(row.dials));
    EXPECT_TRUE(s.component("seikai", "SceneObject") && s.liesOn("seikai", "bg01"));
}

TEST_P(RiddleSceneDataTest, TheSceneStartsInTheSolvingState) {
    const auto& row = GetParam();
    RiddleSceneData s(row);
    ASSERT_NE(s.parsed().scene, nullptr);
    for (const char* on : {"透明_ok", "透明_問題up", "透明_閉じる3"})
        EXPECT_TRUE(s.flag(on, "表示可") && s.flag(on, "タップ可")) << on;
    for (int k = 1; k <= row.dials; ++k)
        EXPECT_TRUE(s.flag(riddle::dialZoneName(k), "表示可") && s.flag(riddle::dialZoneName(k), "タップ可")) << k;
    // Both flags must be off. A flag that is left out reads as true, so the scene has to write
    // false for each of them.
    for (const char* off : {"透明_見る", "透明_見ない", "透明_オールクリア"})
        EXPECT_FALSE(s.flag(off, "表示可") || s.flag(off, "タップ可")) << off;
    EXPECT_FALSE(s.flag("seikai", "表示可"));
}

TEST_P(RiddleSceneDataTest, EachDialHasTheTablesFacesAndShowsItsFirstAtLoad) {
    const auto& row = GetParam();
    RiddleSceneData s(row);
    ASSERT_NE(s.parsed().scene, nullptr);
    // Runs to the largest dial number and not to row.dials. For a stage with two dials the
    // expected set of dial 3 is empty, so any leftover qest3_ face fails the comparison.
    for (int k = 1; k <= riddle::kMaxDials; ++k) {
        SCOPED_TRACE("dial " + std::to_string(k));
        std::set<std::string> expected;
        if (k <= row.dials)
            for (int d = row.faces.first; d <= row.faces.last; ++d) expected.insert(riddle::faceName(k, d));
        EXPECT_EQ(s.namesStartingWith("qest" + std::to_string(k) + "_"), expected);
        std::vector<std::string> shown;
        for (const auto& f : expected) {
            EXPECT_TRUE(s.component(f, "SceneObject") && s.liesOn(f, "bg01")) << f;
            // A face under its dial zone would be hidden with the zone once the answer is right.
            EXPECT_FALSE(s.liesOn(f, riddle::dialZoneName(k))) << f;
            if (s.flag(f, "表示可")) shown.push_back(f);
        }
        if (k <= row.dials) {
            // Exactly one face may be shown at load, the first of the row's range: qest1_0 for
            // dial 1 with faces 0 to 9, qest1_1 with faces 1 to 7.
            EXPECT_EQ(shown, std::vector<std::string>{riddle::faceName(k, row.faces.first)});
        }
    }
}

TEST_P(RiddleSceneDataTest, TheExplanationGivesTheTablesAnswer) {
    const auto& row = GetParam();
    RiddleSceneData s(row);
    ASSERT_NE(s.parsed().scene, nullptr);
    std::string digits;
    // Takes the last character of each answer face, so qest1_3, qest2_8, qest3_9 and qest4_5 give
    // 3895. This relies on faces being single digits.
    for (int k = 0; k < row.dials; ++k) digits += row.answerFaces[k].substr(row.answerFaces[k].size() - 1);
    EXPECT_FALSE(s.field("問題文", "Text", "text").empty());
    EXPECT_TRUE(s.liesOn("問題文", "up_qest"));
    EXPECT_TRUE(s.liesOn("解説文", "up_answer"));
    // The line break belongs to the expected start, so an answer with extra digits after the right
    // ones does not pass.
    EXPECT_EQ(s.field("解説文", "Text", "text").rfind("答え：" + digits + "\n", 0), 0u) << s.field("解説文", "Text", "text");
}

// The class name becomes the end of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stages, RiddleSceneDataTest, ::testing::ValuesIn(riddle::kRiddleStages),
                         [](const auto& info) { return std::string(info.param.className); });

}  // namespace

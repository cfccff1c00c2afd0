/*
 * Checks the stage 1 tables as data: the bindings built from them, the step texts that parse()
 * turns into lists of steps, and the answers of the locks. Most tests walk the parsed steps and
 * compare the names they find with the bound zones or with expected literals. The hint test also
 * reads the server's hint document from the source tree. No state passes between tests, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <set>
#include <string>

#include "stages/escape/steps.h"
#include "stages/st1/st1.h"
#include "stages/st1/tables.h"
#include "tests/unit/escape/lock_answers.h"

namespace {

using escape::Step;

TEST(Stage1Tables, EveryZoneIsBoundOnceTheWayItsHandlerRuns) {
    const auto& bindings = escape::EscapeStage::bindings(st1::tables());
    std::set<std::string> names;
    size_t sequences = 0;
    for (const auto& b : bindings) {
        // insert() reports false in its second member when the name is already there, so a
        // duplicate is named here and not just hidden in the total.
        EXPECT_TRUE(names.insert(b.name).second) << b.name << " bound twice";
        sequences += b.coroutine ? 1 : 0;
    }
    EXPECT_EQ(bindings.size(), 138u);
    // Everything that waits; the direct uses, the battery and the chocolate cover do not.
    EXPECT_EQ(sequences, 50u);
    for (const char* z : st1tables::gameOverZones()) EXPECT_TRUE(names.contains(z)) << z;
    EXPECT_TRUE(names.contains("透明_オールクリア"));
    EXPECT_TRUE(names.contains("HELPTESTボタン"));
}

TEST(Stage1Tables, EveryTextReads) {
    for (const auto& t : escape::stepTexts(st1::tables())) {
        const escape::Parsed p = escape::parse(t.text);
        EXPECT_TRUE(p.error.empty()) << t.where << ": " << p.error;
    }
}

// The restart keys in ascending order: the area's true, ex1 to ex8 otherwise false; only the
// areas from 5 on also clear the ninth.
TEST(Stage1Tables, TheGameOverStepRecordsOnlyItsArea) {
    struct Case {
        const char* name;
        int area;
        // The zone's suffix need not match the area: area 3 ends in zone 2, and area 5 in zone 51.
        // Both are therefore spelled out in each row.
        const char* zone;
        bool clearsNinth;
    };
    const Case cases[] = {{"ex01", 1, "透明_ゲームオーバー_1", false}, {"ex03", 3, "透明_ゲームオーバー_2", false},
                          {"ex04", 4, "透明_ゲームオーバー_3", false}, {"ex05", 5, "透明_ゲームオーバー_51", true},
                          {"ex06", 6, "透明_ゲームオーバー_61", true}, {"ex07", 7, "透明_ゲームオーバー_7", true},
                          {"ex08", 8, "透明_ゲームオーバー_83", true}};
    for (const Case& c : cases) {
        const escape::Parsed p = escape::parse(st1tables::gameOverStep(c.name, c.zone));
        ASSERT_TRUE(p.error.empty()) << p.error;
        // One game-over step plus eight keys makes 9, and the ninth key makes 10. This must be an
        // ASSERT, since the fixed indexes below would run past a shorter list.
        ASSERT_EQ(p.steps.size(), c.clearsNinth ? 10u : 9u) << c.area;
        EXPECT_EQ(p.steps[0].kind, Step::GameOver);
        EXPECT_EQ(p.steps[0].name, c.zone);
        for (int k = 1; k <= 8; ++k) {
            const Step& s = p.steps[static_cast<size_t>(k)];
            EXPECT_EQ(s.name, "ex" + std::to_string(k) + "_err");
            // The game-over step sits at index 0, so key k is at index k. For area 3, ex3_err must
            // be Set and the other seven Unset.
            EXPECT_EQ(s.kind, k == c.area ? Step::Set : Step::Unset) << "area " << c.area << " key " << k;
        }
        if (c.clearsNinth) {
            EXPECT_EQ(p.steps[9].kind, Step::Unset);
            EXPECT_EQ(p.steps[9].name, "ex9_err");
        }
    }
}

// Every fatal text ends in the game-over step of a zone that is bound as a game-over zone.
TEST(Stage1Tables, EveryFatalEndIsAGameOverZone) {
    std::set<std::string> zones(st1tables::gameOverZones().begin(), st1tables::gameOverZones().end());
    std::set<std::string> used;
    for (const auto& r : st1tables::stepRows()) {
        escape::forEachStep(escape::parse(r.steps).steps, [&](const Step& s) {
            if (s.kind != Step::GameOver) return;
            EXPECT_TRUE(zones.contains(s.name)) << r.zone << ": " << s.name;
            used.insert(s.name);
        });
    }
    // The check in the loop catches a step that names an unlisted zone; this equality also catches
    // a listed zone that no row reaches.
    EXPECT_EQ(used, zones) << "a game-over zone no trap switches on";
}

// The answers as the design gives them: the values on dials 1, 2, ... and the buttons of presses
// 1, 2, ...
TEST(Stage1Tables, EachLockWantsItsDesignedAnswer) {
    frametest::expectAnswers(st1::tables(), {
                                                {"15", {5, 1, 2}},
                                                {"16", {2, 3, 1, 4, 2, 4}},
                                                {"17", {1, 2, 1, 1, 1, 2}},
                                                {"18", {1, 5, 6, 3, 2, 4}},
                                                {"19", {2, 3, 1, 4}},
                                                {"20", {2, 5, 1, 4, 3}},
                                            });
}

// Each hint id the stage sets has its three levels in the server's hint document.
TEST(Stage1Tables, EveryHintIdHasThreeLevels) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((std::string(PORUMEA_SOURCE_DIR) + "/server/docs/hints.xml").c_str()));
    // A set, because several texts may set the same id; the count below is of distinct ids.
    std::set<std::string> ids;
    for (const auto& t : escape::stepTexts(st1::tables()))
        escape::forEachStep(escape::parse(t.text).steps, [&](const Step& s) {
            if (s.kind == Step::HintId) {
                EXPECT_TRUE(s.level3) << t.where << ": stage 1 always offers all three levels";
                ids.insert(s.name);
            }
        });
    EXPECT_EQ(ids.size(), 9u);
    for (const std::string& id : ids) {
        // find_node searches the whole subtree below the root element, so an entry may be nested
        // at any depth. It gives a null node when nothing matches, which the ASSERT after it turns
        // into a failure.
        const auto h = doc.child("hints").find_node([&](const pugi::xml_node& n) {
            return std::string(n.name()) == "ヒント" && n.attribute("項目").value() == id;
        });
        ASSERT_TRUE(h) << id;
        // pugixml gives an empty string for a missing attribute, so an absent level fails just
        // like a blank one.
        for (const char* level : {"ヒント1", "ヒント2", "ヒント3"}) EXPECT_STRNE(h.attribute(level).value(), "") << id;
    }
}

}  // namespace

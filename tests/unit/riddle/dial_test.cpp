/*
 * These tests check how a riddle dial turns and how its answer is checked, at two levels. The
 * first three tests call the rules directly, with a predicate standing for the scene that says
 * which faces are shown. The scene tests build ten real face objects from generated scene text,
 * call turnDial or answerShown, and read the flags back from the objects. The object lookup keeps
 * static state, so it is reset before each load.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/register.h"
#include "framework/scene_object.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "stages/riddle/riddle_data.h"
#include "stages/riddle/riddle_stage.h"

using com::quorbel::adv::SceneObject;

namespace {

// The class name must be in the table, since the result of the lookup is dereferenced without a
// check.
const riddle::RiddleStageData& row(std::string_view className) { return *riddle::findRiddleStage(className); }

// A face-shown answer for the given face names.
auto showing(std::set<std::string> names) {
    // The lambda takes over the set, so the predicate stays valid after the argument is gone.
    return [names = std::move(names)](const std::string& n) { return names.count(n) > 0; };
}

TEST(RiddleDialTest, ATapTurnsTheFirstShownFaceInTheStagesScanOrder) {
    struct Case {
        const char* stage;
        int dial;
        std::set<std::string> shown;
        std::optional<int> turned;
    };
    // In each case `turned` is the digit of the face that the scan meets first among the shown
    // ones, or nothing when the scan ends without a hit.
    const Case cases[] = {
        {"st11", 2, {"qest2_4"}, 4},
        {"st11", 1, {"qest1_9"}, 9},
        {"st11", 1, {"qest1_0"}, 0},
        // Face 0 comes first in stage 7's scan and last in every other ten-face stage's.
        {"st7", 1, {"qest1_0", "qest1_5"}, 0},
        {"st8", 1, {"qest1_0", "qest1_5"}, 5},
        {"st15", 3, {"qest3_0", "qest3_9"}, 9},
        {"st6", 1, {"qest1_7"}, 7},
        // Stage 6 has no face 0: one shown by mistake is never looked at.
        {"st6", 1, {"qest1_0"}, std::nullopt},
        {"st11", 3, {}, std::nullopt},
        // Only the tapped dial's own faces count.
        {"st11", 3, {"qest2_3", "qest4_3"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " dial " + std::to_string(c.dial));
        EXPECT_EQ(riddle::faceToTurn(row(c.stage), c.dial, showing(c.shown)), c.turned);
    }
}

// The ten-face set runs 0 to 9 and wraps to 0, while the seven-face set runs 1 to 7 and wraps to
// 1. The wrap has to go to the set's own first face.
TEST(RiddleDialTest, FacesFollowByDigitAndWrapToTheFirst) {
    EXPECT_EQ(riddle::nextFace(riddle::kTenFaces, 0), 1);
    EXPECT_EQ(riddle::nextFace(riddle::kTenFaces, 8), 9);
    EXPECT_EQ(riddle::nextFace(riddle::kTenFaces, 9), 0);
    EXPECT_EQ(riddle::nextFace(riddle::kSevenFaces, 6), 7);
    EXPECT_EQ(riddle::nextFace(riddle::kSevenFaces, 7), 1);
}

TEST(RiddleDialTest, TheConfirmCheckLooksOnlyAtTheAnswerFacesInDialOrder) {
    struct Case {
        const char* stage;
        std::set<std::string> shown;
        std::optional<std::string_view> missing;
    };
    // `missing` is the first answer face that is not shown. With only qest2_8 and qest3_8 shown,
    // st11 lacks its answers on dials 1, 3 and 4, and dial 1 is the one reported.
    const Case cases[] = {
        {"st11", {"qest1_3", "qest2_8", "qest3_9", "qest4_5"}, std::nullopt},
        // A dial that shows its answer face beside another one still passes.
        {"st11", {"qest1_3", "qest1_4", "qest2_8", "qest3_9", "qest4_5"}, std::nullopt},
        {"st11", {"qest1_3", "qest2_8", "qest3_8", "qest4_5"}, "qest3_9"},
        {"st11", {"qest2_8", "qest3_8"}, "qest1_3"},
        {"st11", {}, "qest1_3"},
        {"st6", {"qest1_6"}, std::nullopt},
        {"st6", {"qest1_5"}, "qest1_6"},
        {"st10", {"qest1_0", "qest2_4"}, std::nullopt},
        {"st15", {"qest1_7", "qest2_7"}, "qest3_7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        EXPECT_EQ(riddle::firstMissingAnswer(row(c.stage), showing(c.shown)), c.missing);
    }
}

// Dial faces as scene objects: a tap hides the turned face and shows its successor.
class RiddleDialSceneTest : public ::testing::Test {
protected:
    RiddleDialSceneTest() {
        plat::Log::setEcho(false);
        plat::Log::clear();
        // The scene text below names Canvas, Image and SceneObject, so these types are registered
        // before a load.
        plat::registerUiComponents();
        com::quorbel::adv::registerFrameworkComponents();
        SceneObject::setキャッシュをする(false);
        SceneObject::キャッシュリセット();
    }

    // Dial 1 with the faces 0 to 9; `shown` lists the digits shown at load.
    void load(const std::set<int>& shown) {
        std::string text = "scene test/dials\nnode Canvas\n  Canvas\n";
        // For shown {9} this writes ten nodes, qest1_0 to qest1_9, of which only the last has
        // 表示可=true.
        for (int d = 0; d <= 9; ++d) {
            text += "  node " + riddle::faceName(1, d) + "\n";
            text += std::string("    SceneObject 表示可=") + (shown.count(d) ? "true" : "false") + "\n    Image\n";
        }
        // A test may load twice, and the same ten names then belong to new objects. Without the
        // reset a lookup could still answer from the earlier scene.
        SceneObject::キャッシュリセット();
        for (const auto& e : engine.scenes().addSceneText(text, "dials.scene")) ADD_FAILURE() << e;
        // A failed ASSERT returns from this helper only, and the calling test goes on.
        ASSERT_NE(engine.scenes().loadNow("test/dials", false), nullptr);
    }

    // Digits are tried in rising order, so the expected lists must be written in rising order too.
    // Every face has to exist, which means that load comes first.
    std::vector<int> shownDigits() {
        std::vector<int> out;
        for (int d = 0; d <= 9; ++d)
            if (SceneObject::Find(riddle::faceName(1, d))->_表示可) out.push_back(d);
        return out;
    }
    // Reads the graphic and not the flag, to check that a turn also reaches what is on screen.
    bool drawn(int digit) { return SceneObject::Find(riddle::faceName(1, digit))->graphic()->enabled(); }

    plat::Engine engine;
};

TEST_F(RiddleDialSceneTest, NineTurnsToZeroThenOne) {
    load({9});
    EXPECT_TRUE(riddle::turnDial(row("st11"), 1));
    EXPECT_EQ(shownDigits(), std::vector<int>{0});
    EXPECT_TRUE(drawn(0));
    EXPECT_FALSE(drawn(9));
    EXPECT_TRUE(riddle::turnDial(row("st11"), 1));
    EXPECT_EQ(shownDigits(), std::vector<int>{1});
}

TEST_F(RiddleDialSceneTest, OfTwoShownFacesOnlyTheFirstInScanOrderTurns) {
    // Stage 7 scans face 0 first and turns it to 1, leaving 5 alone. Stage 8 reaches 5 first and
    // turns it to 6, leaving 0. The scene is loaded again in between because the first turn has
    // changed it.
    load({0, 5});
    riddle::turnDial(row("st7"), 1);
    EXPECT_EQ(shownDigits(), (std::vector<int>{1, 5}));
    load({0, 5});
    riddle::turnDial(row("st8"), 1);
    EXPECT_EQ(shownDigits(), (std::vector<int>{0, 6}));
}

TEST_F(RiddleDialSceneTest, ADialShowingNoFaceDoesNotTurn) {
    load({});
    // With no face to turn, the call reports false and must not show one of its own accord.
    EXPECT_FALSE(riddle::turnDial(row("st11"), 1));
    EXPECT_TRUE(shownDigits().empty());
}

TEST_F(RiddleDialSceneTest, TheAnswerCheckReadsTheFacesShownNow) {
    load({3});
    // Stage 7's answer 1 3 needs dial 2, which this scene lacks: a face not found is not shown.
    EXPECT_FALSE(riddle::answerShown(row("st7")));
    const auto& st6 = row("st6");  // answer face 6 of dial 1
    EXPECT_FALSE(riddle::answerShown(st6));
    // Three turns take dial 1 from 3 over 4 and 5 to 6. The st11 row turns the same qest1_ objects
    // that the st6 row checks, so the answer becomes right without another load, which a
    // remembered result would miss.
    riddle::turnDial(row("st11"), 1);
    riddle::turnDial(row("st11"), 1);
    riddle::turnDial(row("st11"), 1);
    EXPECT_TRUE(riddle::answerShown(st6));
}

}  // namespace

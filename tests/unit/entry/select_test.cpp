/*
 * Tests the stage select screen laid over the title: which stages it opens, marks and dims for a
 * given cleared stage, and what its buttons do to the loaded scenes. openSelect() prepares the
 * state and adds the screen; the helpers after it turn what the screen shows into lists such as
 * "1,2,3", so one string comparison covers the whole row. The state is written before the screen
 * is requested, because the screen is checked as it stands once loaded. Later tests cover the
 * backdrop, the key scope of a stage underneath, the first drawn frame and the second select
 * script.
 */
#include <algorithm>
#include <cmath>

#include "entry/select.h"
#include "entry_world.h"
#include "platform/frontend/draw_list.h"
#include "platform/frontend/screen_summary.h"

namespace {

class Select : public EntryWorld {
protected:
    // The title with the select screen over it, the state holding key = value first.
    void openSelect(const char* key, const char* value) {
        // The wait lets the title's loading cover fade. A null value writes nothing, so the key
        // stays absent. Of the two frames, the first applies the load at its end and the second
        // runs with the screen present.
        bootToTitle();
        engine.runSeconds(1.5);
        if (value) adv::GameStat::set値(key, value);
        engine.scenes().requestLoad("select", true);
        engine.runFrames(2);
        ASSERT_TRUE(loaded("select"));
    }
    // The stages 1..count whose button a tap reaches, as "1,2,..".
    std::string openStages(int count) {
        std::string out;
        // Goes through a hit test, so a button that is present but covered or disabled is left
        // out. With stage 5 cleared the result is "1,2,3,4,5,6".
        for (int i = 1; i <= count; ++i)
            if (reachable("st" + std::to_string(i))) out += (out.empty() ? "" : ",") + std::to_string(i);
        return out;
    }
    std::string marked(int count) {
        std::string out;
        for (int i = 1; i <= count; ++i) {
            // A missing mark object counts as not marked and raises no failure here, unlike a
            // missing button in dimmed().
            auto* mark = so("st" + std::to_string(i) + "clear");
            if (mark && mark->getアクティブ()) out += (out.empty() ? "" : ",") + std::to_string(i);
        }
        return out;
    }
    // The stages whose button the console and the window name with the cleared mark.
    std::string toldCleared() {
        std::string out;
        for (const auto& t : plat::frontend::tappables(engine)) {
            // The button names have the form st12, and dropping two characters leaves "12". The
            // numbers keep the order in which the tappables are listed, so matching the expected
            // text also needs that order to be ascending.
            if (t.mark != "済") continue;
            out += (out.empty() ? "" : ",") + t.name.substr(2);
        }
        return out;
    }
    std::string dimmed(int count) {
        std::string out;
        for (int i = 1; i <= count; ++i) {
            auto* b = so("st" + std::to_string(i));
            // Two alphas are accepted, 0.5 for dimmed and 1.0 for normal, within a small float
            // tolerance. Anything else, or a missing button, fails the test instead of being
            // passed over.
            if (b && std::fabs(b->getアルファ() - 0.5f) < 1e-6f) out += (out.empty() ? "" : ",") + std::to_string(i);
            else if (!b || std::fabs(b->getアルファ() - 1.0f) > 1e-6f) ADD_FAILURE() << "st" << i << " alpha";
        }
        return out;
    }
};

// The three lists use the helpers' format, comma-separated without spaces, and "" stands for none.
// In each row open and dim together make up 1 to 15 with no overlap.
struct UnlockCase {
    const char* cleared;  // "最終クリア"; nullptr: absent
    const char* open;
    const char* marks;
    const char* dim;
};

class Unlock : public Select, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlock, OpensEveryClearedStageAndTheNextMarksTheClearedAndDimsTheRest) {
    const UnlockCase& c = GetParam();
    openSelect("最終クリア", c.cleared);
    EXPECT_EQ(openStages(15), c.open);
    EXPECT_EQ(marked(15), c.marks);
    // The marks are checked twice, on the scene objects above and in the summary here, so the two
    // cannot drift apart.
    EXPECT_EQ(toldCleared(), c.marks);
    EXPECT_EQ(dimmed(15), c.dim);
}

// A cleared stage N opens 1 to N + 1, limited to 15. So "5" opens six and dims nine, while "14"
// and "15" open the same fifteen and differ in the marks alone.
INSTANTIATE_TEST_SUITE_P(
    Table, Unlock,
    ::testing::Values(UnlockCase{nullptr, "1", "", "2,3,4,5,6,7,8,9,10,11,12,13,14,15"},
                      UnlockCase{"0", "1", "", "2,3,4,5,6,7,8,9,10,11,12,13,14,15"},
                      UnlockCase{"5", "1,2,3,4,5,6", "1,2,3,4,5", "7,8,9,10,11,12,13,14,15"},
                      UnlockCase{"15", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", ""},
                      UnlockCase{"14", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "1,2,3,4,5,6,7,8,9,10,11,12,13,14", ""},
                      // Not a decimal number, or below zero: read as nothing cleared.
                      UnlockCase{"五", "1", "", "2,3,4,5,6,7,8,9,10,11,12,13,14,15"},
                      UnlockCase{"-3", "1", "", "2,3,4,5,6,7,8,9,10,11,12,13,14,15"}));

// The stage replaces the loaded scenes, so the title underneath goes along with the select screen.
TEST_F(Select, AStageButtonChangesToItsStageWithTheSelectScreenGone) {
    openSelect("最終クリア", "5");
    tap("st6");
    EXPECT_TRUE(played("ok"));
    EXPECT_TRUE(loaded("st6"));
    EXPECT_FALSE(loaded("select"));
    EXPECT_FALSE(loaded("title"));
}

// No button leads to stage 16, so the handler is called directly on the one StageSelect in the
// scenes. The recorded sounds are emptied first; the list staying empty shows that not even the
// "ok" sound is played for an absent stage.
TEST_F(Select, AStageNotInTheBuildAnswersNothingAndTheSelectScreenStays) {
    openSelect("最終クリア", "15");
    std::vector<entry::StageSelect*> found;
    engine.scenes().forEachNode(
        [&](plat::Node& n) {
            if (auto* s = n.getComponent<entry::StageSelect>()) found.push_back(s);
        },
        false);
    ASSERT_EQ(found.size(), 1u);
    audio->events.clear();
    found[0]->onTapst(nullptr, "16");
    engine.runFrames(2);
    EXPECT_TRUE(audio->events.empty());
    EXPECT_TRUE(loaded("select"));
    EXPECT_TRUE(loaded("title"));
    EXPECT_TRUE(logged("select: there is no scene st16 in this build; the select screen stays"));
}

// Clearing the sounds before the tap makes the count exact: one "cancel" and nothing else. The
// title's button is unreachable before and reachable after, so the same check shows the cover
// coming and going.
TEST_F(Select, BackRemovesTheScreenAndLeavesTheTitleAsItWas) {
    openSelect("最終クリア", "2");
    EXPECT_FALSE(reachable("newgame"));
    audio->events.clear();
    tap("戻る");
    EXPECT_FALSE(loaded("select"));
    EXPECT_TRUE(loaded("title"));
    ASSERT_EQ(audio->events.size(), 1u);
    EXPECT_EQ(audio->events[0].item, "cancel");
    EXPECT_EQ(shownView(), "Title");
    EXPECT_TRUE(reachable("newgame"));
}

// The screen stands alone over what it was opened on: nothing of the menu or the title shows
// through its backdrop, in the window or the console.
TEST_F(Select, ItsBackdropHidesWhatIsUnderIt) {
    openSelect("最終クリア", "2");
    const auto items = plat::frontend::collectDrawList(engine);
    const auto backdrop = std::find_if(items.begin(), items.end(), [](const plat::frontend::DrawItem& i) {
        return i.node && i.node->name() == "選択背景";
    });
    ASSERT_NE(backdrop, items.end());
    EXPECT_EQ(backdrop->color.a, 1.0f);
    const auto& r = backdrop->rect;
    // The backdrop must be fully opaque and reach past the edges of the 640 by 1136 screen. The
    // two text checks below work together: the heading appears once, and no other text appears.
    EXPECT_TRUE(r.x <= 0 && r.y <= 0 && r.x + r.w >= 640 && r.y + r.h >= 1136);
    const auto said = plat::frontend::summarise(engine);
    EXPECT_EQ(std::count(said.texts.begin(), said.texts.end(), "ステージセレクト"), 1);
    for (const std::string& t : said.texts) EXPECT_EQ(t, "ステージセレクト") << "shows through the select screen";
}

// The menu's stage select over a stage, closed again: the stage goes on, and what it saves from
// then on must stay under its own scope, or the next load of the stage would not find it.
TEST_F(Select, ClosedOverAStageItLeavesTheStageItsOwnKeys) {
    bootToTitle();
    engine.runSeconds(1.5);
    // Written before the stage scope is set, so this key has no prefix. With the scope st3 in
    // force, the screen must still find the 2 to mark stages 1 and 2.
    adv::GameStat::set値("最終クリア", "2");
    adv::GameStat::setステージ範囲("st3");
    engine.scenes().requestLoad("select", true);
    engine.runFrames(2);
    ASSERT_TRUE(loaded("select"));
    EXPECT_EQ(marked(15), "1,2") << "the highest stage cleared is read outside the stage's scope";
    tap("戻る");
    EXPECT_EQ(adv::GameStat::getステージ範囲(), "st3");
    // A flag set now must be stored as st3/itm_shuriken and not as plain itm_shuriken, which shows
    // that closing the screen put the scope back.
    adv::GameStat::set状態("itm_shuriken", true);
    const auto& entries = adv::GameStat::instance()->状態リスト();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.first == "st3/itm_shuriken"; }));
    EXPECT_FALSE(std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.first == "itm_shuriken"; }));
}

// The screen as first drawn is the screen as it stays: no mark or open button changes a frame later.
TEST_F(Select, TheFirstFrameDrawnShowsTheScreenAsItStays) {
    bootToTitle();
    engine.runSeconds(1.5);
    adv::GameStat::set値("最終クリア", "2");
    engine.scenes().requestLoad("select", true);
    // One frame, where openSelect() runs two, so the first round of the loop sees the screen just
    // as the load left it. The second round repeats the checks a frame later.
    engine.step();
    ASSERT_TRUE(loaded("select"));
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(marked(15), "1,2");
        EXPECT_EQ(toldCleared(), "1,2");
        EXPECT_EQ(openStages(15), "1,2,3");
        EXPECT_EQ(dimmed(15), "4,5,6,7,8,9,10,11,12,13,14,15");
        engine.step();
    }
}

TEST_F(Select, TheSecondScriptOpensOnlyTheFirstStageOfTen) {
    std::string scene = "scene Test/Scene/select2\nnode Canvas\n  Canvas sorting=50\n";
    // The ten buttons sit 60 apart and are 50 wide, from x = -270 for st1 to -270 + 60 * 9 = 270
    // for st10, so they do not overlap and a tap at a centre reaches its own button. The marks
    // share one place, which does no harm because they are read by their active state.
    for (int i = 1; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        scene += "  node st" + n + "\n    rect " + std::to_string(-270 + 60 * (i - 1)) +
                 " 0 50 50\n    Image\n    Button\n    SceneObject\n  node st" + n + "clear\n    rect 0 -300 10 10\n" +
                 "    Image\n    SceneObject\n";
    }
    scene += "  node 戻る\n    rect 0 -400 100 60\n    Image\n    Button\n    SceneObject\nnode select2\n  select2\n";
    addScene(scene, "select2.scene");
    bootToTitle();
    engine.runSeconds(1.5);
    // With 9 cleared, the other script would open ten stages and mark nine. This one opens stage 1
    // and marks none, whatever the stored value says.
    adv::GameStat::set値("最終クリア", "9");
    engine.scenes().requestLoad("select2", true);
    engine.runFrames(2);
    EXPECT_EQ(openStages(10), "1");
    EXPECT_EQ(marked(10), "");
}

}  // namespace

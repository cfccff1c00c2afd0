#include "platform/frontend/screen_summary.h"

#include <gmock/gmock.h>
#include <algorithm>
#include <map>
#include <gtest/gtest.h>

#include "frontend_fixture.h"
#include "platform/frontend/draw_list.h"

namespace frontendtest {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> names(const std::vector<plat::frontend::Tappable>& list) {
    std::vector<std::string> out;
    for (const auto& t : list) out.push_back(t.name);
    return out;
}

const char* kScreen = R"(scene title
node Canvas
  Canvas
  node bg
    rect stretch
    Image color=#202020ff raycast=true
  node lower
    rect 0 -200 200 80
    Image picture=Images/Title/lower
    Button
  node upper_right
    rect 150 200 200 80
    Image
    Button
  node upper_left
    rect -150 200 200 80
    Image picture=Images/Title/upper_left
    Button
    node caption
      rect stretch
      Text text="Go\non"
  node stuck
    rect 0 0 200 80
    Image
    Button interactable=false
  node switched_off
    rect 0 -400 200 80
    Image
    Button
  node covered
    rect 0 100 100 40
    Image
    Button
  node cover
    rect 0 100 300 100
    Image raycast=true
  node hidden inactive
    rect 0 300 100 40
    Image
    Button
  node away
    rect 2000 0 100 40
    Image
    Button
  node title_text
    rect 0 400 400 80
    Text text=Title
  node text_away
    rect 0 3000 400 80
    Text text=Offscreen
  node invisible_text
    rect 0 450 400 80
    Text text=Ghost color=#ffffff00
)";

class ScreenSummaryTest : public FrontendTest {
protected:
    void SetUp() override {
        load(kScreen);
        node("switched_off")->getComponent<plat::Button>()->setEnabled(false);
    }
};

TEST_F(ScreenSummaryTest, ListsWhatATapAtItsCentreWouldClickInReadingOrder) {
    auto list = plat::frontend::tappables(engine);
    EXPECT_THAT(names(list), ElementsAre("upper_left", "upper_right", "lower"));
    EXPECT_EQ(list[0].picture, "upper_left");
    EXPECT_EQ(list[0].caption, "Go / on");
    EXPECT_EQ(list[1].picture, "");
    EXPECT_FLOAT_EQ(list[2].centre.x, 320);
    EXPECT_FLOAT_EQ(list[2].centre.y, 768);
}

TEST_F(ScreenSummaryTest, SummaryNamesScenesAndVisibleTexts) {
    engine.scenes().dontDestroyOnLoad(engine.scenes().persistentScene().addRoot(std::make_unique<plat::Node>("kept")));
    auto s = plat::frontend::summarise(engine);
    EXPECT_THAT(s.scenes, ElementsAre("title"));
    // "Go / on" is upper_left's caption: told with the button, not again as a text.
    EXPECT_THAT(s.texts, ElementsAre("Title"));
    EXPECT_TRUE(s.ads.empty());

    // A change on screen makes a different summary; the same screen the same one.
    EXPECT_EQ(s, plat::frontend::summarise(engine));
    node("hidden")->setActive(true);
    EXPECT_NE(s, plat::frontend::summarise(engine));
}

class ScreenSummaryLooks : public FrontendTest {};

TEST_F(ScreenSummaryLooks, ATapTargetReadsAsItsLookOrTheLookItShowsInside) {
    load(R"(scene box
look Images/Item/key caption=鍵 icon=🔑
node Canvas
  Canvas
  node cell
    rect 0 0 100 100
    Look mark=★
    Image picture=Images/ui/cell
    Button
    node frame
      rect stretch
      Image picture=Images/ui/frame
    node item
      rect stretch -8 -8
      Image picture=Images/Item/key
  node empty_cell
    rect 0 -200 100 100
    Image picture=Images/ui/cell
    Button
    node item
      rect stretch -8 -8
      Image picture=Images/Item/key enabled=false
  node labelled
    rect 0 200 100 100
    Look caption=扉 icon=🚪
    Image
    Button
    node label
      Text text=door_zone
)");
    auto list = plat::frontend::tappables(engine);
    ASSERT_THAT(names(list), ElementsAre("labelled", "cell", "empty_cell"));
    // Its own look before its texts.
    EXPECT_EQ(list[0].caption, "扉");
    EXPECT_EQ(list[0].icon, "🚪");
    // A cell reads as the item it shows, keeping its own mark.
    EXPECT_EQ(list[1].caption, "鍵");
    EXPECT_EQ(list[1].icon, "🔑");
    EXPECT_EQ(list[1].mark, "★");
    // A picture switched off is not what the cell shows.
    EXPECT_EQ(list[2].caption, "");
    EXPECT_EQ(list[2].icon, "");
}

TEST_F(ScreenSummaryLooks, AZoneOverAShortTextShowsItAsItsValue) {
    load(R"(scene lock
node Canvas
  Canvas
  node face
    rect -100 0 100 140
    Text text=7 size=90
  node dial
    rect -100 0 100 140
    Image color=#ffffff18
    Button
    node dial_label
      rect 0 -50 90 36
      Text text=▲
  node note
    rect 100 0 100 140
    Text text="a clue much longer than a digit"
  node reader
    rect 100 0 100 140
    Image color=#ffffff18
    Button
)");
    const auto s = plat::frontend::summarise(engine);
    ASSERT_THAT(names(s.tappables), ElementsAre("dial", "reader"));
    EXPECT_EQ(s.tappables[0].caption, "▲");
    EXPECT_EQ(s.tappables[0].value, "7");
    EXPECT_EQ(s.tappables[1].value, "");
    // The digit is told with its dial; a long text names a zone that has no caption.
    EXPECT_EQ(s.tappables[1].caption, "a clue much longer than a digit");
    EXPECT_TRUE(s.texts.empty());
}

TEST_F(ScreenSummaryLooks, AShortTextAboveAZoneSpanningTheViewStaysAText) {
    // An item's close-up: its name near the top, a zone over most of it to combine the item.
    load(R"(scene item
node Canvas
  Canvas
  node name
    rect 0 300 600 80
    Text text=パイプ
  node combine
    rect 0 48 596 716
    Image color=#ffffff40
    Button
    node combine_label
      Text text=組み合わせる
)");
    const auto s = plat::frontend::summarise(engine);
    ASSERT_THAT(names(s.tappables), ElementsAre("combine"));
    EXPECT_EQ(s.tappables[0].value, "");
    EXPECT_THAT(s.texts, ElementsAre("パイプ"));
}

TEST_F(ScreenSummaryLooks, PicturesInSightAreToldByCaption) {
    load(R"(scene hall
look Images/guard caption=見張り
look Images/key caption=鍵
look Images/tag caption=札 mark=家
node Canvas
  Canvas
  node hall
    rect stretch
    Image color=#202020ff raycast=true
    node guard
      rect 0 300 100 100
      Image picture=Images/guard
    node guard_again
      rect 0 420 100 100
      Image picture=Images/guard
    node plain
      rect 200 300 100 100
      Image picture=Images/plain
    node tag
      rect -200 300 100 100
      Image picture=Images/tag
    node away
      rect 2000 300 100 100
      Image picture=Images/guard
    node cell
      rect 0 0 100 100
      Image
      Button
      node item
        rect stretch
        Image picture=Images/key
    node hidden
      rect 0 -300 100 100
      Image picture=Images/key
  node panel
    rect 0 -300 300 300
    Image color=#101010ff
)");
    // Not the picture without a caption, nor one off the screen, nor the item a cell shows (the
    // cell is told by it), nor one under the panel; one with a mark says it; two pictures of one
    // caption in one view are one line.
    EXPECT_THAT(plat::frontend::summarise(engine).pictures, ElementsAre("見張り", "札 〔家〕"));
    EXPECT_EQ(plat::frontend::summarise(engine).tappables.at(0).caption, "鍵");
}

// A wheel of a lock inside a view: a zone with ▲ over the digit it shows.
std::string wheel(const std::string& name, int x, int y, const std::string& digit) {
    const std::string at = "      rect " + std::to_string(x) + " " + std::to_string(y) + " 100 140\n";
    return "    node " + name + "_face\n" + at + "      Text text=" + digit + " size=90\n" + "    node " + name + "\n" +
           at + "      Image color=#ffffff18\n      Button\n      node " + name + "_label\n" +
           "        rect 0 -50 90 36\n        Text text=▲\n";
}

TEST_F(ScreenSummaryLooks, ALocksWheelsSayTheirPlaceAndItsViewItsMarkWithItsTitle) {
    // Two rows of two wheels (the lower row first in the file) in a view with a mark; three in a
    // row in another view; a lone ▲ that shows no digit.
    load("scene locks\nnode Canvas\n  Canvas\n"
         "  node rows\n    rect 0 250 640 500\n    Image color=#202830ff raycast=true\n    Look mark=家\n"
         "    node title\n      rect 0 200 600 36\n      Text text=箱の錠\n"
         "    node clue\n      rect 0 -200 600 36\n      Text text=手がかり\n" +
         wheel("w3", -60, -60, "5") + wheel("w4", 60, -60, "6") + wheel("w1", -60, 100, "3") +
         wheel("w2", 60, 100, "4") +
         "  node row\n    rect 0 -300 640 300\n    Image color=#202830ff raycast=true\n" +
         wheel("a", -150, 0, "1") + wheel("b", 0, 0, "2") + wheel("c", 150, 0, "2") +
         "  node lone\n    rect 0 -500 100 60\n    Image\n    Button\n    node lone_label\n      Text text=▲\n");
    const auto s = plat::frontend::summarise(engine);
    std::map<std::string, std::string> places;
    for (const auto& t : s.tappables) places[t.name] = t.place;
    EXPECT_EQ(places, (std::map<std::string, std::string>{{"w1", "上から1行目 左から1番目"},
                                                          {"w2", "上から1行目 左から2番目"},
                                                          {"w3", "上から2行目 左から1番目"},
                                                          {"w4", "上から2行目 左から2番目"},
                                                          {"a", "左から1番目"},
                                                          {"b", "左から2番目"},
                                                          {"c", "左から3番目"},
                                                          {"lone", ""}}));
    // The view's mark goes with its first text only.
    EXPECT_THAT(s.texts, ElementsAre("箱の錠 〔家〕", "手がかり"));
}

TEST_F(ScreenSummaryLooks, ALocksGridOfBareZonesIsToldAsSquaresLitWhereTheirOwnPictureShows) {
    // Two rows of two bare zones, a lit picture of its own place under the second; a picture of
    // another size under the third; a row of two in another view, and a lone one in a third.
    auto cell = [](const std::string& name, int x, int y) {
        return "    node " + name + "\n      rect " + std::to_string(x) + " " + std::to_string(y) +
               " 100 100\n      Image color=#ffffff40\n      Button\n";
    };
    load("scene grid\nnode Canvas\n  Canvas\n"
         "  node lock\n    rect 0 250 640 500\n    Image color=#202830ff raycast=true\n"
         "    node lit\n      rect 50 100 100 100\n      Image color=#f2d45cff\n" +
         cell("c1", -50, 100) + cell("c2", 50, 100) +
         "    node wide\n      rect -50 -10 300 120\n      Image color=#f2d45cff\n" +
         cell("c3", -50, -10) + cell("c4", 50, -10) +
         "  node row\n    rect 0 -200 640 200\n    Image color=#202830ff raycast=true\n" + cell("r1", -100, 0) +
         cell("r2", 100, 0) + "  node other\n    rect 0 -450 640 200\n    Image color=#202830ff raycast=true\n" +
         cell("lone", 0, 0));
    const auto s = plat::frontend::summarise(engine);
    std::map<std::string, std::string> told;
    for (const auto& t : s.tappables) told[t.name] = t.caption + "|" + t.value + "|" + t.place;
    EXPECT_EQ(told, (std::map<std::string, std::string>{{"c1", "マス|□|上から1行目 左から1番目"},
                                                        {"c2", "マス|■|上から1行目 左から2番目"},
                                                        {"c3", "マス|□|上から2行目 左から1番目"},
                                                        {"c4", "マス|□|上から2行目 左から2番目"},
                                                        {"lone", "||"},
                                                        {"r1", "||"},
                                                        {"r2", "||"}}));
}

TEST_F(ScreenSummaryLooks, MarksThatOnlySteerLineBreaksReadAsWhatTheyAre) {
    // A word joiner reads as nothing and a no-break space as a space: in a button's label, a
    // button's look, a picture's caption and a text.
    load("scene words\nnode Canvas\n  Canvas\n"
         "  node go\n    rect 0 300 300 80\n    Image\n    Button\n"
         "    node go_label\n      Text text=\"PCルームの\u2060前\u00a0→\"\n"
         "  node door\n    rect 0 100 300 80\n    Look caption=\"左の\u2060扉\"\n    Image\n    Button\n"
         "  node smoke\n    rect 0 -100 300 80\n    Look caption=\"左の\u2060庭へ\u00a0逃げた\"\n    Image\n"
         "  node note\n    rect 0 -300 300 80\n    Text text=\"三\u2060けたの錠\"\n");
    const auto s = plat::frontend::summarise(engine);
    std::map<std::string, std::string> captions;
    for (const auto& t : s.tappables) captions[t.name] = t.caption;
    EXPECT_EQ(captions, (std::map<std::string, std::string>{{"go", "PCルームの前 →"}, {"door", "左の扉"}}));
    EXPECT_THAT(s.pictures, ElementsAre("左の庭へ 逃げた"));
    EXPECT_THAT(s.texts, ElementsAre("三けたの錠"));
}

TEST_F(ScreenSummaryLooks, EachThingHasAnIdOfItsOwnAndAZoneOfAnotherThingSharesItsId) {
    load(R"(scene box
node Canvas
  Canvas
  node slot
    rect -200 0 100 100
    Image
    Button
  node slot
    rect 0 0 100 100
    Image
    Button
  node press
    rect -200 -200 100 100
    Look caption=押す
    Image
    Button
  node press_2
    rect 0 -200 100 100
    Look caption=押す
    Image
    Button
)");
    const auto list = plat::frontend::tappables(engine);
    ASSERT_THAT(names(list), ElementsAre("slot", "slot", "press"));
    EXPECT_EQ(list[0].id, "box:Canvas/slot#1");
    EXPECT_EQ(list[1].id, "box:Canvas/slot#2");
    EXPECT_EQ(list[2].id, "box:Canvas/press");
    EXPECT_EQ(list[2].group, "box:Canvas");
    // Its first zone gone, the thing is told at its second.
    node("press")->setActive(false);
    const auto later = plat::frontend::tappables(engine);
    ASSERT_THAT(names(later), ElementsAre("slot", "slot", "press_2"));
    EXPECT_EQ(later[2].id, "box:Canvas/press");
}

// A zone that stays on while the ground under it changes shows what lies there now: the topmost
// picture of its place that is shown under it, else its own look; the window's tile and the
// console's entry say the same, and the entry stays the one thing it was.
TEST_F(ScreenSummaryLooks, AZoneThatShowsWhatLiesBelowItTakesTheTopmostShownPictureOfItsPlace) {
    load(R"(scene wood
node Canvas
  Canvas
  node hole
    rect 200 0 100 100
    Look caption=地面の穴 icon=🕳️ mark=▲
    Image
    Button
  node carpet
    rect 0 0 100 100
    Image picture=Images/Stage/t/carpet enabled=false
    Look caption="じゅうたんを敷いた穴" icon=🟫
  node dug
    rect 0 0 100 100
    Image picture=Images/Stage/t/dug enabled=false
    Look caption="深く掘った穴" icon=🕳️ color=#604020ff
  node beside
    rect 0 -200 100 100
    Image picture=Images/Stage/t/beside enabled=false
    Look caption=よその穴
  node hole_2
    rect 0 0 100 100
    Look caption=地面の穴 icon=🕳️ mark=▲ color=#637763ff below=true
    Image
    Button
  node smoke
    rect 0 0 100 100
    Image picture=Images/Stage/t/smoke enabled=false
    Look caption=煙
  node plain
    rect 0 -200 100 100
    Look caption=よその地面 icon=🌱
    Image
    Button
)");
    node("hole")->setActive(false);
    struct Case {
        std::vector<const char*> shown;
        const char* caption;
        const char* icon;
        const char* mark;
        const char* color;
    };
    const Case cases[] = {
        {{}, "地面の穴", "🕳️", "▲", "#637763ff"},                               // nothing under it: its own look
        {{"carpet"}, "じゅうたんを敷いた穴", "🟫", "", "#637763ff"},            // the picture's, mark and all
        {{"carpet", "dug"}, "深く掘った穴", "🕳️", "", "#604020ff"},             // the topmost of them
        {{"beside", "smoke"}, "地面の穴", "🕳️", "▲", "#637763ff"},              // another place's, or over it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.empty() ? "none" : c.shown.back());
        for (const char* p : {"carpet", "dug", "beside", "smoke"}) node(p)->getComponent<plat::Image>()->setEnabled(false);
        for (const char* p : c.shown) node(p)->getComponent<plat::Image>()->setEnabled(true);
        const plat::Appearance a = plat::shownAppearanceOf(*node("hole_2"));
        EXPECT_EQ(a.caption, c.caption);
        EXPECT_EQ(a.icon, c.icon);
        EXPECT_EQ(a.mark, c.mark);
        EXPECT_EQ(a.color, plat::parseColor(c.color));
        // The window draws the zone's tile with that look.
        const auto items = plat::frontend::collectDrawList(engine);
        const auto tile = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.node == node("hole_2"); });
        ASSERT_NE(tile, items.end());
        EXPECT_EQ(tile->caption, c.caption);
        EXPECT_EQ(tile->mark, c.mark);
        // The console names the entry so, still the thing of the first zone; a zone that does not
        // show what is below it keeps its own words over a shown picture.
        const auto list = plat::frontend::tappables(engine);
        ASSERT_THAT(names(list), ElementsAre("hole_2", "plain"));
        EXPECT_EQ(list[0].caption, c.caption);
        EXPECT_EQ(list[0].icon, c.icon);
        EXPECT_EQ(list[0].id, "wood:Canvas/hole");
        EXPECT_EQ(list[1].caption, "よその地面");
    }
}

}  // namespace
}  // namespace frontendtest

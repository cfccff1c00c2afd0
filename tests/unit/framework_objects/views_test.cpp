/*
 * Exercises view sets that show a view by moving its rect to 0,0 and hide it by putting it back at
 * the place it started from. Each test begins from a freshly loaded scene with two sets, a plain
 * one and a close-up one that also keeps a stack. Show and hide callbacks from both sets feed one
 * event list, so tests can check the order of moves as well as the end state. Besides positions,
 * the tests read the current and previous names, the index in the order list and the log lines,
 * which is where refused calls leave their trace.
 */
#include <string>
#include <vector>

#include "fixture.h"
#include "framework/views.h"

using adv::GameView;
using adv::GameViews;
using adv::GameViewsForFront;

namespace {

// The odd nodes are deliberate: the second bg1 collides with a registered name, stray sits outside
// Views but joins it by name, homeless has neither a set above it nor a name, and misnamed asks
// for a set that does not exist.
const char* kViews = R"(scene test/views
node Canvas
  Canvas
  node Views
    rect stretch
    GameViews
    node bg1
      GameView
      node 透明_bg1
        SceneObject
        Image
        Button
    node bg2
      GameView
    node bg3
      GameView 縦横=横
    node bg1
      GameView
  node UpViews
    rect stretch
    GameViewsForFront
    node up_a
      GameView
    node up_b
      GameView
  node stray
    GameView 管理Views名=Views
  node homeless
    GameView
  node misnamed
    GameView 管理Views名=nope
)";

class ViewsTest : public FrameworkFixture {
protected:
    // The scene must be loaded before either Find can succeed. The callbacks are attached after
    // loading, so events starts empty in every test.
    void SetUp() override {
        load(kViews, "test/views");
        views = GameViews::Find("Views");
        up = GameViewsForFront::Find("UpViews");
        ASSERT_NE(views, nullptr);
        ASSERT_NE(up, nullptr);
        for (GameViews* set : {views, static_cast<GameViews*>(up)}) {
            set->onShow = [this](const std::string& n) { events.push_back("show:" + n); };
            set->onHide = [this](const std::string& n) { events.push_back("hide:" + n); };
        }
    }

    // Judges by position alone, with exact equality; it says nothing about whether the node is
    // active.
    bool onScreen(std::string_view name) {
        const plat::Rect& r = node(name)->rect;
        return r.x == 0 && r.y == 0;
    }
    // The named node must carry a GameView, since the result is dereferenced unchecked. The
    // pointer comparison makes sure the view moves this node's own rect and not a copy.
    bool atFirstPlace(std::string_view name) {
        const GameView* v = node(name)->getComponent<GameView>();
        return v->myRectTransform == &node(name)->rect && node(name)->rect.x == v->firstpos.x &&
               node(name)->rect.y == v->firstpos.y;
    }

    GameViews* views = nullptr;
    GameViewsForFront* up = nullptr;
    std::vector<std::string> events;
};

TEST_F(ViewsTest, ViewsRegisterWhenCreatedAndWaitOffScreen) {
    // The four are bg1, bg2, bg3 and stray; the duplicate bg1 is refused and adds no entry.
    EXPECT_EQ(views->views.size(), 4u);
    for (auto* n : {"bg1", "bg2", "bg3", "stray"}) EXPECT_TRUE(views->registered(n)) << n;
    EXPECT_TRUE(up->registered("up_a"));
    EXPECT_EQ(node("bg3")->getComponent<GameView>()->縦横, GameView::画面向き::横);

    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "同一名のGameViewを登録しようとしました。name=bg1"), 1u);
    EXPECT_EQ(views->views.at("bg1").get(), node("bg1")->getComponent<GameView>()) << "the first one stays";
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "管理Views名が未指定のGameViewのParentにGameViewsが存在しません。name=homeless"), 1u);
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "GameViewの登録中にエラー。GameViewsの名前が不正です"), 1u);

    for (auto* n : {"bg1", "bg2", "up_a", "stray"}) {
        EXPECT_TRUE(atFirstPlace(n)) << n;
        EXPECT_GE(node(n)->worldBox().left, 320) << n << " waits outside the screen";
    }
    EXPECT_EQ(views->現在のview名, "");
}

TEST_F(ViewsTest, ShowMovesTheViewInAndThePreviousOneBack) {
    views->show("bg1", false);
    EXPECT_TRUE(onScreen("bg1"));
    views->show("bg2", false);
    EXPECT_TRUE(onScreen("bg2"));
    EXPECT_TRUE(atFirstPlace("bg1"));
    EXPECT_EQ(views->前回のview名, "bg1");
    EXPECT_EQ(views->表示中のview名(), "bg2");
    // A show first hides whatever is current, even when that is nothing, hence the leading "hide:"
    // with an empty name.
    EXPECT_EQ(events, (std::vector<std::string>{"hide:", "show:bg1", "hide:bg1", "show:bg2"}));
}

TEST_F(ViewsTest, ShowOfTheCurrentOrOfAnUnknownViewDoesNothing) {
    views->show("bg1", false);
    // Drops the events of the first show, so that whatever is recorded below comes from the two
    // calls that must be ignored.
    events.clear();
    views->show("bg1", true);
    views->show("nowhere", false);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(onScreen("bg1"));
    EXPECT_EQ(views->現在のview名, "bg1");
    EXPECT_EQ(linesContaining(plat::LogLevel::Info, "存在しないGameViewを呼びました name=nowhere"), 1u);
}

TEST_F(ViewsTest, ShowTakesItsPositionFromTheViewOrderList) {
    struct Case {
        const char* what;
        std::vector<std::string> order;
        const char* name;
        bool force;
        int position;
        bool logged;
    };
    // Each row starts at position 5. For example, bg2 in {bg1, bg2, bg2} gives 1, the first match,
    // while bg3 missing from {bg1, bg2} keeps 5 unless forced, which gives 0.
    const Case cases[] = {
        {"one-entry list of the name", {"bg2"}, "bg2", false, 0, false},
        {"first of two positions", {"bg1", "bg2", "bg2"}, "bg2", false, 1, false},
        {"absent, not forced: logged, position kept", {"bg1", "bg2"}, "bg3", false, 5, true},
        {"absent, forced: position 0", {"bg1", "bg2"}, "bg3", true, 0, false},
        {"empty list: position kept", {}, "bg3", false, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Neighbouring rows show the same view, and showing the current view does nothing, so each
        // row has to start with none shown.
        views->hide();
        views->順番 = c.order;
        // 5 lies outside every list above, so a kept position cannot be mistaken for one that was
        // looked up.
        views->現在の順番 = 5;
        // Counting starts from here because three rows use bg3, and the line logged by the first
        // of them would otherwise count for the next two.
        const size_t before = plat::Log::size();
        views->show(c.name, c.force);
        EXPECT_EQ(views->現在の順番, c.position);
        EXPECT_EQ(plat::Log::countContaining("順番中に存在しないViewを呼びましていますよ？ name=" + std::string(c.name), before),
                  c.logged ? 1u : 0u);
        EXPECT_TRUE(onScreen(c.name)) << "the show goes on in every case";
    }
}

TEST_F(ViewsTest, HideWithNothingShownReportsAnEmptyName) {
    views->hide();
    EXPECT_EQ(events, (std::vector<std::string>{"hide:"}));
    views->show("bg1", false);
    views->hide();
    EXPECT_TRUE(atFirstPlace("bg1"));
    EXPECT_EQ(views->現在のview名, "");
    EXPECT_EQ(views->前回のview名, "bg1");
}

TEST_F(ViewsTest, NextAndBeforeWrapAroundTheOrder) {
    views->set順序({"bg1", "bg2", "bg3"});
    // Showing by name also sets the position, here 2, so the next step wraps from 2 to 0 and the
    // one before wraps from 0 back to 2.
    views->show("bg3", false);
    views->showNext();
    EXPECT_EQ(views->現在のview名, "bg1");
    EXPECT_EQ(views->現在の順番, 0);
    EXPECT_TRUE(atFirstPlace("bg3"));
    views->showBefore();
    EXPECT_EQ(views->現在のview名, "bg3");
    EXPECT_EQ(views->現在の順番, 2);
    views->showBefore();
    EXPECT_EQ(views->現在のview名, "bg2");
    views->showNext();
    EXPECT_EQ(views->現在のview名, "bg3");
}

TEST_F(ViewsTest, NextAndBeforeStayInsideAReplacedShorterOrder) {
    views->set順序({"bg1", "bg2", "bg3"});
    views->show("bg3", false);
    ASSERT_EQ(views->現在の順番, 2);
    // Assigning the list directly leaves the position at 2, now past the end of a one-entry list.
    views->順番 = {"bg1"};
    views->showNext();
    EXPECT_EQ(views->現在のview名, "bg1");
    EXPECT_EQ(views->現在の順番, 0);

    views->順番 = {"bg1", "bg2", "bg3"};
    views->show(2);
    views->順番 = {"bg1", "bg2"};
    views->showBefore();
    EXPECT_EQ(views->現在のview名, "bg2") << "past the end counts as after the last";
    EXPECT_EQ(views->現在の順番, 1);

    // A negative position is treated as outside the list too: stepping back lands on the last
    // entry, index 1 of two, and stepping forward lands on 0.
    views->現在の順番 = -4;
    views->showBefore();
    EXPECT_EQ(views->現在の順番, 1);
    views->現在の順番 = -4;
    views->showNext();
    EXPECT_EQ(views->現在の順番, 0);
    EXPECT_EQ(views->現在のview名, "bg1");
}

TEST_F(ViewsTest, MovesAlongTheOrderThatFindNothingChangeNothing) {
    views->showNext();
    views->showBefore();
    EXPECT_EQ(linesContaining(plat::LogLevel::Info, "順序が指定されていません"), 2u);

    // ghost is in the order but no such view is registered, so the step from 0 to 1 must fail
    // without moving the position.
    views->set順序({"bg1", "ghost"});
    views->show("bg1", false);
    views->showNext();
    EXPECT_EQ(views->現在のview名, "bg1");
    EXPECT_EQ(views->現在の順番, 0);
    EXPECT_EQ(linesContaining(plat::LogLevel::Info, "存在しないGameViewを呼びました name=ghost"), 1u);

    // The list has two entries, so 2 is the first index past the end and -1 the first below the
    // start.
    for (int bad : {2, -1}) {
        views->show(bad);
        EXPECT_EQ(linesContaining(plat::LogLevel::Info, "指定した番号が不正です num=" + std::to_string(bad)), 1u);
    }
    // Index 1 is in range, so this gets past the number check and fails on the name instead,
    // raising the ghost count from one to two.
    views->show(1);
    EXPECT_EQ(linesContaining(plat::LogLevel::Info, "存在しないGameViewを呼びました name=ghost"), 2u);
    EXPECT_EQ(views->現在のview名, "bg1");
}

TEST_F(ViewsTest, ShowByNumberSkipsTheCurrentPosition) {
    views->set順序({"bg1", "bg2"});
    // The position is 0 before anything has been shown, so show(0) is skipped even though no view
    // is on screen.
    views->show(0);
    EXPECT_TRUE(events.empty()) << "position 0 is already current";
    views->show(1);
    EXPECT_EQ(views->現在のview名, "bg2");
    EXPECT_EQ(views->現在の順番, 1);
    EXPECT_TRUE(onScreen("bg2"));
}

TEST_F(ViewsTest, RenamingTheCurrentViewShowsAndHidesNothing) {
    views->show("bg1", false);
    events.clear();
    // Only the names change: bg2 becomes current and bg1 previous, while bg1 stays where it is on
    // screen.
    views->set表示中のView名("bg2");
    EXPECT_EQ(views->get表示中のView名(), "bg2");
    EXPECT_EQ(views->前回のview名, "bg1");
    EXPECT_TRUE(onScreen("bg1"));
    EXPECT_TRUE(events.empty());
}

TEST_F(ViewsTest, CloseUpsStackAndHideReturnsToTheOneBelow) {
    up->showTop("up_a");
    up->showTop("up_b");
    EXPECT_EQ(up->views数(), 2);
    // Pops up_b and shows up_a again; the second hide finds nothing beneath and leaves the set
    // empty.
    up->hide();
    EXPECT_TRUE(onScreen("up_a"));
    EXPECT_TRUE(atFirstPlace("up_b"));
    EXPECT_EQ(up->現在のview名, "up_a");
    EXPECT_TRUE(up->表示中か);
    up->hide();
    EXPECT_EQ(up->現在のview名, "");
    EXPECT_TRUE(atFirstPlace("up_a"));
    EXPECT_FALSE(up->表示中か);
    EXPECT_EQ(up->views数(), 0);
}

TEST_F(ViewsTest, TheSameCloseUpTwiceIsStackedTwice) {
    up->showTop("up_a");
    up->showTop("up_a");
    EXPECT_EQ(up->views数(), 2);
    events.clear();
    up->hide();
    // The hide clears the current name before showing the entry below, so that show reports its
    // own empty hide first. Without the clearing, up_a would count as already current and would
    // not come back.
    EXPECT_EQ(events, (std::vector<std::string>{"hide:up_a", "hide:", "show:up_a"}));
    EXPECT_TRUE(onScreen("up_a"));
    EXPECT_TRUE(up->表示中か);
}

TEST_F(ViewsTest, ShowOnTheCloseUpSetEmptiesTheStack) {
    up->showTop("up_b");
    up->show("up_a", false);
    // A plain show leaves nothing stacked, yet the set still counts as showing, so the stack size
    // alone does not tell whether a view is up.
    EXPECT_EQ(up->views数(), 0);
    EXPECT_TRUE(up->表示中か);
    up->hide();
    EXPECT_EQ(up->現在のview名, "");
    EXPECT_FALSE(up->表示中か);

    up->showTop("nowhere");
    EXPECT_EQ(up->views数(), 1) << "pushed although nothing was shown";
    up->showTop("up_a");
    // Two entries are stacked here, nowhere and up_a; the forced hide drops both at once instead
    // of returning to the lower one.
    up->hide_force();
    EXPECT_EQ(up->views数(), 0);
    EXPECT_EQ(up->現在のview名, "");
}

TEST_F(ViewsTest, TheStackReadsFromTheTopDown) {
    EXPECT_EQ(up->ToString(), "");
    up->showTop("up_a");
    up->showTop("up_b");
    // Index 0 is the top of the stack, the latest one shown, and every entry ends with a newline,
    // including the last.
    EXPECT_EQ(up->ToString(), "重なったview[0]up_b\n重なったview[1]up_a\n");
    up->dump();
    EXPECT_TRUE(plat::Log::contains("重なったview[1]up_a"));
}

TEST_F(ViewsTest, FindTellsTheKindsOfSetApart) {
    // The base lookup also finds the derived set, but the derived lookup rejects a plain one, and
    // a single view's name matches no set.
    EXPECT_EQ(GameViews::Find("UpViews"), up);
    EXPECT_EQ(GameViewsForFront::Find("Views"), nullptr);
    EXPECT_EQ(GameViews::Find("bg1"), nullptr);
    node("Views")->setActive(false);
    EXPECT_EQ(GameViews::Find("Views"), nullptr) << "inactive objects are not found";
}

TEST_F(ViewsTest, AZoneTakesTapsOnlyWhileItsViewIsShown) {
    int taps = 0;
    adv::SceneObject::Find("透明_bg1")->onClick([&](adv::SceneObject*) { ++taps; });
    views->show("bg1", false);
    // The point is taken while the view is on screen, because the zone moves with its view. The
    // same point is tapped again after the hide, when the zone has left it.
    const plat::ScreenPoint p = centreOf("透明_bg1");
    EXPECT_TRUE(engine.tapNow(p).clicked);
    views->hide();
    EXPECT_FALSE(engine.tapNow(p).clicked);
    EXPECT_EQ(engine.hitTest(p).hit, nullptr);
    EXPECT_EQ(taps, 1);
}

}  // namespace

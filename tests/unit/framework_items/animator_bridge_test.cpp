/*
 * Checks how GameAnimatorBridge ties queued handlers to the reports of an animator. Playing an
 * Animation情報 registers it in infolist under its clip and event names and sets the trigger; when
 * the clip's end or a clip event is reported under that name, the queued handlers run one per
 * frame. Some tests let the animator make the report, others call onCallbackアニメーションRaw to choose
 * the moment. The handlers write their name and frame into ran, so order and timing are compared
 * as one string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "framework/animator_bridge.h"

namespace {

using adv::Animation情報;
using adv::Animationアクション情報;
using adv::GameAnimatorBridge;

// AnimationStateCheck sits on open and spin, the two states whose end the tests expect to be
// reported. The other two nodes serve the cases of a bridge without an animator and of an inactive
// object.
const char* kDoor = R"(scene Test/door
node 扉
  Animator states=idle:1,open:0.5,spin:0.25:loop transitions=open:idle>open,open>idle,spin:*>spin events=open@0.25:onCallbackアニメーション:hit behaviours=open:AnimationStateCheck,spin:AnimationStateCheck
  GameAnimatorBridge
node 裸
  GameAnimatorBridge
node 隠れ inactive
  GameAnimatorBridge
)";

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

class BridgeTest : public ItemsFixture {
protected:
    // The scene is loaded but no frame has run, so frame numbers in the tests count from here. A
    // failed ASSERT in SetUp keeps the test body from running with a null bridge.
    void SetUp() override {
        load(kDoor, "Test/door");
        bridge = GameAnimatorBridge::Find("扉");
        ASSERT_NE(bridge, nullptr);
    }

    // A handler that notes its name and the frame it ran in.
    adv::AnimationAction note(std::string name) {
        // The frame is read when the handler runs, not when it is made. The handler keeps a
        // pointer to the fixture.
        return [this, name] { ran.push_back(name + "@" + std::to_string(engine.frameCount())); };
    }

    size_t infos(std::string_view text) { return linesContaining(plat::LogLevel::Info, text); }

    GameAnimatorBridge* bridge = nullptr;
    std::vector<std::string> ran;
};

TEST(Animation情報Test, NamesQueuesAndText) {
    Animation情報 a("open");
    EXPECT_EQ(a.トリガー名, "open");
    EXPECT_EQ(a.clip名, "open");
    EXPECT_EQ(a.イベント名, "finish");
    EXPECT_EQ(a.name(), "open_finish");
    EXPECT_EQ(a.ToString(), "[Animation情報: name=open_finish, キュー数=0]");

    std::vector<std::string> ran;
    Animation情報 b("close", "hit");
    b.setアニメアクション({[&] { ran.push_back("1"); }, [&] { ran.push_back("2"); }});
    EXPECT_EQ(b.ToString(), "[Animation情報: name=close_hit, キュー数=2]");
    // Taking a handler removes it from the queue, so the count falls from 2 to 1.
    b.getアニメアクション()();
    EXPECT_EQ(b.キュー数(), 1);
    // Setting handlers replaces what is left in the queue instead of adding to it: the count stays
    // 1 and "2" never runs.
    b.setアニメアクション([&] { ran.push_back("3"); });
    EXPECT_EQ(b.キュー数(), 1);
    b.getアニメアクション()();
    EXPECT_EQ(b.getアニメアクション(), nullptr);
    EXPECT_EQ(joined(ran), "1 3");

    EXPECT_EQ(Animationアクション情報().ToString(), "[Animation情報: name=_, キュー数=0]");
}

TEST_F(BridgeTest, TheEndOfTheClipRunsTheHandlersOnePerFrame) {
    bridge->playアニメーション(Animation情報("open").setアニメアクション({note("a"), note("b"), note("c")}));
    EXPECT_EQ(bridge->ToString(), "[Animation情報: name=open_finish, キュー数=3]\n");
    // The trigger is taken at the first update; twelve frames of 0.5 s end the clip.
    engine.runFrames(11);
    EXPECT_TRUE(ran.empty());
    engine.step();
    EXPECT_EQ(joined(ran), "a@12");
    engine.runFrames(2);
    EXPECT_EQ(joined(ran), "a@12 b@13 c@14");
    // The entry outlives the frame of its last handler, 14, and is gone after the next one.
    EXPECT_TRUE(bridge->infolist.contains("open_finish"));
    engine.step();
    EXPECT_FALSE(bridge->infolist.contains("open_finish"));
    // The clip's own event at 0.25 s found no registration of its name.
    EXPECT_EQ(infos("指定されたAnimation情報がありません name=open_hit"), 1u);
}

TEST_F(BridgeTest, AClipEventReleasesTheHandlersOfItsName) {
    bridge->playアニメーション(Animation情報("open", "hit").setアニメアクション(note("hit")));
    engine.runFrames(7);
    // 0.25 s is six frames at 24 fps, and the frame that takes the trigger counts as the first.
    EXPECT_EQ(joined(ran), "hit@6");
    // The end of the clip was not registered.
    engine.runFrames(10);
    EXPECT_EQ(infos("指定されたAnimation情報がありません name=open_finish"), 1u);
}

// Both calls come before the first frame, so the clip plays once and ends in frame 12. The second
// registration is logged as an error but takes the place of the first, whose handler never runs.
TEST_F(BridgeTest, RegisteringTheSameNameTwiceKeepsTheSecond) {
    bridge->playアニメーション(Animation情報("open").setアニメアクション(note("first")));
    bridge->playアニメーション(Animation情報("open").setアニメアクション(note("second")));
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "同一のAnimation情報がすでに登録されています name=open_finish"), 1u);
    engine.runFrames(14);
    EXPECT_EQ(joined(ran), "second@12");
}

TEST_F(BridgeTest, AnUnregisteredReportOnlyLogs) {
    // The event comes first and the clip second, the reverse of their order in the registered
    // name.
    bridge->onCallbackアニメーションRaw("finish", "nothing");
    EXPECT_EQ(infos("指定されたAnimation情報がありません name=nothing_finish"), 1u);
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, ""), 0u);
}

TEST_F(BridgeTest, ALoopingStateReportsItsEndOncePerEntry) {
    engine.step();
    plat::Animator* a = bridge->animator();
    ASSERT_NE(a, nullptr);
    a->setTrigger("spin");
    engine.runFrames(30);  // five runs of the clip
    EXPECT_EQ(infos("name=spin_finish"), 1u);
    // The transition from any state leads spin back into itself. This new entry allows one more
    // report, while further runs of the loop do not.
    a->setTrigger("spin");
    engine.runFrames(30);
    EXPECT_EQ(infos("name=spin_finish"), 2u);
}

// The old queue is still running when the same name is registered again. When that queue ends, it
// must leave the new entry in infolist. Three frames are too few for the clip to end by itself, so
// the only reports are the two made by hand.
TEST_F(BridgeTest, ARegistrationMadeAgainOutlivesTheRunOfTheOldOne) {
    auto old = std::make_shared<Animation情報>("open");
    old->setアニメアクション({note("old1"), note("old2")});
    bridge->playアニメーション(old);
    bridge->onCallbackアニメーションRaw("finish", "open");
    bridge->playアニメーション(Animation情報("open").setアニメアクション(note("new")));
    engine.runFrames(3);
    EXPECT_EQ(joined(ran), "old1@0 old2@1");
    ASSERT_TRUE(bridge->infolist.contains("open_finish"));
    EXPECT_EQ(bridge->infolist.at("open_finish")->キュー数(), 1);
    bridge->onCallbackアニメーションRaw("finish", "open");
    EXPECT_EQ(joined(ran), "old1@0 old2@1 new@3");
}

TEST_F(BridgeTest, HandlersStopWithTheBridge) {
    bridge->playアニメーション(Animation情報("open").setアニメアクション({note("a"), note("b")}));
    bridge->onCallbackアニメーションRaw("finish", "open");
    // The first handler already ran inside the report; the second was due in the next frame and
    // goes with the node. Nothing below may use bridge.
    engine.scenes().requestDestroy(node("扉"));
    engine.scenes().applyPending();
    engine.runFrames(3);
    EXPECT_EQ(joined(ran), "a@0");
}

TEST_F(BridgeTest, ABridgeWithoutAnAnimatorLogsAndKeepsGoing) {
    GameAnimatorBridge* bare = GameAnimatorBridge::Find("裸");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->animator(), nullptr);
    EXPECT_EQ(infos("GameAnimatorBridge on an object without an animator: 裸"), 1u);
    bare->playアニメーション(Animation情報("open").setアニメアクション(note("a")));
    // This form takes the clip's name from what plays on layer 0, which a bridge without an
    // animator cannot give. The raw form below is handed the name, so the registered handler still
    // runs.
    bare->onCallbackアニメーション("finish");
    EXPECT_EQ(infos("with no clip playing on layer 0"), 1u);
    bare->onCallbackアニメーションRaw("finish", "open");
    EXPECT_EQ(joined(ran), "a@0");
    EXPECT_EQ(GameAnimatorBridge::Find("隠れ"), nullptr);
}

TEST_F(BridgeTest, TheStateCheckNeedsABridgeBesideTheAnimator) {
    load(R"(scene Test/lonely
node 箱
  Animator states=open:0.25 behaviours=open:AnimationStateCheck
)",
         "Test/lonely");
    // The only state plays without a trigger and ends after six frames; the two frames more show
    // that the error is not repeated.
    engine.runFrames(8);
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "AnimationStateCheck on an animator without a GameAnimatorBridge"), 1u);
}

}  // namespace

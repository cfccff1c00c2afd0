/*
 * Runs scenes through the engine frame by frame and compares what their components noted in a
 * shared journal with the exact order and frame numbers expected. A table of cases changes a
 * freshly woken component before its first frame or between later ones, and one parameterized test
 * steps three frames for each row. Two further tests cover changes made from inside an update, and
 * component lookup by class. Journal entries read "id.hook@frame", and loading happens in frame 0,
 * so the first step is frame 1.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "core_fixture.h"

namespace coretest {
namespace {

using ::testing::ElementsAreArray;

// What happens to a woken component between its creation and its start, frame by frame.
struct StartCase {
    const char* what;
    // Run once the scene is loaded in frame 0, then before each of frames 1 to 3, with its number.
    std::function<void(CoreTest&, plat::Node& node, plat::Component& probe, int frame)> act;
    // The whole journal of "p" in order, so an extra or repeated hook fails the case just as a
    // lacking one does.
    std::vector<std::string> journal;
};

class FrameLoop : public CoreTest {
public:
    using CoreTest::node;
    // Gives code outside the class, such as the lambdas in the table below, a way to the engine.
    plat::Engine& eng() { return engine; }
};

// An action given frame N runs just before the step that becomes frame N, so its effect already
// shows in that frame. Enabling the probe at 2 gives start@2 and update@2 together, while an
// action at 0 comes after the awake and before the first start.
const StartCase kStartCases[] = {
    {"starts at the beginning of the frame after it woke", [](CoreTest&, plat::Node&, plat::Component&, int) {},
     {"p.awake@0", "p.start@1", "p.update@1", "p.update@2", "p.update@3"}},
    {"disabled, it starts in the frame after it is enabled",
     [](CoreTest&, plat::Node&, plat::Component& p, int frame) {
         if (frame == 0) p.setEnabled(false);
         if (frame == 2) p.setEnabled(true);
     },
     {"p.awake@0", "p.start@2", "p.update@2", "p.update@3"}},
    {"on a node made inactive, it starts once the node is active again",
     [](CoreTest&, plat::Node& n, plat::Component&, int frame) {
         if (frame == 0) n.setActive(false);
         if (frame == 3) n.setActive(true);
     },
     {"p.awake@0", "p.start@3", "p.update@3"}},
    {"under a parent made inactive, it starts once the parent is active again",
     [](CoreTest&, plat::Node& n, plat::Component&, int frame) {
         if (frame == 0) n.parent()->setActive(false);
         if (frame == 2) n.parent()->setActive(true);
     },
     {"p.awake@0", "p.start@2", "p.update@2", "p.update@3"}},
    {"disabled and enabled again before the frame, it starts as if nothing happened",
     [](CoreTest&, plat::Node&, plat::Component& p, int frame) {
         if (frame == 0) {
             p.setEnabled(false);
             p.setEnabled(true);
         }
     },
     {"p.awake@0", "p.start@1", "p.update@1", "p.update@2", "p.update@3"}},
    {"destroyed before its start, it never starts",
     [](CoreTest& t, plat::Node& n, plat::Component&, int frame) {
         // The downcast holds because the table is run by StartList alone, which derives from
         // FrameLoop. Destruction is put off to the end of the next frame, hence p.destroy@1 with
         // no p.start before it.
         if (frame == 0) static_cast<FrameLoop&>(t).eng().destroy(&n);
     },
     {"p.awake@0", "p.destroy@1"}},
    {"a started one stops updating while its node is inactive",
     [](CoreTest&, plat::Node& n, plat::Component&, int frame) {
         // Frame 2 leaves no entry at all, and frame 3 goes straight to an update: start is not
         // repeated when the node comes back.
         if (frame == 2) n.setActive(false);
         if (frame == 3) n.setActive(true);
     },
     {"p.awake@0", "p.start@1", "p.update@1", "p.update@3"}},
};

class StartList : public FrameLoop, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartList, HooksRunInTheirFrames) {
    const StartCase& c = GetParam();
    load("scene starts\nnode holder\n  node n\n    Probe id=p updates=true\n");
    plat::Node& n = *node("n");
    plat::Component& probe = *n.getComponent<Probe>();
    // Both n and probe are plain references and dangle once the node is destroyed. This weak
    // handle is what tells the loop whether they may still be used.
    plat::Weak<plat::Node> alive(&n);
    c.act(*this, n, probe, 0);
    for (int frame = 1; frame <= 3; ++frame) {
        // In the destroy case the node dies in frame 1, so the action is skipped for frames 2 and
        // 3 while the engine keeps stepping.
        if (alive) c.act(*this, n, probe, frame);
        engine.step();
    }
    EXPECT_THAT(journalOf("p"), ElementsAreArray(c.journal)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, StartList, ::testing::ValuesIn(kStartCases));

// Who updates is settled before the first update of a frame: one that an earlier update turns
// off still updates in that frame, and a component added during updates waits for its start.
TEST_F(FrameLoop, UpdatesOfAFrameAreDecidedBeforeTheFirstRuns) {
    load("scene order\nnode first\nnode second\n  Probe id=second updates=true\n");
    engine.step();
    // Added after frame 1, the hook starts in frame 2. The node "first" stands before "second" in
    // the scene, so from frame 3 on its update comes ahead of the one it switches off.
    auto* hook = node("first")->addComponent<Hook>();
    engine.step();  // the hook starts
    Probe* second = node("second")->getComponent<Probe>();
    int frame = 0;
    hook->onUpdate = [&] {
        note("hook", "update");
        // The changes are made once, in frame 3; in frame 4 the hook only notes its update.
        if (++frame == 1) {
            second->setEnabled(false);
            auto late = std::make_unique<plat::Node>("late");
            auto* probe = late->addComponent<Probe>();
            probe->id = "late";
            probe->logUpdates = true;
            // Wakes the new node within the running update, which gives late.awake@3. Its start
            // has to wait for the beginning of frame 4, where it comes even before the hook's
            // update.
            plat::SceneManager::awakeTree(*node("first")->addChild(std::move(late)));
        }
    };
    journal().clear();
    engine.runFrames(2);
    EXPECT_THAT(journal(), ElementsAreArray({"hook.update@3", "late.awake@3", "second.update@3", "late.start@4",
                                              "hook.update@4", "late.update@4"}));
}

// Kinds found by their flag: the kind's own class, never a sibling subclass in its place.
TEST_F(FrameLoop, ComponentLookupsByKindFindTheRightClass) {
    load("scene kinds\nnode Canvas\n  Canvas\n  node n\n    Text text=a\n    Image\n    Button\n    Mask\n");
    plat::Node& n = *node("n");
    auto* text = n.getComponent<plat::Text>();
    auto* image = n.getComponent<plat::Image>();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(image, nullptr);
    // Compared as Graphic pointers, since two different pointer types could not be compared
    // directly. Equal values would mean that one lookup had returned the other's component.
    EXPECT_NE(static_cast<plat::Graphic*>(text), static_cast<plat::Graphic*>(image));
    EXPECT_EQ(n.getComponent<plat::Graphic>(), static_cast<plat::Graphic*>(text)) << "the first graphic";
    EXPECT_NE(n.getComponent<plat::Button>(), nullptr);
    EXPECT_NE(n.getComponent<plat::Mask>(), nullptr);
    // The lookup stays on the node itself: the Canvas on its parent must not be found from here.
    EXPECT_EQ(n.getComponent<plat::Canvas>(), nullptr);
    EXPECT_NE(node("Canvas")->getComponent<plat::Canvas>(), nullptr);
    std::vector<plat::Graphic*> graphics;
    node("Canvas")->getComponentsInChildren(graphics);
    // Text and Image count as graphics, Button and Mask do not, so the search below Canvas gives
    // two.
    EXPECT_EQ(graphics.size(), 2u);
}

}  // namespace
}  // namespace coretest

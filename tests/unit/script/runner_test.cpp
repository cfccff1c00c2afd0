/*
 * Runs short scripts against a small scene in a real engine and compares the failure lines they
 * produce. The fixture loads the scene, counts clicks per button and records audio; its run helper
 * parses the text, hands the commands to a Runner and returns the output split into lines. The
 * Runner acts through a ScriptHost, which a test can replace to supply game state. Tests that
 * depend on what happened earlier, such as sounds or log lines, build one Runner and pass it to
 * several runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "app/script/runner.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"

namespace porumea::script {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Rects give an offset from the canvas centre with y upward, while taps use a 640 x 1136 screen
// with y downward. ok_btn at (-200, 300) is therefore tapped at (320 - 200, 568 - 300) = (120,
// 268). cover comes after covered_btn, shares its centre and is larger, so it catches the tap
// meant for the button. hidden_btn is not marked inactive itself; its parent is. The label's \n
// stays as two characters in this raw string, and the scene loader turns it into a line break.
const char* kRunnerScene = R"(scene Tests/Scene/runner
node Canvas
  Canvas
  node bg
    rect stretch
    Image raycast=true
  node ok_btn
    rect -200 300 160 80
    Image
    Button
  node covered_btn
    rect 100 300 160 80
    Image
    Button
  node cover
    rect 100 300 200 120
    Image raycast=true
  node stuck_btn
    rect -200 100 160 80
    Image
    Button interactable=false
  node plain
    rect 0 -100 100 100
    Image
  node label
    rect 0 -300 300 80
    Text text="one\ntwo"
  node hidden inactive
    node hidden_btn
      rect 200 -400 100 50
      Image
      Button
  node away
    rect 5000 0 100 100
    Image
    Button
)";

// Records its start hook, so a test sees that goto ran the new scene's first frame.
class Started : public plat::Component {
public:
    // The engine creates the component from its name in the scene text, so the test has no
    // instance to ask. A static counter gives it something to read, and the fixture sets it back
    // to zero.
    static int& count() {
        static int n = 0;
        return n;
    }
    void start() override { ++count(); }
};

// Sets up an engine with the runner scene loaded and one frame already stepped, so frame counts in
// the tests are taken relative to a starting value.
class RunnerTest : public ::testing::Test {
protected:
    RunnerTest() {
        plat::Log::setEcho(false);
        plat::Log::clear();
        // Component types must be registered before a scene that names them is loaded, because
        // loading looks the names up in the registry.
        plat::registerUiComponents();
        plat::ComponentRegistry::instance().add<Started>("Started");
        Started::count() = 0;
        engine.setService<plat::Audio>(audio);
        auto& scenes = engine.scenes();
        EXPECT_THAT(scenes.addSceneText(kRunnerScene, "runner.scene"), IsEmpty());
        EXPECT_THAT(scenes.addSceneText("scene Tests/Scene/other\nnode root\n  Started\n", "other.scene"), IsEmpty());
        // Adding this text succeeds although Nope is not a registered type. The name is looked up
        // only on loading, which lets the goto test reach that failure.
        EXPECT_THAT(scenes.addSceneText("scene Tests/Scene/broken\nnode root\n  Nope\n", "broken.scene"), IsEmpty());
        scenes.loadNow("runner", false);
        engine.step();
        scenes.forEachNode(
            [&](plat::Node& n) {
                if (auto* b = n.getComponent<plat::Button>()) {
                    std::string name = n.name();
                    // The name is captured by value because the local string is gone by the time
                    // of a click. Counting under the node's name means a click on the wrong button
                    // shows up in the map as well.
                    b->addListener([this, name] { ++clicks[name]; });
                }
            },
            true);
        // A second listener gives ok_btn a sound, so a script can tap it and then expect se_ok.
        engine.scenes().findActive("ok_btn")->getComponent<plat::Button>()->addListener([this] { audio->play("se_ok"); });
    }

    // Runs the lines as one script "t.play"; returns what it reported.
    std::vector<std::string> run(const std::string& text, Runner* with = nullptr) {
        Script s = parseScript(text, "t.play");
        EXPECT_THAT(s.errors, IsEmpty());
        std::unique_ptr<Runner> own;
        if (!with) {
            own = std::make_unique<Runner>(*host);
            with = own.get();
        }
        std::ostringstream out;
        int failed = with->run(s.commands, out);
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        // Every failure must be exactly one line of output. A message holding a raw line break
        // would upset this count, which is why label text is reported with \n written out.
        EXPECT_EQ(failed, static_cast<int>(lines.size()));
        return lines;
    }

    // The engine is declared before the host because the host is built from it and must be
    // destroyed first.
    plat::Engine engine;
    std::shared_ptr<plat::RecordingAudio> audio = std::make_shared<plat::RecordingAudio>();
    // Held by pointer so a test can swap in its own host. That has to happen before a Runner is
    // built on it.
    std::unique_ptr<ScriptHost> host = std::make_unique<ScriptHost>(engine);
    std::map<std::string, int> clicks;
};

TEST_F(RunnerTest, TapReachesTheButtonInOneFrameAndClicksItOnce) {
    const long long before = engine.frameCount();
    EXPECT_THAT(run("tap ok_btn\n"), IsEmpty());
    EXPECT_EQ(engine.frameCount(), before + 1);
    // Comparing the whole map also shows that no other button was clicked.
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"ok_btn", 1}}));
}

struct FailingTap {
    const char* name;
    const char* message;
};

// The reported points are the objects' centres on the screen: covered_btn at (320 + 100, 568 -
// 300) = (420, 268) and away at (320 + 5000, 568) = (5320, 568), far past the 640 wide canvas.
const FailingTap kFailingTaps[] = {
    {"covered_btn", "covered_btn was not reached: the tap at (420, 268) was caught by cover"},
    {"stuck_btn", "stuck_btn is not interactable"},
    {"plain", "plain has no button"},
    {"hidden_btn", "hidden_btn is not active"},
    {"away", "away was not reached: the point (5320, 568) is off the screen"},
    {"missing", "no object named missing"},
};

class FailingTaps : public RunnerTest, public ::testing::WithParamInterface<FailingTap> {};

TEST_P(FailingTaps, NameWhatCaughtTheTapAndClickNothing) {
    const FailingTap& f = GetParam();
    EXPECT_THAT(run(std::string("\ntap ") + f.name + "\n"), ElementsAre(std::string("t.play:2: tap: ") + f.message));
    EXPECT_TRUE(clicks.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FailingTaps, ::testing::ValuesIn(kFailingTaps));

TEST_F(RunnerTest, ExpectTappableAgreesWithWhatATapWouldDo) {
    // The first six lines hold and print nothing. A missing object fails both forms, so a misspelt
    // name cannot satisfy "expect untappable".
    EXPECT_THAT(run("expect tappable ok_btn\n"
                    "expect untappable covered_btn\n"
                    "expect untappable stuck_btn\n"
                    "expect untappable plain\n"
                    "expect untappable hidden_btn\n"
                    "expect untappable away\n"
                    "expect untappable ok_btn\n"
                    "expect tappable covered_btn\n"
                    "expect tappable stuck_btn\n"
                    "expect tappable missing\n"
                    "expect untappable missing\n"),
                ElementsAre("t.play:7: expect untappable: a tap would reach ok_btn",
                            "t.play:8: expect tappable: covered_btn is not reached: the tap at (420, 268) was caught by cover",
                            "t.play:9: expect tappable: stuck_btn is not interactable",
                            "t.play:10: expect tappable: no object named missing",
                            "t.play:11: expect untappable: no object named missing"));
    // Asking whether a tap would reach a button must not click it.
    EXPECT_TRUE(clicks.empty());
}

TEST_F(RunnerTest, TapAtGoesThroughHitTesting) {
    // The first point is the centre of ok_btn. The second lies low on the screen, where only the
    // background is, and still passes: tapat does not require a button under the point.
    EXPECT_THAT(run("tapat 120 268\ntapat 320 1100\n"), IsEmpty());
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"ok_btn", 1}}));
}

TEST_F(RunnerTest, ExpectTextComparesTheWholeLabel) {
    // The script's \n is turned into a line break before comparing, so the first line matches the
    // two-line label. A space in its place does not match.
    EXPECT_THAT(run("expect text label = one\\ntwo\n"
                    "expect text label = one two\n"
                    "expect text plain = x\n"
                    "expect text nothing = x\n"),
                ElementsAre("t.play:2: expect text: label shows \"one\\ntwo\", not \"one two\"",
                            "t.play:3: expect text: plain has no text", "t.play:4: expect text: no object named nothing"));
}

TEST_F(RunnerTest, ExpectSoundCountsFromTheLastAction) {
    audio->play("se_before");
    // Built after se_before is played, so that sound lies outside what this runner looks at.
    Runner runner(*host);
    EXPECT_THAT(run("expect sound se_before\n", &runner),
                ElementsAre("t.play:1: expect sound: se_before was not played since the last action (nothing was)"));
    // The same sound can be expected twice, so a check does not use it up.
    EXPECT_THAT(run("tap ok_btn\nwait 0.2\nexpect sound se_ok\nexpect sound se_ok\n", &runner), IsEmpty());
    audio->stop("se_ok");
    audio->playLoop("bgm");
    // tapat is an action and starts a new window, although it hits no button. Both the earlier
    // se_ok and the loop begun just before it drop out, hence "nothing was".
    EXPECT_THAT(run("tapat 320 1100\nexpect sound se_ok\n", &runner),
                ElementsAre("t.play:2: expect sound: se_ok was not played since the last action (nothing was)"));
    audio->playLoop("bgm");
    // There is no action in this run, so the window opened by the last tapat is still in force. It
    // now holds the loop started since then, which shows that loops count as played and that the
    // window outlives a call to run.
    EXPECT_THAT(run("expect sound bgm\nexpect sound se_ok\n", &runner),
                ElementsAre("t.play:2: expect sound: se_ok was not played since the last action (played: bgm)"));
}

TEST_F(RunnerTest, ExpectLogLooksAtLinesSinceTheRunBegan) {
    plat::Log::info("logged before the run");
    // The window for log lines opens when the Runner is built, not when run is called: the line
    // logged right after this one is found, the one before it is not. The search is for part of a
    // line, so "saved 12" is enough.
    Runner runner(*host);
    plat::Log::info("settings: saved 12 entries");
    EXPECT_THAT(run("expect log saved 12\nexpect log before the run\n", &runner),
                ElementsAre("t.play:2: expect log: no log line contains \"before the run\""));
}

TEST_F(RunnerTest, GotoLoadsTheSceneAloneAndRunsItsFirstFrame) {
    // A scene answers to its short name and to its full path. After the goto, runner is no longer
    // loaded.
    EXPECT_THAT(run("goto other\nexpect scene other\nexpect scene Tests/Scene/other\nexpect scene runner\n"),
                ElementsAre("t.play:4: expect scene: runner is not loaded (loaded: other)"));
    EXPECT_EQ(Started::count(), 1);
    // A failed goto passes on the loader's own message; broken.scene:3 is the line in the scene
    // text that names Nope.
    EXPECT_THAT(run("goto nowhere\ngoto broken\n"),
                ElementsAre("t.play:1: goto: no scene named nowhere",
                            "t.play:2: goto: broken did not load: broken.scene:3: unknown component type 'Nope'"));
}

TEST_F(RunnerTest, WaitAndFramesRunFrameTime) {
    const long long start = engine.frameCount();
    EXPECT_THAT(run("frames 5\nwait 0.5\nwait 0\n"), IsEmpty());
    // Five frames from "frames 5", 12 from half a second, and one from "wait 0", which still steps
    // the engine once: 18 in all.
    EXPECT_EQ(engine.frameCount(), start + 5 + 12 + 1);
}

// Lines that parse but that the plain ScriptHost cannot serve. Each must be a valid line, or the
// test stops at its check for one command.
const char* kNeedsLaterParts[] = {
    "reload",           "restart",          "pause",         "resume",          "select x",
    "inspect x",        "expect state k = v", "expect state k absent", "expect pref k = v", "expect visible x",
    "expect hidden x",  "expect view x",    "expect item x", "expect no item x", "expect selected x",
    "expect hint x",
};

class NotAvailableYet : public RunnerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NotAvailableYet, SaysSoWithFileAndLine) {
    Script s = parseScript(GetParam(), "t.play");
    ASSERT_EQ(s.commands.size(), 1u);
    // The verb's full name goes into the message, so "expect no item x" reports "expect no item:
    // not available yet".
    EXPECT_THAT(run(GetParam()),
                ElementsAre("t.play:1: " + std::string(verbName(s.commands[0].verb)) + ": not available yet"));
}

INSTANTIATE_TEST_SUITE_P(Table, NotAvailableYet, ::testing::ValuesIn(kNeedsLaterParts));

// A host that knows a little game state, as the game's own host will.
class StateHost : public ScriptHost {
public:
    using ScriptHost::ScriptHost;
    std::map<std::string, std::string> state, prefs;
    std::vector<std::string> items;
    std::optional<std::string> selected;
    Answer<std::optional<std::string>> stateValue(const std::string& key) override { return lookup(state, key); }
    Answer<std::optional<std::string>> prefValue(const std::string& key) override { return lookup(prefs, key); }
    Answer<bool> visibleFlag(const std::string& name) override {
        // An answer made with no() means the question could not be answered and carries the
        // reason; of(false) is a real answer that can then be compared.
        if (name == "unknown") return Answer<bool>::no("no scene object named unknown");
        return Answer<bool>::of(name == "lid");
    }
    Answer<bool> viewShown(const std::string& name) override { return Answer<bool>::of(name == "input_07"); }
    Answer<bool> hasItem(const std::string& item) override {
        return Answer<bool>::of(std::find(items.begin(), items.end(), item) != items.end());
    }
    // An empty optional inside the answer means that nothing is selected, which is different from
    // having no answer.
    Answer<std::optional<std::string>> selectedItem() override { return Answer<std::optional<std::string>>::of(selected); }
    Answer<std::string> hintId() override { return Answer<std::string>::of("st0_2"); }

private:
    static Answer<std::optional<std::string>> lookup(const std::map<std::string, std::string>& m, const std::string& k) {
        auto it = m.find(k);
        // A missing key gives an empty optional and is reported as absent, while a stored empty
        // string is reported as "". The cast is needed because nullopt and a string have no common
        // type for the conditional.
        return Answer<std::optional<std::string>>::of(it == m.end() ? std::nullopt : std::optional<std::string>(it->second));
    }
};

TEST_F(RunnerTest, ExpectationsAnsweredByTheHostCompareAndExplain) {
    auto h = std::make_unique<StateHost>(engine);
    h->state = {{"z_itm_wrench_入力成功", "True"}, {"empty", ""}};
    h->prefs = {{"stage_0_clear", "1"}};
    h->items = {"z_itm_wrench"};
    // Taken before the move so the test can still change the state. Moving the unique_ptr does not
    // move the object, so the pointer stays valid while host owns it.
    StateHost* sh = h.get();
    host = std::move(h);
    EXPECT_THAT(run("expect state z_itm_wrench_入力成功 = True\n"
                    "expect state z_itm_wrench_入力成功 = False\n"
                    "expect state empty =\n"
                    "expect state gone absent\n"
                    "expect state empty absent\n"
                    "expect state gone = 1\n"
                    "expect pref stage_0_clear = 1\n"
                    "expect pref stage_1_clear = 1\n"
                    "expect visible lid\n"
                    "expect hidden lid\n"
                    "expect visible unknown\n"
                    "expect view input_07\n"
                    "expect view input_08\n"
                    "expect item z_itm_wrench\n"
                    "expect no item z_itm_wrench\n"
                    "expect item z_itm_key\n"
                    "expect no item z_itm_key\n"
                    "expect selected z_itm_wrench\n"
                    "expect hint st0_2\n"
                    "expect hint st0_3\n"),
                ElementsAre("t.play:2: expect state: z_itm_wrench_入力成功 is \"True\", not \"False\"",
                            "t.play:5: expect state: empty is \"\"", "t.play:6: expect state: gone is absent",
                            "t.play:8: expect pref: stage_1_clear is absent", "t.play:10: expect hidden: lid is visible",
                            "t.play:11: expect visible: no scene object named unknown",
                            "t.play:13: expect view: input_08 is not shown",
                            "t.play:15: expect no item: z_itm_wrench is in the item box",
                            "t.play:16: expect item: z_itm_key is not in the item box",
                            "t.play:18: expect selected: no item is selected",
                            "t.play:20: expect hint: the hint would be st0_2"));
    // The change is made on the live host, so the next run sees it without a new one.
    sh->selected = "z_itm_key";
    EXPECT_THAT(run("expect selected z_itm_wrench\n"),
                ElementsAre("t.play:1: expect selected: the selected item is z_itm_key"));
}

TEST_F(RunnerTest, AHandlerCanBeReplacedAndOneThatThrowsFailsOnlyItsLine) {
    Runner runner(*host);
    std::vector<std::string> selected;
    runner.setHandler(Verb::Select, [&](const Command& c) {
        selected.push_back(c.subject);
        return Outcome::pass();
    });
    // The return type is spelled out because the body only throws and would otherwise be deduced
    // as void. The exception is turned into the line's failure text, and the tap after it still
    // runs.
    runner.setHandler(Verb::Pause, [](const Command&) -> Outcome { throw std::runtime_error("boom"); });
    EXPECT_THAT(run("select z_itm_wrench\npause\ntap ok_btn\n", &runner), ElementsAre("t.play:2: pause: error: boom"));
    EXPECT_THAT(selected, ElementsAre("z_itm_wrench"));
    EXPECT_EQ(clicks["ok_btn"], 1);
}

TEST_F(RunnerTest, ARunGoesOnToTheEndAndCountsFailures) {
    Script s = parseScript("expect scene nowhere\ntap ok_btn\nexpect scene elsewhere\nexpect scene runner\n", "t.play");
    Runner runner(*host);
    std::ostringstream out;
    EXPECT_EQ(runner.run(s.commands, out), 2);
    EXPECT_EQ(clicks["ok_btn"], 1);
    EXPECT_EQ(out.str(),
              "t.play:1: expect scene: nowhere is not loaded (loaded: runner)\n"
              "t.play:3: expect scene: elsewhere is not loaded (loaded: runner)\n");
}

}  // namespace
}  // namespace porumea::script

/*
 * Drives plat::Animator frame by frame and checks its states, triggers, clip events and state
 * behaviours. Animators come either from a line of scene text, which also tests the reading of the
 * fields, or from code through addState, addTransition, addEvent and addBehaviour. Each engine
 * step moves the layers on by one frame, takes transitions that are due and sends the events
 * passed on the way. EventRecorder notes what clip events arrive and Trace notes the behaviour
 * callbacks, so the tests can compare whole sequences. The expected numbers rest on 24 frames per
 * second unless a test sets another rate.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/anim/animator.h"
#include "platform/core/component_registry.h"

namespace {

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

// Takes the clip events "hit" and "boom" (which throws) and notes each with its frame.
class EventRecorder : public plat::Component, public plat::AnimationEventReceiver {
public:
    // Each entry is the event's argument and the engine frame, such as "ok@1"; the event's name is
    // not kept.
    std::vector<std::string> got;
    EventRecorder() {
        addAnimationHandler("hit", [this](const std::string& arg) {
            got.push_back(arg + "@" + std::to_string(plat::Engine::current()->frameCount()));
        });
        // Throws before anything is noted, so this event leaves no entry in got and shows up only
        // through the log.
        addAnimationHandler("boom", [](const std::string&) { throw std::runtime_error("bad handler"); });
    }
};

// Notes every callback of the state it sits on.
class Trace : public plat::StateBehaviour {
public:
    // The log is held by reference, so it must still exist whenever a callback is made. Several
    // behaviours may share one log, which shows the order of calls across states.
    explicit Trace(std::vector<std::string>& log) : log_(log) {}
    void onStateEnter(plat::Animator&, const plat::StateInfo& s, int layer) override { note("enter", s, layer); }
    void onStateUpdate(plat::Animator&, const plat::StateInfo& s, int layer) override { note("update", s, layer); }
    void onStateExit(plat::Animator&, const plat::StateInfo& s, int layer) override { note("exit", s, layer); }

private:
    // Two decimals keep the expected text short: one frame of a 1 s clip is 1/24 and is written as
    // 0.04. An entry reads "update:0/idle=0.04", with the layer before the state.
    void note(const char* what, const plat::StateInfo& s, int layer) {
        char n[16];
        std::snprintf(n, sizeof n, "%.2f", s.normalizedTime);
        log_.push_back(std::string(what) + ":" + std::to_string(layer) + "/" + s.name + "=" + n);
    }
    std::vector<std::string>& log_;
};

class AnimatorTest : public ItemsFixture {
protected:
    // The type must be registered before a scene text can name it as a component.
    AnimatorTest() { plat::ComponentRegistry::instance().add<EventRecorder>("EventRecorder"); }

    // An animator on a fresh node of a loaded scene, built by code.
    plat::Animator* codeAnimator() {
        plat::Scene* s = load("scene Test/code\nnode holder\n", "Test/code");
        plat::Node* n = s->addRoot(std::make_unique<plat::Node>("動く"));
        recorder = n->addComponent<EventRecorder>();
        return n->addComponent<plat::Animator>();
    }

    // The fields all go on the one Animator line. If the load leaves no such node, both the result
    // and recorder are null, so tests check the result before they go on.
    plat::Animator* sceneAnimator(const std::string& fields) {
        load("scene Test/anim\nnode 扉\n  Animator " + fields + "\n  EventRecorder\n", "Test/anim");
        plat::Node* n = node("扉");
        recorder = n ? n->getComponent<EventRecorder>() : nullptr;
        return n ? n->getComponent<plat::Animator>() : nullptr;
    }

    std::string stateOf(plat::Animator* a, int layer = 0) {
        auto s = a->currentState(layer);
        return s ? s->name : "-";
    }

    EventRecorder* recorder = nullptr;
};

TEST_F(AnimatorTest, SceneDataGivesLayersStatesAndTransitions) {
    plat::Animator* a = sceneAnimator(
        "states=idle:1,open:0.5,opened:2,1/glow:0.25:loop transitions=open:idle>open,open>opened,close:*>idle");
    ASSERT_NE(a, nullptr);
    // The "1/" in front of glow puts it on a second layer; states without a prefix are on layer 0.
    EXPECT_EQ(a->layerCount(), 2);
    // Nothing plays before the first update.
    EXPECT_TRUE(a->currentClips(0).empty());
    EXPECT_EQ(a->normalizedTime(0), 0.f);

    engine.step();
    EXPECT_EQ(stateOf(a), "idle");
    // The first update enters the first state listed and also moves it on by a frame, so the time
    // is already 1/24 and not 0.
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 1.f / 24);
    EXPECT_EQ(stateOf(a, 1), "glow");
    ASSERT_EQ(a->currentClips(1).size(), 1u);
    EXPECT_EQ(a->currentClips(1)[0].name, "glow");
    EXPECT_FLOAT_EQ(a->currentClips(1)[0].length, 0.25f);
    EXPECT_TRUE(a->currentClips(2).empty());

    a->setTrigger("open");
    engine.step();
    EXPECT_EQ(stateOf(a), "open");
    // Taking the transition uses the trigger up.
    EXPECT_FALSE(a->triggerSet("open"));
    // 0.5 s is twelve frames at 24 fps; the end-of-clip transition is taken in the twelfth.
    engine.runFrames(10);
    EXPECT_EQ(stateOf(a), "open");
    // The step that took the trigger was the first of the twelve frames, and ten more make 11.
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 11.f / 12);
    engine.step();
    EXPECT_EQ(stateOf(a), "opened");
    // A state entered at the end of a clip starts at 0 and gets its first frame of time in the
    // next step, unlike one entered by a trigger.
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 0.f);

    // A looping state goes past 1: its runs are counted.
    EXPECT_FLOAT_EQ(a->normalizedTime(1), 13.f / 6);
    a->setTrigger("close");
    engine.step();
    EXPECT_EQ(stateOf(a), "idle");
    // The "*" covers any state of its own layer, so close leaves layer 1 alone.
    EXPECT_EQ(stateOf(a, 1), "glow");
}

TEST_F(AnimatorTest, ATriggerWaitsUntilATransitionUsesIt) {
    plat::Animator* a = sceneAnimator("states=idle:1,open:1 transitions=open:idle>open,close:open>idle");
    engine.step();
    a->setTrigger("close");
    // close has no transition out of idle, so the trigger stays set. It is taken one step after
    // open is entered, since a step takes one triggered transition and not a chain of them.
    engine.runFrames(3);
    EXPECT_EQ(stateOf(a), "idle");
    EXPECT_TRUE(a->triggerSet("close"));
    a->setTrigger("open");
    engine.step();
    EXPECT_EQ(stateOf(a), "open");
    engine.step();
    EXPECT_EQ(stateOf(a), "idle");
    EXPECT_FALSE(a->triggerSet("close"));

    a->setTrigger("close");
    a->resetTrigger("close");
    EXPECT_FALSE(a->triggerSet("close"));
}

TEST_F(AnimatorTest, PlayJumpsToAStateFromTheStartOfItsClip) {
    plat::Animator* a = sceneAnimator("states=idle:1,open:0.5");
    engine.runFrames(5);
    EXPECT_TRUE(a->play("open"));
    // play only asks for the state; the change comes with the next update, which also plays the
    // first of the clip's twelve frames.
    EXPECT_EQ(stateOf(a), "idle");
    engine.step();
    EXPECT_EQ(stateOf(a), "open");
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 1.f / 12);
}

TEST_F(AnimatorTest, TimeFollowsTheEngineFrameRate) {
    engine.setTargetFrameRate(10);
    plat::Animator* a = sceneAnimator("states=idle:2");
    engine.runFrames(5);
    // Five frames at 10 fps are 0.5 s, a quarter of the 2 s clip.
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 0.25f);
}

struct EventCase {
    const char* what;
    float length;
    bool loop;
    // In seconds from the start of the clip. It may lie past the clip's length, and the event is
    // then sent at the end.
    float at;
    int frames;  // at 24 fps
    int sent;
};

// 24 frames are 1 s, two runs of a 0.5 s loop. An event at the start is sent three times, because
// the third run begins in the last frame. In the shortest clip one frame lasts about 0.042 s and
// passes the event at 0.005, 0.015, 0.025 and 0.035 s, four times in all.
const EventCase kEvents[] = {
    {"once within the clip", 0.5f, false, 0.25f, 24, 1},
    {"at the start, on entry", 0.5f, false, 0.f, 24, 1},
    {"at the very end", 0.5f, false, 0.5f, 12, 1},
    {"not before its time", 0.5f, false, 0.5f, 11, 0},
    {"past the end, at the end", 0.5f, false, 0.9f, 24, 1},
    {"in every run of a loop", 0.5f, true, 0.25f, 24, 2},
    {"at the start of every run", 0.5f, true, 0.f, 24, 3},
    {"at the end of every run", 0.5f, true, 0.5f, 24, 2},
    {"a clip shorter than a frame", 0.01f, true, 0.005f, 1, 4},
};

TEST_F(AnimatorTest, ClipEventsAreSentOncePerRunOfTheClip) {
    for (const EventCase& c : kEvents) {
        SCOPED_TRACE(c.what);
        // Each case starts from a stopped engine with a new scene, animator and recorder, so no
        // event of the case before is counted.
        engine.shutdown();
        plat::Animator* a = codeAnimator();
        ASSERT_TRUE(a->addState(plat::AnimationClip{"s", c.length, c.loop, {{c.at, "hit", "x"}}}));
        engine.runFrames(c.frames);
        EXPECT_EQ(recorder->got.size(), static_cast<size_t>(c.sent)) << joined(recorder->got);
    }
}

TEST_F(AnimatorTest, EventsOfOneStepGoInTimeOrderWithTheirArguments) {
    plat::Animator* a = sceneAnimator("states=s:1 events=s@0.75:hit:c,s@0.25:hit:a,s@0.5:hit:b:with:colons");
    ASSERT_NE(a, nullptr);
    // One call covers the whole clip, so all three events fall into the same step and must be put
    // in order of time, not as written. No engine frame runs, hence the 0. Colons after the first
    // one behind the event's name belong to the argument.
    a->advance(1.0);
    EXPECT_EQ(joined(recorder->got), "a@0 b:with:colons@0 c@0");
}

TEST_F(AnimatorTest, BehavioursHearEnterUpdateAndExitInOrder) {
    plat::Animator* a = codeAnimator();
    std::vector<std::string> log;
    a->addState(plat::AnimationClip{"idle", 1, true, {}});
    a->addState(plat::AnimationClip{"open", 2.f / 24, false, {}});
    a->addTransition({"open", "idle", "open"});
    // An empty trigger means the transition is taken when the clip ends.
    a->addTransition({"", "open", "idle"});
    ASSERT_TRUE(a->addBehaviour("idle", std::make_unique<Trace>(log)));
    ASSERT_TRUE(a->addBehaviour("open", std::make_unique<Trace>(log)));
    EXPECT_FALSE(a->addBehaviour("none", std::make_unique<Trace>(log)));
    engine.step();
    a->setTrigger("open");
    // The first of these frames leaves idle and plays half of the two-frame clip. The second ends
    // it, and idle is entered without an update. The third gives idle its first update.
    engine.runFrames(3);
    EXPECT_EQ(joined(log),
              "enter:0/idle=0.00 update:0/idle=0.04 "
              "exit:0/idle=0.04 enter:0/open=0.00 update:0/open=0.50 "
              "update:0/open=1.00 exit:0/open=1.00 enter:0/idle=0.00 "
              "update:0/idle=0.04");
}

// The three events at time 0 fail in turn for want of a receiver, fail by an exception, and
// succeed, so the last shows that neither failure stops the rest. The refused trigger and play
// calls leave the state as it was.
TEST_F(AnimatorTest, MistakesAreLoggedAndTheAnimatorGoesOn) {
    plat::Animator* a =
        sceneAnimator("states=idle:0.5 transitions=go:idle>idle events=idle@0:nobody,idle@0:boom,idle@0:hit:ok");
    ASSERT_NE(a, nullptr);
    a->setTrigger("nothing");
    EXPECT_FALSE(a->play("nowhere"));
    EXPECT_FALSE(a->play("idle", 3));
    engine.step();
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "animator has no trigger 'nothing'"), 1u);
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "animator has no state 'nowhere'"), 1u);
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "animation event 'nobody' has no receiver"), 1u);
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "bad handler"), 1u);
    EXPECT_EQ(joined(recorder->got), "ok@1");
    EXPECT_EQ(stateOf(a), "idle");
}

struct BadField {
    const char* fields;
    const char* message;
};

// Where a later field is the bad one, the states before it are valid, so the message must come
// from that field. "1/go" is refused because no state stands on layer 1.
const BadField kBadFields[] = {
    {"states=idle", "states: expected"},
    {"states=idle:x", "states: expected"},
    {"states=idle:-1", "states: expected"},
    {"states=idle:1:forever", "states: expected"},
    {"states=idle:1,idle:2", "given twice"},
    {"states=x/idle:1", "states: expected"},
    {"states=idle:1 transitions=go:idle>nowhere", "transitions: expected"},
    {"states=idle:1 transitions=go:idle", "transitions: expected"},
    {"states=idle:1 transitions=:idle>idle", "transitions: expected"},
    {"states=idle:1 transitions=1/go:idle>idle", "transitions: expected"},
    {"states=idle:1 events=idle@x:hit", "events: expected"},
    {"states=idle:1 events=gone@0:hit", "events: expected"},
    {"states=idle:1 events=idle@0", "events: expected"},
    {"states=idle:1 behaviours=idle:NoSuchBehaviour", "unknown behaviour type"},
    {"states=idle:1 behaviours=gone:AnimationStateCheck", "no state"},
    {"states=idle:1 speed=2", "has no field 'speed'"},
};

TEST_F(AnimatorTest, BadSceneDataStopsTheLoadWithItsReason) {
    for (const BadField& b : kBadFields) {
        SCOPED_TRACE(b.fields);
        engine.shutdown();
        // The counts below expect exactly one line, so the messages of the case before must go.
        plat::Log::clear();
        // Adding the text succeeds even with a bad field; the fields are read when the scene is
        // loaded.
        ASSERT_TRUE(engine.scenes().addSceneText(std::string("scene Test/bad\nnode n\n  Animator ") + b.fields + "\n",
                                                 "bad.scene").empty());
        EXPECT_EQ(engine.scenes().loadNow("Test/bad", true), nullptr);
        EXPECT_EQ(linesContaining(plat::LogLevel::Error, b.message), 1u);
        // The Animator stands on the third line of the text, and the message must point there.
        EXPECT_EQ(linesContaining(plat::LogLevel::Error, "bad.scene:3"), 1u);
    }
}

TEST_F(AnimatorTest, CodeRefusesUnknownStatesAndLayers) {
    plat::Animator* a = codeAnimator();
    EXPECT_TRUE(a->addState(plat::AnimationClip{"a", 1, false, {}}));
    EXPECT_FALSE(a->addState(plat::AnimationClip{"a", 1, false, {}}));
    // Layer 1 does not exist until addLayer returns its number, so the same call succeeds two
    // lines further down.
    EXPECT_FALSE(a->addState(plat::AnimationClip{"b", 1, false, {}}, 1));
    EXPECT_EQ(a->addLayer(), 1);
    EXPECT_TRUE(a->addState(plat::AnimationClip{"b", 1, false, {}}, 1));
    // Both ends are looked up on one layer, here 0, and b is on layer 1. The event for b fails
    // below for the same reason until the layer is given.
    EXPECT_FALSE(a->addTransition({"t", "a", "b"}));
    EXPECT_TRUE(a->addTransition({"t", "*", "a"}));
    EXPECT_FALSE(a->addEvent("b", {0, "hit", ""}));
    EXPECT_TRUE(a->addEvent("b", {0, "hit", ""}, 1));
    EXPECT_FALSE(a->addEvent("a", {0, "", ""}));
    // A clip named apart from its state.
    EXPECT_TRUE(a->addState(plat::AnimationClip{"clip", 1, false, {}}, 0, "state"));
    // States are found by their own name; the clip's name shows only in currentClips.
    a->play("state");
    engine.step();
    EXPECT_EQ(stateOf(a), "state");
    EXPECT_EQ(a->currentClips(0).at(0).name, "clip");
}

}  // namespace

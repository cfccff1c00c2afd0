/*
 * Drives coroutines through the engine's scheduler and checks in which frame each step runs, in
 * what order, and when the coroutine frames are freed. Sequences write stamped entries into a log
 * shared through the fixture; starting one runs it up to its first wait, and stepping the engine
 * resumes it. The later tests end sequences from outside, by destroying the owner, stopping them,
 * throwing or shutting down. They count live coroutine frames with a local object whose destructor
 * lowers a shared counter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "core_fixture.h"
#include "platform/core/routine.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using plat::Routine;
using plat::TaskRef;
using plat::wait_frames;
using plat::wait_seconds;

// A step sequence's steps, each stamped with the frame it ran in.
struct Steps {
    std::vector<std::string> log;
    // Must be set before a sequence makes its first entry, because at() reads the frame number
    // through it.
    plat::Engine* engine = nullptr;
    void at(const std::string& what) { log.push_back(what + "@" + std::to_string(engine->frameCount())); }
};

class StepSequences : public CoreTest {
protected:
    // The engine pointer is set first, as a sequence may log already inside the call that starts
    // it. Tests rely on both nodes, owner and other, so a failed load stops them here.
    void SetUp() override {
        steps.engine = &engine;
        ASSERT_NE(load("scene seq\nnode owner\n  Probe id=owner\nnode other\n"), nullptr);
        owner = node("owner");
    }
    Steps steps;
    plat::Node* owner = nullptr;
};

// The reference to the log is kept in the coroutine frame, so the log has to live until the last
// step has run. The two equal waits show that the second one counts from the frame in which the
// first ended.
Routine framesThenDone(Steps& s, int n) {
    s.at("begin");
    co_await wait_frames(n);
    s.at("after " + std::to_string(n));
    co_await wait_frames(n);
    s.at("after another " + std::to_string(n));
}

TEST_F(StepSequences, FirstStepRunsInsideTheStartCall) {
    engine.runFrames(4);
    TaskRef ref = engine.startRoutine(owner, framesThenDone(steps, 2));
    // Stamped 4, the current frame, before another step is run. The waits then end at 4 + 2 = 6
    // and 6 + 2 = 8.
    EXPECT_THAT(steps.log, ElementsAre("begin@4"));
    EXPECT_FALSE(ref.done());
    engine.runFrames(4);
    EXPECT_THAT(steps.log, ElementsAre("begin@4", "after 2@6", "after another 2@8"));
    EXPECT_TRUE(ref.done());
    // A finished sequence leaves the scheduler by itself, with no call from whoever holds the
    // reference.
    EXPECT_EQ(engine.scheduler().size(), 0u);
}

TEST_F(StepSequences, WaitOfZeroOrOneFrameResumesInTheNextFrame) {
    // A wait of 0 does not continue in the same frame: it counts as 1, so both sequences keep the
    // same pace. Within a frame they resume in the order they were started.
    engine.startRoutine(owner, framesThenDone(steps, 0));
    engine.startRoutine(owner, framesThenDone(steps, 1));
    engine.runFrames(3);
    EXPECT_THAT(steps.log, ElementsAre("begin@0", "begin@0", "after 0@1", "after 1@1", "after another 0@2",
                                       "after another 1@2"));
}

Routine secondsWait(Steps& s, double seconds) {
    co_await wait_seconds(seconds);
    s.at("resumed");
    co_await wait_seconds(seconds);
    s.at("resumed again");
}

// The expected count is seconds times fps rounded up to whole frames, and at least 1. At 24 fps,
// 0.1 s is 2.4 frames and gives 3, and 0.7 s is 16.8 and gives 17. At 30 fps, 0.1 s is exactly 3
// and rounding errors may not add a fourth. Zero and negative waits give 1.
struct SecondsCase {
    int fps;
    double seconds;
    // Starting away from frame 0 shows that the wait is measured from its own beginning, not from
    // the engine's start.
    int framesBefore;  // frames run before the wait begins
    int expected;      // frames after the beginning of the wait at which the next step runs
};

// The next step runs in the first frame whose time is at least x after the wait began.
const SecondsCase kSecondsCases[] = {
    {24, 0.5, 0, 12},   {24, 0.5, 7, 12},  {24, 1.0, 0, 24},   {24, 0.1, 0, 3},   {24, 0.1, 5, 3},
    {24, 1.0 / 24, 0, 1}, {24, 0.7, 3, 17}, {24, 0.0, 0, 1},   {24, -1.0, 0, 1},  {30, 0.5, 0, 15},
    {30, 0.1, 4, 3},    {60, 0.25, 10, 15}, {10, 0.35, 0, 4},  {1, 0.5, 0, 1},
};

class WaitSeconds : public StepSequences, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(WaitSeconds, ResumesInTheFirstFrameAtLeastThatLateAndAgainFromThere) {
    const SecondsCase& c = GetParam();
    // The rate is set before any frame runs, so the frames before and during the waits all have
    // the same length.
    engine.setTargetFrameRate(c.fps);
    engine.runFrames(c.framesBefore);
    engine.startRoutine(owner, secondsWait(steps, c.seconds));
    engine.runFrames(2 * c.expected + 2);
    // The second wait counts from the frame the first one ended in, not from the exact moment it
    // asked for. With 0.1 s at 24 fps the steps run at 3 and 6, while adding up the exact times,
    // 0.2 s or 4.8 frames, would give 5.
    const int first = c.framesBefore + c.expected, second = first + c.expected;
    EXPECT_THAT(steps.log, ElementsAre("resumed@" + std::to_string(first), "resumed again@" + std::to_string(second)));
}

INSTANTIATE_TEST_SUITE_P(Table, WaitSeconds, ::testing::ValuesIn(kSecondsCases));

TEST_F(StepSequences, FrameTimeAdvancesOneFrameAtTheRateOfTheMoment) {
    engine.runFrames(48);
    EXPECT_DOUBLE_EQ(engine.time(), 2.0);
    engine.setTargetFrameRate(60);
    engine.step();
    // Frames already run keep their length: 48 at the first rate made 2.0 s, and only the 49th is
    // a sixtieth of a second long.
    EXPECT_NEAR(engine.time(), 2.0 + 1.0 / 60, 1e-9);
    engine.startRoutine(owner, secondsWait(steps, 0.5));
    engine.runFrames(60);
    // The wait begins in frame 49 and half a second is now 30 frames, so the steps run at 79 and
    // 109.
    EXPECT_THAT(steps.log, ElementsAre("resumed@79", "resumed again@109"));
    // A rate of 0 would make the frame time infinite, so it is refused with a logged error and the
    // old rate stays.
    engine.setTargetFrameRate(0);
    EXPECT_EQ(engine.targetFrameRate(), 60);
    EXPECT_THAT(logErrors(), ElementsAre("frame rate must be positive: 0"));
}

TEST_F(StepSequences, RunSecondsRunsFramesUntilThatMuchTimePassed) {
    engine.runSeconds(0.5);
    EXPECT_EQ(engine.frameCount(), 12);
    // 0.1 s is 2.4 frames, so three are run, from 12 to 15.
    engine.runSeconds(0.1);
    EXPECT_EQ(engine.frameCount(), 15);
}

// Parameters by value: a started sequence outlives the expression that made it.
Routine child(Steps& s, std::string name, int frames) {
    s.at(name + " begins");
    co_await wait_frames(frames);
    s.at(name + " ends");
}

// Awaiting another routine runs it as part of this one: it begins at once, and this body goes on
// in the very frame in which the inner one ends.
Routine middle(Steps& s) {
    s.at("middle begins");
    co_await child(s, "inner", 2);
    s.at("middle after inner");
    co_await wait_frames(1);
    s.at("middle ends");
}

Routine outer(Steps& s) {
    s.at("outer begins");
    co_await middle(s);
    s.at("outer after middle");
    co_await child(s, "quick", 0);
    s.at("outer ends");
}

// Only the waits cost frames. The inner wait of 2 ends in frame 2 and the wait of 1 in frame 3,
// where outer goes on and begins "quick" without delay. That one's wait of 0 still takes a frame,
// so everything ends in frame 4.
TEST_F(StepSequences, NestedSequencesRunInsideTheOuterOneInOrder) {
    TaskRef ref = engine.startRoutine(owner, outer(steps));
    engine.runFrames(5);
    EXPECT_THAT(steps.log, ElementsAre("outer begins@0", "middle begins@0", "inner begins@0", "inner ends@2",
                                       "middle after inner@2", "middle ends@3", "outer after middle@3",
                                       "quick begins@3", "quick ends@4", "outer ends@4"));
    EXPECT_TRUE(ref.done());
}

Routine awaitTask(Steps& s, TaskRef ref) {
    s.at("waiting");
    co_await ref;
    s.at("other done");
}

TEST_F(StepSequences, AwaitingATaskRefGoesOnOnceThatSequenceEnded) {
    TaskRef first = engine.startRoutine(owner, child(steps, "first", 3));
    engine.startRoutine(node("other"), awaitTask(steps, first));
    engine.runFrames(5);
    // Both entries carry frame 3: the first sequence was started earlier and ends earlier in that
    // frame, so the waiting one can go on without losing a frame.
    EXPECT_THAT(steps.log, ElementsAre("first begins@0", "waiting@0", "first ends@3", "other done@3"));
}

TEST_F(StepSequences, AwaitingAnEndedOrEmptyTaskRefDoesNotWait) {
    TaskRef ended = engine.startRoutine(owner, child(steps, "instant", 0));
    engine.step();
    ASSERT_TRUE(ended.done());
    // No step is run after these two calls, so both entries of each sequence must come from the
    // starting call itself. A default TaskRef counts as ended.
    engine.startRoutine(owner, awaitTask(steps, ended));
    engine.startRoutine(owner, awaitTask(steps, TaskRef()));
    EXPECT_THAT(steps.log, ElementsAre("instant begins@0", "instant ends@1", "waiting@1", "other done@1", "waiting@1",
                                       "other done@1"));
}

TEST_F(StepSequences, UntilResumesInTheFirstLaterFrameWhereTheConditionHolds) {
    bool open = false;
    // The lambda captures nothing and takes what it needs as parameters. Captures would live in
    // the lambda object and not in the coroutine frame, which matters once a sequence outlives the
    // lambda.
    auto seq = [](Steps& s, bool& flag) -> Routine {
        co_await plat::until([&flag] { return flag; });
        s.at("open");
    };
    engine.startRoutine(owner, seq(steps, open));
    engine.runFrames(3);
    EXPECT_TRUE(steps.log.empty());
    // Set between frames 3 and 4, so the condition is first seen to hold in frame 4.
    open = true;
    engine.runFrames(2);
    EXPECT_THAT(steps.log, ElementsAre("open@4"));
}

TEST_F(StepSequences, AConditionThatOwnsWhatItWatchesReleasesItOnceTheWaitEnds) {
    auto watched = std::make_shared<int>(0);
    auto seq = [](Steps& s, std::shared_ptr<int> w) -> Routine {
        // While the sequence waits, the parameter, this local and the condition handed to the wait
        // can all hold the pointer.
        auto ready = [w] { return *w > 0; };
        co_await plat::until(ready);
        s.at("ready");
    };
    engine.startRoutine(owner, seq(steps, watched));
    *watched = 1;
    engine.runFrames(2);
    EXPECT_THAT(steps.log, ElementsAre("ready@1"));
    // Only the test's own pointer may be left. A higher count would mean that the coroutine frame
    // or the stored condition was still alive.
    EXPECT_EQ(watched.use_count(), 1);
}

// Touches its owner after every wait; ASan would see a step that ran after the owner died.
class Counter : public plat::Component {
public:
    int ticks = 0;
    // Shared, so that a test can go on reading the count after the component itself is gone.
    std::shared_ptr<int> seen = std::make_shared<int>(0);
};

// As a local of a coroutine it lives as long as that coroutine's frame, so the counter tells how
// many such frames exist. It is counted only once the body has begun to run.
struct Tracer {
    std::shared_ptr<int> alive;
    explicit Tracer(std::shared_ptr<int> a) : alive(std::move(a)) { ++*alive; }
    ~Tracer() { --*alive; }
};

// The loop never ends by itself, so its local is destroyed only when the scheduler destroys the
// suspended frame. The component is held by a plain pointer, so no step may run after its death.
Routine countForever(Counter* c, std::shared_ptr<int> locals) {
    Tracer t(locals);
    for (;;) {
        co_await wait_frames(1);
        ++c->ticks;
        ++*c->seen;
    }
}

// Adds a second counted frame around the first. Ending the sequence must free both, or the counter
// stays above 0.
Routine nestedCount(Counter* c, std::shared_ptr<int> locals) {
    Tracer t(locals);
    co_await countForever(c, locals);
}

TEST_F(StepSequences, ASequenceEndsWithItsOwnerAndRunsNoStepAfterwards) {
    for (bool nested : {false, true}) {
        plat::Node* n = node("other")->addChild("counter_node");
        auto* c = n->addComponent<Counter>();
        // Copied now, because c may not be read once its node has been destroyed.
        auto seen = c->seen;
        auto locals = std::make_shared<int>(0);
        TaskRef ref = engine.startRoutine(c, nested ? nestedCount(c, locals) : countForever(c, locals));
        engine.runFrames(3);
        EXPECT_EQ(*seen, 3);
        engine.destroy(n);
        engine.step();  // the node goes at the end of this frame, after its sequence's step
        // The fourth tick is right: destroy only marks the node, and the sequence still has its
        // step in that frame. After it the count must stand still.
        EXPECT_EQ(*seen, 4);
        engine.runFrames(3);
        EXPECT_EQ(*seen, 4) << (nested ? "nested" : "flat");
        EXPECT_TRUE(ref.done());
        EXPECT_EQ(*locals, 0) << "the sequence's frames were not freed";
        EXPECT_EQ(engine.scheduler().size(), 0u);
    }
}

TEST_F(StepSequences, StopAllEndsTheSequencesOfOneOwner) {
    auto* c = owner->addComponent<Counter>();
    auto locals = std::make_shared<int>(0);
    engine.startRoutine(c, countForever(c, locals));
    TaskRef other = engine.startRoutine(node("other"), child(steps, "other", 2));
    engine.step();
    // Sequences are stopped by the owner they were started with, here the component. The one
    // started on the other node runs on to its end in frame 2.
    engine.scheduler().stopAll(c);
    engine.runFrames(3);
    // The component is still alive here, so its tick count can be read directly: one tick from
    // frame 1 and none after the stop.
    EXPECT_EQ(c->ticks, 1);
    EXPECT_EQ(*locals, 0);
    EXPECT_TRUE(other.done());
    EXPECT_THAT(steps.log, ElementsAre("other begins@0", "other ends@2"));
}

// With 0 frames it throws before any wait, so the error arises inside startRoutine; with more it
// arises during a later step.
Routine throwsAfter(Steps& s, int frames) {
    s.at("before");
    if (frames > 0) co_await wait_frames(frames);
    throw std::runtime_error("boom");
    s.at("never");
}

TEST_F(StepSequences, AnErrorInAStepIsLoggedAndEndsOnlyThatSequence) {
    TaskRef atOnce, later;
    // The error must not come out of the starting call. It is logged, and the caller gets a
    // reference that is already done.
    EXPECT_NO_THROW(atOnce = engine.startRoutine(owner, throwsAfter(steps, 0)));
    EXPECT_TRUE(atOnce.done());
    later = engine.startRoutine(owner, throwsAfter(steps, 2));
    TaskRef bystander = engine.startRoutine(owner, child(steps, "bystander", 3));
    EXPECT_NO_THROW(engine.runFrames(4));
    EXPECT_TRUE(later.done());
    EXPECT_TRUE(bystander.done());
    // The sequence failing in frame 2 is resumed before the bystander, which still ends in frame 3
    // as planned, so one failure does not cut the round short for the others.
    EXPECT_THAT(steps.log, ElementsAre("before@0", "before@0", "bystander begins@0", "bystander ends@3"));
    EXPECT_THAT(logErrors(), ElementsAre("step sequence ended by an error: boom", "step sequence ended by an error: boom"));
}

Routine parentOfThrower(Steps& s) {
    s.at("parent begins");
    co_await throwsAfter(s, 1);
    s.at("parent goes on");
    co_await wait_frames(1);
    s.at("parent ends");
}

TEST_F(StepSequences, AnErrorInANestedSequenceEndsTheWholeSequence) {
    TaskRef ref = engine.startRoutine(owner, parentOfThrower(steps));
    engine.runFrames(4);
    EXPECT_TRUE(ref.done());
    // "parent goes on" is absent: the error leaves the nested routine through the co_await and
    // ends the parent there as well. It is logged once for the whole sequence, not once per level.
    EXPECT_THAT(steps.log, ElementsAre("parent begins@0", "before@0"));
    EXPECT_THAT(logErrors(), ElementsAre("step sequence ended by an error: boom"));
    EXPECT_EQ(engine.scheduler().size(), 0u);
}

TEST_F(StepSequences, ASequenceStartedDuringATickBeginsAtOnceAndWaitsForTheNextFrame) {
    auto starter = [](Steps& s, plat::Node* o) -> Routine {
        co_await wait_frames(1);
        s.at("starter");
        // This adds to the scheduler while it is going through its sequences. The new one runs its
        // first step inside this call, between the two entries of the starter, and is not resumed
        // again in the same frame, so its end is stamped 2.
        plat::Engine::current()->startRoutine(o, child(s, "started", 1));
        s.at("starter goes on");
    };
    engine.startRoutine(owner, starter(steps, owner));
    engine.runFrames(3);
    EXPECT_THAT(steps.log, ElementsAre("starter@1", "started begins@1", "starter goes on@1", "started ends@2"));
}

TEST_F(StepSequences, ShutdownEndsEverySequenceAndFreesItsFrame) {
    auto* c = owner->addComponent<Counter>();
    auto locals = std::make_shared<int>(0);
    TaskRef ref = engine.startRoutine(c, countForever(c, locals));
    // Already 1 without a step, since the start ran the body up to its first wait.
    EXPECT_EQ(*locals, 1);
    engine.shutdown();
    EXPECT_EQ(*locals, 0);
    // The reference stays usable after shutdown and reports the sequence as ended.
    EXPECT_TRUE(ref.done());
    EXPECT_EQ(engine.scheduler().size(), 0u);
}

TEST_F(StepSequences, AnEmptyRoutineStartsNothing) {
    // A default Routine holds no coroutine, so there is nothing to run or keep; the reference is
    // done from the beginning.
    TaskRef ref = engine.startRoutine(owner, Routine());
    EXPECT_TRUE(ref.done());
    EXPECT_EQ(engine.scheduler().size(), 0u);
}

}  // namespace
}  // namespace coretest

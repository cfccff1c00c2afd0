/*
 * These tests drive the engine's pause notices, the log, the random source, the audio recorder and
 * the service lookup directly and check what each one records or returns. The log, the random
 * source and the current engine are reached through static calls, so state set in one test is
 * still there in the next. The log tests therefore clear the log before they write to it, and the
 * random tests share a fixture that puts the default source back. The pause tests load a small
 * scene and read the journal its probes write.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "core_fixture.h"
#include "platform/core/audio.h"
#include "platform/core/random.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PauseResume : public CoreTest {};

TEST_F(PauseResume, EveryCreatedComponentHearsEachChangeOnce) {
    // Only a's probe is created by the load itself. The nodes b and c start inactive, so their
    // probes wait until the node is activated.
    ASSERT_NE(load("scene p\nnode a\n  Probe id=a\n  node b inactive\n    Probe id=b\nnode c inactive\n  Probe id=never\n"),
              nullptr);
    // Activating b creates its probe, which then takes part in the rounds below. Clearing the
    // journal drops the entries written so far, so the final comparison sees pause and resume
    // calls only.
    node("b")->setActive(true);
    journal().clear();
    engine.setPaused(true);
    // Asking for the state the engine is already in must add nothing, so four calls leave two
    // rounds of two entries.
    engine.setPaused(true);
    EXPECT_TRUE(engine.paused());
    engine.setPaused(false);
    engine.setPaused(false);
    EXPECT_FALSE(engine.paused());
    // Components never created (their node never active) hear nothing.
    EXPECT_THAT(journal(), ElementsAre("a.pause@0", "b.pause@0", "a.resume@0", "b.resume@0"));
}

TEST_F(PauseResume, AHookThatDestroysANodeDoesNotBreakTheRound) {
    // It finds b through the parent on each call, so a later call, when b is already gone, does
    // nothing.
    class Destroyer : public plat::Component {
    public:
        void onApplicationPause(bool) override {
            if (plat::Node* b = node().parent()->child("b")) node().parent()->detachChild(b);
        }
    };
    ASSERT_NE(load("scene p\nnode root\n  node a\n  node b\n    Probe id=b\n"), nullptr);
    // The destroyer sits on a, which comes before b, so b is detached before its turn. Its probe
    // must write the destroy entry and no pause entry.
    node("a")->addComponent<Destroyer>();
    journal().clear();
    engine.setPaused(true);
    EXPECT_THAT(journal(), ElementsAre("b.destroy@0"));
}

TEST(LogCapture, KeepsLinesWithLevelAndFrameAndFindsText) {
    plat::Log::setEcho(false);
    plat::Log::clear();
    {
        // The engine lives only in this block while the lines are read after it, so the log must
        // keep both text and frame number beyond the engine's life.
        plat::Engine engine;
        plat::Log::info("first line");
        engine.runFrames(3);
        plat::Log::error("second line: failed");
        plat::Log::info("third line");
    }
    const auto& lines = plat::Log::lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, plat::LogLevel::Info);
    EXPECT_EQ(lines[0].frame, 0);
    EXPECT_EQ(lines[1].level, plat::LogLevel::Error);
    EXPECT_EQ(lines[1].text, "second line: failed");
    EXPECT_EQ(lines[1].frame, 3);
    EXPECT_TRUE(plat::Log::contains("line: fail"));
    // The second argument is the index to start from. "first line" is at index 0, so a search from
    // 1 misses it.
    EXPECT_FALSE(plat::Log::contains("first", 1));
    EXPECT_EQ(plat::Log::countContaining("line"), 3u);
    // From index 2 only "third line" is left. A start past the end, like 10 below, counts zero.
    EXPECT_EQ(plat::Log::countContaining("line", 2), 1u);
    EXPECT_EQ(plat::Log::countContaining("line", 10), 0u);
    plat::Log::clear();
    EXPECT_EQ(plat::Log::size(), 0u);
    EXPECT_FALSE(plat::Log::contains("line"));
    // Without an engine lines still go in, stamped frame 0.
    plat::Log::info("no engine");
    EXPECT_EQ(plat::Log::lines().back().frame, 0);
}

TEST(LogCapture, EchoGoesToStandardErrorByLevel) {
    plat::Log::clear();
    plat::Log::setEcho(true);
    // The level limits only what is echoed. Both lines are still stored, which the size of 2 at
    // the end shows.
    plat::Log::setEchoLevel(plat::LogLevel::Error);
    ::testing::internal::CaptureStderr();
    plat::Log::info("quiet info");
    plat::Log::error("loud error");
    std::string echoed = ::testing::internal::GetCapturedStderr();
    plat::Log::setEchoLevel(plat::LogLevel::Info);
    plat::Log::setEcho(false);
    EXPECT_EQ(echoed, "[error] loud error\n");
    EXPECT_EQ(plat::Log::size(), 2u);
}

class RandomInjection : public ::testing::Test {
protected:
    // A destructor runs even when an assertion ends the test early, so an injected source cannot
    // reach the next test.
    ~RandomInjection() override { plat::Random::set(nullptr); }
};

TEST_F(RandomInjection, AnInjectedSourceDrivesEveryDraw) {
    // Each draw takes the next value and scales it to the range: 0.5 of 0 to 10 gives 5, and 0.99
    // gives 9.9, cut to 9. After the third value the list starts again at 0.0, so range(3, 5)
    // gives 3.
    plat::Random::set(std::make_shared<plat::SequenceRandom>(std::vector<double>{0.0, 0.5, 0.99}));
    EXPECT_EQ(plat::Random::current().unit(), 0.0);
    EXPECT_EQ(plat::Random::current().range(0, 10), 5);
    EXPECT_EQ(plat::Random::current().range(0, 10), 9);
    EXPECT_EQ(plat::Random::current().range(3, 5), 3);  // values repeat
    // An empty or reversed range has no value to draw and gives its first bound.
    EXPECT_EQ(plat::Random::current().range(7, 7), 7);
    EXPECT_EQ(plat::Random::current().range(7, 2), 7);
}

TEST_F(RandomInjection, RangeStaysInsideEvenForValuesOutsideTheUnitInterval) {
    // Plain scaling to 2 up to 6 would give 6, 1 and 8 here, all outside the half-open range, so
    // the result has to be held within 2 to 5.
    plat::Random::set(std::make_shared<plat::SequenceRandom>(std::vector<double>{1.0, -0.25, 1.5}));
    for (int i = 0; i < 3; ++i) {
        int v = plat::Random::current().range(2, 6);
        EXPECT_GE(v, 2);
        EXPECT_LT(v, 6);
    }
    // The widest int range has a span that does not fit in an int. With the largest double below 1
    // the draw must land on the last value before the excluded upper bound.
    plat::Random::set(std::make_shared<plat::SequenceRandom>(std::vector<double>{std::nextafter(1.0, 0.0)}));
    EXPECT_EQ(plat::Random::current().range(INT_MIN, INT_MAX), INT_MAX - 1);
}

TEST_F(RandomInjection, SeededSourcesRepeatAndResetGivesAFreshOne) {
    plat::SeededRandom a(42), b(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.unit(), b.unit());
    for (int i = 0; i < 100; ++i) {
        double u = a.unit();
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
    }
    // The local pointer keeps the injected source alive after the reset, so its address cannot be
    // reused and the comparison below is sound.
    auto injected = std::make_shared<plat::SequenceRandom>(std::vector<double>{0.25});
    plat::Random::set(injected);
    EXPECT_EQ(&plat::Random::current(), injected.get());
    plat::Random::set(nullptr);
    EXPECT_NE(&plat::Random::current(), injected.get());
    EXPECT_EQ(plat::SequenceRandom({}).unit(), 0.0);
}

TEST(RecordingAudio, RemembersWhatWasAsked) {
    plat::RecordingAudio audio;
    audio.play("se_click");
    audio.playLoop("bgm");
    audio.stop("bgm");
    audio.stopAll();
    ASSERT_EQ(audio.events.size(), 4u);
    EXPECT_EQ(audio.events[0].kind, plat::RecordingAudio::Event::Play);
    EXPECT_EQ(audio.events[0].item, "se_click");
    EXPECT_EQ(audio.events[3].kind, plat::RecordingAudio::Event::StopAll);
}

TEST(EngineServices, AreFoundByTypeAndReplaced) {
    plat::Engine engine;
    EXPECT_EQ(engine.service<plat::Audio>(), nullptr);
    auto a = std::make_shared<plat::RecordingAudio>();
    // The service is stored under the interface named in the call, so the lookup asks for Audio
    // and not for the recording class.
    engine.setService<plat::Audio>(a);
    EXPECT_EQ(engine.service<plat::Audio>(), a.get());
    auto b = std::make_shared<plat::RecordingAudio>();
    engine.setService<plat::Audio>(b);
    EXPECT_EQ(engine.service<plat::Audio>(), b.get());
    EXPECT_EQ(plat::Engine::current(), &engine);
}

TEST(EngineServices, NestedEnginesRestoreThePreviousOne) {
    plat::Engine outer;
    {
        // A new engine becomes the current one when it is built. When it goes, both the current
        // engine and the current scheduler must be the outer engine's again.
        plat::Engine inner;
        EXPECT_EQ(plat::Engine::current(), &inner);
    }
    EXPECT_EQ(plat::Engine::current(), &outer);
    EXPECT_EQ(plat::Scheduler::current(), &outer.scheduler());
}

}  // namespace
}  // namespace coretest

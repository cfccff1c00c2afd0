#include "platform/console/console_frontend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend_fixture.h"
#include "platform/core/audio.h"
#include "platform/core/component_registry.h"
#include "tests/support/temp_dir.h"

namespace frontendtest {
namespace {

using plat::console::ConsoleFrontend;
using ::testing::HasSubstr;
using ::testing::Not;

// A button that shows a second one when clicked.
class Reveal : public plat::Component {
public:
    std::string target;
    void configure(plat::Fields& f) override { target = f.str("shows"); }
    void awake() override {
        getComponent<plat::Button>()->addListener([this] {
            if (auto* n = node().parent()->child(target)) n->setActive(true);
        });
    }
};

// A button that replaces the scene by another one, so everything the tap touched dies in its frame.
class Leave : public plat::Component {
public:
    void awake() override {
        getComponent<plat::Button>()->addListener([] { plat::Engine::current()->scenes().requestLoad("next", false); });
    }
};

class Console : public FrontendTest {
protected:
    Console() {
        plat::ComponentRegistry::instance().add<Reveal>("Reveal");
        load(R"(scene menu
look Images/Menu/start_button caption=はじめる icon=▶️ mark=A
node Canvas
  Canvas
  node heading
    rect 0 400 400 80
    Text text=メニュー
  node start
    rect 0 0 200 80
    Image picture=Images/Menu/start_button
    Button
    Reveal shows=more
  node more inactive
    rect 0 -200 200 80
    Image
    Button
  node locked
    rect 0 -400 200 80
    Image
    Button interactable=false
)");
    }

    std::string take() {
        std::string s = out.str();
        out.str("");
        return s;
    }

    std::ostringstream out;
    ConsoleFrontend console{engine, out};
};

TEST_F(Console, PrintsTheScreenThenOnlyWhenItChanges) {
    console.afterFrame();
    const std::string first = take();
    EXPECT_THAT(first, HasSubstr("== menu =="));
    EXPECT_THAT(first, HasSubstr("メニュー"));
    // By caption: the internal names stay out of a player's way.
    EXPECT_THAT(first, HasSubstr("  1  ▶️ はじめる 〔A〕\n"));
    EXPECT_THAT(first, Not(HasSubstr("start_button")));
    EXPECT_THAT(first, Not(HasSubstr("locked")));
    engine.step();
    console.afterFrame();
    EXPECT_EQ(take(), "");
}

TEST_F(Console, ANumberTapsThatEntryThroughHitTesting) {
    console.afterFrame();
    take();
    EXPECT_EQ(console.command("1"), ConsoleFrontend::Reply::Continue);
    EXPECT_THAT(take(), HasSubstr("tap 1: ▶️ はじめる"));
    engine.step();
    console.afterFrame();
    const std::string after = take();
    EXPECT_THAT(after, HasSubstr("tapped ▶️ はじめる"));
    // The button showed another one; the new listing numbers it.
    EXPECT_THAT(after, HasSubstr("  2  more"));
    ASSERT_EQ(console.numbered().size(), 2u);
}

TEST_F(Console, ATapThatChangesTheSceneIsReportedByName) {
    engine.scenes().addSceneText("scene next\nnode Canvas\n  Canvas\n  node back\n    rect 0 0 100 100\n    Image\n"
                                 "    Button\n",
                                 "next.scene");
    node("start")->addComponent<Leave>();
    console.afterFrame();
    take();
    console.command("1");
    engine.step();
    console.afterFrame();
    const std::string after = take();
    EXPECT_THAT(after, HasSubstr("tapped ▶️ はじめる"));
    EXPECT_THAT(after, HasSubstr("== next =="));
}

TEST_F(Console, CommandsOtherThanTaps) {
    console.afterFrame();
    take();
    struct Case {
        const char* line;
        ConsoleFrontend::Reply reply;
        const char* says;
    };
    const Case cases[] = {
        {"7", ConsoleFrontend::Reply::Continue, "no 7 in the list (1 to 1)"},
        {"0", ConsoleFrontend::Reply::Continue, "no 0 in the list"},
        {"jump", ConsoleFrontend::Reply::Continue, "not a command: jump"},
        {"", ConsoleFrontend::Reply::Continue, "== menu =="},
        {"n", ConsoleFrontend::Reply::Continue, "  1  ▶️ はじめる 〔A〕  (start) [start_button]\n"},
        {"n", ConsoleFrontend::Reply::Continue, "  1  ▶️ はじめる 〔A〕\n"},
        {"  q \r", ConsoleFrontend::Reply::Quit, ""},
        {"quit", ConsoleFrontend::Reply::Quit, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console.command(c.line), c.reply) << c.line;
        EXPECT_THAT(take(), HasSubstr(c.says)) << c.line;
    }
    // A number beyond the list taps nothing.
    engine.step();
    EXPECT_TRUE(engine.lastTaps().empty());
}

TEST_F(Console, WaitPrintsTheScreenAgainASecondLater) {
    console.afterFrame();
    take();
    console.command("w");
    engine.runSeconds(0.5);
    console.afterFrame();
    EXPECT_EQ(take(), "");
    engine.runSeconds(0.5);
    console.afterFrame();
    EXPECT_THAT(take(), HasSubstr("== menu =="));
}

TEST_F(Console, AScreenThatKeepsChangingIsPrintedAtMostEveryQuietInterval) {
    console.afterFrame();
    take();
    engine.runSeconds(1);
    int prints = 0;
    auto* heading = node("heading")->getComponent<plat::Text>();
    for (int i = 0; i < 24; ++i) {  // a second of a text changing every frame
        heading->text = "frame " + std::to_string(i);
        engine.step();
        console.afterFrame();
        if (!take().empty()) ++prints;
    }
    EXPECT_GE(prints, 4);
    EXPECT_LE(prints, 6);
}

TEST_F(Console, SoundsAreSaidInWordsAfterTheTapThatMadeThem) {
    console.setSoundWords({{"true", "正解"}, {"bgm", "音楽：しずかな部屋"}});
    auto inner = std::make_shared<plat::RecordingAudio>();
    plat::ListenedAudio audio(inner, [this](const std::string& item, bool loop) { console.soundPlayed(item, loop); });
    node("start")->getComponent<plat::Button>()->addListener([&audio] {
        audio.play("true");
        audio.play("mystery");
        audio.playLoop("bgm");
    });
    console.afterFrame();
    take();
    console.command("1");
    engine.step();
    console.afterFrame();
    const std::string after = take();
    EXPECT_THAT(after, HasSubstr("tapped ▶️ はじめる 〔A〕\n♪ 正解\n♪ mystery\n♪ 音楽：しずかな部屋\n"));
    // Still played for real.
    ASSERT_EQ(inner->events.size(), 3u);
    EXPECT_EQ(inner->events[2].kind, plat::RecordingAudio::Event::Loop);
    // The same music again is not news; another sound is.
    audio.playLoop("bgm");
    audio.play("true");
    console.afterFrame();
    const std::string later = take();
    EXPECT_THAT(later, HasSubstr("♪ 正解"));
    EXPECT_THAT(later, Not(HasSubstr("音楽")));
}

TEST(SoundWords, ReadsNameTabWordsLinesAndSkipsTheRest) {
    porumea::test::TempDir dir("porumea-sound-words");
    const std::string file = dir.file("sounds.txt");
    std::ofstream(file) << "# name\twords\n"
                           "true\t正解\r\n"
                           "\n"
                           "nowords\t  \n"
                           "\tno name\n"
                           "no tab here\n"
                           "false\tちがう ようだ \n";
    const auto words = plat::console::readSoundWords(file);
    EXPECT_EQ(words, (std::map<std::string, std::string>{{"true", "正解"}, {"false", "ちがう ようだ"}}));
    EXPECT_TRUE(plat::console::readSoundWords(dir.file("missing.txt")).empty());
}

}  // namespace
}  // namespace frontendtest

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

    // Frames until the screen has held still long enough to be told, then what was told.
    std::string settle() {
        std::string said;
        for (int i = 0; i < 24; ++i) {
            engine.step();
            console.afterFrame();
            said += take();
        }
        return said;
    }

    std::ostringstream out;
    ConsoleFrontend console{engine, out};
};

TEST_F(Console, PrintsTheScreenThenOnlyWhenItChanges) {
    console.afterFrame();
    const std::string first = take();
    // Headed without the scene's name, which is the program's, not the player's.
    EXPECT_THAT(first, HasSubstr("== screen ==\n"));
    EXPECT_THAT(first, Not(HasSubstr("menu")));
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
    EXPECT_THAT(take(), HasSubstr("tapped ▶️ はじめる"));
    // The button showed another one: only that is told, numbered next.
    const std::string after = settle();
    EXPECT_EQ(after, "changed:\n  new  2  more\n");
    ASSERT_EQ(console.entries().size(), 2u);
}

TEST_F(Console, ATapThatChangesTheSceneIsReportedByName) {
    engine.scenes().addSceneText("scene next\nnode Canvas\n  Canvas\n  node back\n    rect 0 0 100 100\n    Image\n"
                                 "    Button\n",
                                 "next.scene");
    node("start")->addComponent<Leave>();
    console.afterFrame();
    take();
    console.command("1");
    const std::string after = settle();
    EXPECT_THAT(after, HasSubstr("tapped ▶️ はじめる"));
    EXPECT_THAT(after, HasSubstr("== screen ==\ntap:\n  1  back\n"));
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
        {"7", ConsoleFrontend::Reply::Continue, "no 7 in the list"},
        {"0", ConsoleFrontend::Reply::Continue, "no 0 in the list"},
        {"jump", ConsoleFrontend::Reply::Continue, "not a command: jump"},
        {"", ConsoleFrontend::Reply::Continue, "== screen =="},
        {"n", ConsoleFrontend::Reply::Continue, "== menu ==\ntexts:\n  メニュー\ntap:\n  1  ▶️ はじめる 〔A〕  (start) [start_button]\n"},
        {"n", ConsoleFrontend::Reply::Continue, "== screen ==\ntexts:\n  メニュー\ntap:\n  1  ▶️ はじめる 〔A〕\n"},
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
    EXPECT_THAT(take(), HasSubstr("== screen =="));
}

TEST_F(Console, AScreenThatKeepsChangingIsPrintedAtMostEveryBusyInterval) {
    console.afterFrame();
    take();
    engine.runSeconds(1);
    int prints = 0;
    auto* heading = node("heading")->getComponent<plat::Text>();
    for (int i = 0; i < 72; ++i) {  // three seconds of a text changing every frame
        heading->text = "frame " + std::to_string(i);
        engine.step();
        console.afterFrame();
        if (!take().empty()) ++prints;
    }
    const int most = static_cast<int>(3 / ConsoleFrontend::kBusySeconds);
    EXPECT_GE(prints, most - 1);
    EXPECT_LE(prints, most + 1);
    // Once it holds still, the last state is told: what the text says now and what it said before.
    const std::string last = settle();
    EXPECT_THAT(last, HasSubstr("  shows: frame 71\n"));
    EXPECT_THAT(last, HasSubstr("  gone: frame "));
}

TEST_F(Console, AnEntryKeepsItsNumberWhileItIsBrieflyOff) {
    node("more")->setActive(true);
    console.afterFrame();
    ASSERT_THAT(take(), HasSubstr("  2  more\n"));
    auto* more = node("more")->getComponent<plat::Button>();
    auto* start = node("start")->getComponent<plat::Button>();

    // One button off: it is said to be off, and its number cannot be typed meanwhile.
    more->interactable = false;
    EXPECT_EQ(settle(), "changed:\n  off  2  more\n");
    console.command("2");
    EXPECT_THAT(take(), HasSubstr("2 (more) cannot be tapped at the moment"));
    more->interactable = true;
    EXPECT_EQ(settle(), "changed:\n  back  2  more\n");

    // Everything off for a moment, as under a fade: one line, then the same numbers again.
    more->interactable = false;
    start->interactable = false;
    EXPECT_EQ(settle(), "(nothing to tap for the moment)\n");
    more->interactable = true;
    start->interactable = true;
    EXPECT_EQ(settle(), "(ready)\n");
    console.command("2");
    EXPECT_THAT(take(), HasSubstr("tap 2: more"));
}

TEST_F(Console, AListThatIsMostlyNewIsNumberedAfreshAndListedWhole) {
    node("more")->setActive(true);
    console.afterFrame();
    take();
    // A close-up over everything: its own two buttons.
    load(R"(scene closeup
node Top
  Canvas sorting=5
  node panel
    rect stretch
    Image color=#101010ff raycast=true
  node heading2
    rect 0 400 400 80
    Text text=引き出しの中
  node key
    rect -100 0 100 100
    Image
    Button
  node back
    rect 100 0 100 100
    Image
    Button
)");
    const std::string said = settle();
    EXPECT_THAT(said, HasSubstr("== screen =="));
    EXPECT_THAT(said, HasSubstr("  1  key\n  2  back\n"));
    // The menu's heading lies under the close-up's panel: not told.
    EXPECT_THAT(said, HasSubstr("引き出しの中"));
    EXPECT_THAT(said, Not(HasSubstr("メニュー")));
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

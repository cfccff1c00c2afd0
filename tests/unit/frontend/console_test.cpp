#include "platform/console/console_frontend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend_fixture.h"
#include "platform/ads/network.h"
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

// A button that shows and hides nodes of its scene, named in comma lists.
class Toggle : public plat::Component {
public:
    std::string shows, hides;
    void configure(plat::Fields& f) override {
        shows = f.str("shows");
        hides = f.str("hides");
    }
    void awake() override {
        getComponent<plat::Button>()->addListener([this] {
            apply(hides, false);
            apply(shows, true);
        });
    }

private:
    void apply(const std::string& names, bool active) {
        plat::Node* root = &node();
        while (root->parent()) root = root->parent();
        std::istringstream list(names);
        for (std::string name; std::getline(list, name, ',');)
            if (plat::Node* n = root->findDescendant(name)) n->setActive(active);
    }
};

// A button that counts its clicks.
class Counter : public plat::Component {
public:
    int clicks = 0;
    void awake() override {
        getComponent<plat::Button>()->addListener([this] { ++clicks; });
    }
};

// The console over scenes of a test's own.
class ConsoleTest : public FrontendTest {
protected:
    ConsoleTest() {
        plat::ComponentRegistry::instance().add<Reveal>("Reveal");
        plat::ComponentRegistry::instance().add<Toggle>("Toggle");
        plat::ComponentRegistry::instance().add<Counter>("Counter");
    }

    std::string take() {
        std::string s = out.str();
        out.str("");
        return s;
    }

    // Frames until the screen has held still long enough to be told, then what was told.
    std::string settle(int frames = 24) {
        std::string said;
        for (int i = 0; i < frames; ++i) {
            engine.step();
            console.afterFrame();
            said += take();
        }
        return said;
    }

    // Types a number, then lets the screen settle: what was told after the tap itself.
    std::string tap(int number) {
        console.command(std::to_string(number));
        take();
        return settle();
    }

    std::ostringstream out;
    ConsoleFrontend console{engine, out};
};

class Console : public ConsoleTest {
protected:
    Console() {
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
  node cover inactive
    rect stretch
    Image color=#00000080 raycast=true
)");
    }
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

TEST_F(Console, AChangeMadeInStepsAfterAQuietSpellIsToldOnceSettled) {
    console.afterFrame();
    take();
    settle(48);
    auto* heading = node("heading")->getComponent<plat::Text>();
    heading->text = "ひらく";
    engine.step();
    console.afterFrame();
    heading->text = "ひらいた";
    EXPECT_EQ(settle(), "changed:\n  shows: ひらいた\n  gone: メニュー\n");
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
    // A close-up over everything: its own two buttons, numbered after the menu's.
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
    EXPECT_THAT(said, HasSubstr("  3  key\n  4  back\n"));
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

TEST_F(Console, ATapThatCannotBeTakenYetNamesTheEntryAsListed) {
    console.afterFrame();
    take();
    console.command("1");
    take();
    // Something comes over the button before the tap's frame (a fade, a close-up opening).
    node("cover")->setActive(true);
    engine.step();
    console.afterFrame();
    const std::string said = take();
    EXPECT_THAT(said, HasSubstr("1 (▶️ はじめる 〔A〕) cannot be tapped yet; wait a little\n"));
    EXPECT_THAT(said, Not(HasSubstr("cover")));
    // With the names shown, what took the tap is named too.
    node("cover")->setActive(false);
    console.command("n");
    console.command("1");
    node("cover")->setActive(true);
    engine.step();
    console.afterFrame();
    EXPECT_THAT(take(), HasSubstr("cannot be tapped yet; wait a little (cover)\n"));
}

TEST(ConsoleLabel, AMarkTheCaptionCarriesIsSaidOnce) {
    struct Case {
        const char* caption;
        const char* mark;
        const char* said;
    };
    const Case cases[] = {
        {"錠【茶】", "茶", "錠【茶】"},
        {"錠", "茶", "錠 〔茶〕"},
        {"茶わん", "茶", "茶わん 〔茶〕"},
        {"錠【碁石】", "茶", "錠【碁石】 〔茶〕"},
    };
    for (const auto& c : cases) {
        plat::frontend::Tappable t;
        t.name = "透明_lock";
        t.caption = c.caption;
        t.mark = c.mark;
        EXPECT_EQ(ConsoleFrontend::label(t), c.said) << c.caption;
    }
}

// A room with a close-up over it, and a menu over both.
const char* kHouse = R"(scene house
node Canvas
  Canvas
  node room
    rect stretch
    Image color=#202020ff raycast=true
    node door
      rect -200 300 100 100
      Look caption=扉
      Image
      Button
      Toggle shows=closeup
    node shelf
      rect 0 300 100 100
      Look caption=棚
      Image
      Button
    node lamp inactive
      rect -320 300 100 100
      Look caption=ランプ
      Image
      Button
    node clock inactive
      rect 200 0 100 100
      Look caption=時計
      Image
      Button
  node closeup inactive
    rect stretch
    Image color=#101010ff raycast=true
    node key
      rect 0 0 100 100
      Look caption=鍵
      Image
      Button
      Toggle shows=lamp,clock hides=shelf
    node close
      rect 0 -400 100 100
      Look caption=閉じる
      Image
      Button
      Toggle hides=closeup
  node menu
    rect -250 500 100 60
    Look caption=メニュー
    Image
    Button
)";

TEST_F(ConsoleTest, ANumberNamesOneThingForTheStageAndAViewShownAgainHasItsNumbers) {
    load(kHouse);
    console.afterFrame();
    ASSERT_THAT(take(), HasSubstr("tap:\n  1  メニュー\n  2  扉\n  3  棚\n"));
    // The close-up is another view, listed whole; its things take numbers none of the room's
    // had, so a number typed from memory is never another thing.
    EXPECT_THAT(tap(2), HasSubstr("tap:\n  1  メニュー\n  4  鍵\n  5  閉じる\n"));
    // The key changes the room under the close-up: the lamp and the clock come, the shelf goes.
    tap(4);
    // The room again: the door has its number; the newcomers take none that anything had, the
    // shelf's included, although they come before the door in reading order.
    const std::string room = tap(5);
    EXPECT_THAT(room, HasSubstr("tap:\n  1  メニュー\n  2  扉\n  6  ランプ\n  7  時計\n"));
    // And the close-up as it was.
    EXPECT_THAT(tap(2), HasSubstr("tap:\n  1  メニュー\n  4  鍵\n  5  閉じる\n"));
    console.command("3");
    EXPECT_THAT(take(), HasSubstr("no 3 in the list"));
}

// A row of item cells, newest first, and a shell with buttons of fixed numbers.
const char* kCarrying = R"(scene carry
look Images/lighter caption=ライター icon=🔥
look Images/scissors caption=はさみ icon=✂️
look Images/frame caption=空き
node Canvas
  Canvas
  node menu
    rect -250 500 100 60
    Look caption=メニュー
    Image
    Button
  node close inactive
    rect 250 500 100 60
    Look caption=閉じる
    Image
    Button
  node door
    rect 0 300 100 100
    Look caption=扉
    Image
    Button
  node box
    rect 0 -400 600 100
    node cell0
      rect -200 0 80 80
      Image
      Button
      node frame
        Image picture=Images/frame
      node item
        Image picture=Images/lighter
    node cell1
      rect 0 0 80 80
      Image
      Button
      node frame
        Image picture=Images/frame
      node item
        Image enabled=false
    node cell2
      rect 200 0 80 80
      Image
      Button
      node frame
        Image picture=Images/frame
      node item
        Image enabled=false
  node side_close inactive
    rect 250 300 100 60
    Look caption=閉じる
    Image
    Button
  node sheet inactive
    rect stretch
    Image color=#101010ff raycast=true
    node sheet_close
      rect 250 500 100 60
      Look caption=閉じる
      Image
      Button
    node sheet_text
      rect 0 0 400 60
      Text text=あそびかた
  node pane inactive
    rect 0 -100 640 900
    Image color=#101010ff raycast=true
    node pane_close
      rect 0 600 100 60
      Look caption=閉じる
      Image
      Button
)";

class Carrying : public ConsoleTest {
protected:
    Carrying() {
        console.setNumbering(
            {{{"menu", 1}, {"close", 2}, {"sheet_close", 2}, {"side_close", 2}, {"pane_close", 2}}, {"box"}});
        load(kCarrying);
    }
    // Puts the items into the cells in order, the others empty.
    void hold(const std::vector<std::string>& items) {
        for (int i = 0; i < 3; ++i) {
            auto* image = node("box")->child("cell" + std::to_string(i))->child("item")->getComponent<plat::Image>();
            const bool held = i < static_cast<int>(items.size());
            image->setEnabled(held);
            if (held) image->sprite = plat::Sprite{"Images/" + items[static_cast<size_t>(i)], 100, 100, true};
        }
    }
};

TEST_F(Carrying, AnItemKeepsItsNumberWhileItMovesAlongTheCells) {
    console.afterFrame();
    // The fixed numbers stay free for their things, also for one not in sight yet.
    EXPECT_THAT(take(), HasSubstr("tap:\n  1  メニュー\n  3  扉\n  4  🔥 ライター\n  5-6  空き\n"));
    // A new item takes the first cell and pushes the lighter along: the lighter keeps 4.
    hold({"scissors", "lighter"});
    EXPECT_EQ(settle(), "changed:\n  off  6  空き\n  new  7  ✂️ はさみ\n");
    console.command("4");
    EXPECT_THAT(take(), HasSubstr("tap 4: 🔥 ライター"));
    settle();
    // Used up, the lighter goes; back in the box it has its number again.
    hold({"scissors"});
    EXPECT_EQ(settle(), "changed:\n  off  4  🔥 ライター\n  back  6  空き\n");
    hold({"lighter", "scissors"});
    EXPECT_EQ(settle(), "changed:\n  back  4  🔥 ライター\n  off  6  空き\n");
    // A thing of fixed number has it when it comes.
    node("close")->setActive(true);
    EXPECT_EQ(settle(), "changed:\n  new  2  閉じる\n");
    // Another view's close button shares it; two in sight at once cannot.
    node("sheet")->setActive(true);
    EXPECT_THAT(settle(), HasSubstr("あそびかた\ntap:\n  2  閉じる\n"));
    node("sheet")->setActive(false);
    settle();
    node("side_close")->setActive(true);
    EXPECT_EQ(settle(), "changed:\n  new  8  閉じる\n");
    // Also where the new one comes first in a view listed whole.
    node("side_close")->setActive(false);
    settle();
    node("pane")->setActive(true);
    EXPECT_THAT(settle(), HasSubstr("tap:\n  1  メニュー\n  2  閉じる\n  9  閉じる\n"));
}

TEST_F(ConsoleTest, AnotherStageInThePlaceOfOneIsNumberedAnew) {
    const char* shell = R"(scene shell
node Canvas
  Canvas sorting=1
  node cell
    rect 0 -500 100 60
    Look caption=空き
    Image
    Button
)";
    load(shell);
    load("scene first\nnode Canvas\n  Canvas\n  node a\n    rect -100 300 100 100\n    Image\n    Button\n"
         "  node b\n    rect 100 300 100 100\n    Image\n    Button\n");
    console.afterFrame();
    ASSERT_THAT(take(), HasSubstr("tap:\n  1  a\n  2  b\n  3  空き\n"));
    ASSERT_TRUE(engine.scenes().requestUnload("first"));
    load("scene second\nnode Canvas\n  Canvas\n  node c\n    rect 0 300 100 100\n    Image\n    Button\n");
    EXPECT_THAT(settle(), HasSubstr("tap:\n  1  c\n  2  空き\n"));
}

TEST_F(ConsoleTest, ZonesOfOneThingAreOneEntryAndATapReachesWhicheverIsOn) {
    load(R"(scene lock
node Canvas
  Canvas
  node one
    rect -100 100 100 100
    Image
    Button
    Counter
    node one_label
      Text text=1
  node one_2
    rect -100 0 100 60
    Image
    Button
    Counter
    node one_2_label
      Text text=1
  node one_3
    rect -100 -100 100 60
    Image
    Button
    node one_3_label
      Text text=1
  node two
    rect 100 100 100 100
    Image
    Button
    node two_label
      Text text=2
  node two_2
    rect 100 0 100 60
    Image
    Button
    node two_2_label
      Text text=にの下
  node dial_1
    rect -100 -300 100 100
    Image
    Button
    node dial_1_label
      Text text=▲
  node dial_2
    rect 100 -300 100 100
    Image
    Button
    node dial_2_label
      Text text=▲
)");
    console.afterFrame();
    // Named after another of the same look: one entry. Named after it but reading otherwise,
    // or alike but not named after each other (two dials): entries of their own.
    EXPECT_THAT(take(), HasSubstr("tap:\n  1  1\n  2  2\n  3  にの下\n  4-5  ▲\n"));
    // The first zone off for a moment (a press flashing): the entry stays, on the others.
    node("one")->setActive(false);
    EXPECT_EQ(settle(), "");
    EXPECT_THAT(tap(1), Not(HasSubstr("off")));
    EXPECT_EQ(node("one")->getComponent<Counter>()->clicks, 0);
    EXPECT_EQ(node("one_2")->getComponent<Counter>()->clicks, 1);
    // All its zones off: the entry is off, and comes back with its number.
    for (const char* zone : {"one_2", "one_3"}) node(zone)->setActive(false);
    EXPECT_EQ(settle(), "changed:\n  off  1  1\n");
    node("one")->setActive(true);
    EXPECT_EQ(settle(), "changed:\n  back  1  1\n");
    EXPECT_THAT(tap(1), Not(HasSubstr("changed")));
    EXPECT_EQ(node("one")->getComponent<Counter>()->clicks, 1);
}

// A button's further press zones draw nothing and say nothing: they are the button.
TEST_F(ConsoleTest, AZoneThatSaysNothingNamedAfterAButtonIsThatButton) {
    load(R"(scene lock
node Canvas
  Canvas
  node press_2
    rect -30 100 40 100
    Image color=#00000000
    Button
    Counter
  node press
    rect 0 100 100 100
    Image
    Button
    node press_label
      Text text=1
  node quiet
    rect 0 -100 100 100
    Image color=#00000000
    Button
)");
    console.afterFrame();
    EXPECT_THAT(take(), HasSubstr("tap:\n  1  1\n  2  quiet\n"));
    node("press")->setActive(false);
    EXPECT_EQ(settle(), "");
    EXPECT_THAT(tap(1), Not(HasSubstr("off")));
    EXPECT_EQ(node("press_2")->getComponent<Counter>()->clicks, 1);
}

TEST_F(ConsoleTest, APictureThatComesOrGoesIsToldByItsCaption) {
    load(R"(scene hall
look Images/guard caption=見張り
look Images/fallen caption=倒れたゾンビ
node Canvas
  Canvas
  node hall
    rect stretch
    Image color=#202020ff raycast=true
    node guard
      rect 0 200 200 200
      Image picture=Images/guard
    node fallen inactive
      rect 0 200 200 200
      Image picture=Images/fallen
    node shoot
      rect 0 -200 200 100
      Look caption=撃つ
      Image
      Button
      Toggle shows=fallen,closeup hides=guard
  node closeup inactive
    rect 0 300 300 300
    Image color=#101010ff raycast=true
    node pot
      rect 0 0 100 100
      Image picture=Images/pot
      Look caption=つぼ
    node back
      rect 0 -100 100 40
      Look caption=もどる
      Image
      Button
      Toggle hides=closeup
)");
    console.afterFrame();
    EXPECT_THAT(take(), HasSubstr("pictures:\n  見張り\ntap:\n  1  撃つ\n"));
    // The guard falls; a close-up comes over where it stood and hides the fallen zombie.
    const std::string shot = tap(1);
    EXPECT_THAT(shot, HasSubstr("  shows: つぼ\n"));
    EXPECT_THAT(shot, HasSubstr("  gone: 見張り\n"));
    EXPECT_THAT(shot, Not(HasSubstr("倒れたゾンビ")));
    // It goes: the fallen zombie is in sight.
    EXPECT_THAT(tap(2), HasSubstr("changed:\n  shows: 倒れたゾンビ\n  gone: つぼ\n"));
}

// A picture that came over another while its view was out of sight: the one under it is told as
// gone when the view is back, whether it comes back listed whole or as a change.
TEST_F(ConsoleTest, APictureCoveredWhileItsViewWasOutOfSightIsToldAsGone) {
    load(R"(scene yard
look Images/nowatch caption=扉の前に見張りはいない
look Images/watch caption=見張りが扉を見ている
node Canvas
  Canvas
  node yard
    rect stretch
    Image color=#202020ff raycast=true
    node nowatch
      rect 0 200 200 200
      Image picture=Images/nowatch
    node watch inactive
      rect 0 200 200 200
      Image picture=Images/watch
    node can
      rect -200 -200 100 100
      Look caption=ゴミ箱
      Image
      Button
      Toggle shows=closeup
    node door
      rect 200 -200 100 100
      Look caption=扉
      Image
      Button
  node closeup inactive
    rect stretch
    Image color=#101010ff raycast=true
    node smoke
      rect 0 0 100 100
      Look caption=煙玉を入れる
      Image
      Button
      Toggle shows=watch
    node close
      rect 0 -400 100 100
      Look caption=閉じる
      Image
      Button
      Toggle hides=closeup
  node menu
    rect -250 500 100 60
    Look caption=メニュー
    Image
    Button
)");
    console.afterFrame();
    ASSERT_THAT(take(), HasSubstr("pictures:\n  扉の前に見張りはいない\n"));
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "listed whole" : "as a change");
        node("watch")->setActive(false);
        // The yard with one entry of its own, the close-up with one left: coming back is a change.
        node("door")->setActive(whole);
        settle();
        tap(2);  // the can
        tap(4);  // the smoke, under which the guard comes to the door
        node("smoke")->setActive(whole);
        settle();
        const std::string back = tap(5);
        if (whole) {
            EXPECT_THAT(back, HasSubstr("pictures:\n  見張りが扉を見ている\ngone:\n  扉の前に見張りはいない\n"));
        } else {
            EXPECT_THAT(back, HasSubstr("  shows: 見張りが扉を見ている\n  gone: 扉の前に見張りはいない\n"));
        }
    }
}

// A retry builds the stage anew: what a view showed before it says nothing of what went from it.
TEST_F(ConsoleTest, AViewOfAStageLoadedAgainTellsNoPictureOfBeforeAsGone) {
    const std::string stage = R"(scene stairs
look Images/caught caption=ゾンビにつかまった！
look Images/zombie caption=ゾンビがふさぐ
node Canvas
  Canvas
  node hall
    rect stretch
    Image color=#202020ff raycast=true
    node go
      rect 0 -200 100 100
      Look caption=階段前へ
      Image
      Button
  node stairs inactive
    rect stretch
    Image color=#101010ff raycast=true
    node zombie
      rect 0 200 200 200
      Image picture=Images/zombie
    node caught
      rect 0 200 200 200
      Image picture=Images/caught
    node back
      rect 0 -200 100 100
      Look caption=戻る
      Image
      Button
)";
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "loaded again" : "the same load");
        load(stage, false);
        settle();
        node("stairs")->setActive(true);  // caught on the stairs
        node("zombie")->setActive(false);
        ASSERT_THAT(settle(), HasSubstr("ゾンビにつかまった！"));
        if (again) load(stage, false);  // the retry
        node("stairs")->setActive(false);
        settle();
        node("caught")->setActive(false);
        node("zombie")->setActive(true);
        node("stairs")->setActive(true);
        const std::string back = settle();
        EXPECT_THAT(back, HasSubstr("ゾンビがふさぐ"));
        if (again) EXPECT_THAT(back, Not(HasSubstr("gone")));
        else EXPECT_THAT(back, HasSubstr("ゾンビにつかまった！"));
    }
}

TEST_F(ConsoleTest, PicturesShownShorterThanTheSettlingTimeAreToldAsARun) {
    load(R"(scene tower
look Images/a caption=塔が揺れる
look Images/b caption=てっぺんの物が落ちる
look Images/c caption=見張りが気を取られている
look Images/d caption=塔
node Canvas
  Canvas
  node square
    rect stretch
    Image color=#202020ff raycast=true
    node calm
      rect 0 200 200 200
      Image picture=Images/d
    node a inactive
      rect 0 200 200 200
      Image picture=Images/a
    node b inactive
      rect 0 200 200 200
      Image picture=Images/b
    node c inactive
      rect 0 200 200 200
      Image picture=Images/c
    node go
      rect 0 -200 100 100
      Look caption=投げる
      Image
      Button
)");
    console.afterFrame();
    take();
    // Each step a few frames, shorter than the settling time, the last one held.
    const auto steps = {"a", "b", "c"};
    node("calm")->setActive(false);
    for (const char* step : steps) {
        for (const char* other : steps) node(other)->setActive(std::string(other) == step);
        for (int f = 0; f < 3; ++f) {
            engine.step();
            console.afterFrame();
        }
    }
    EXPECT_EQ(take() + settle(), "changed:\n  shows: 塔が揺れる → てっぺんの物が落ちる → 見張りが気を取られている\n"
                                 "  gone: 塔\n");
    // A blink that ends as it began is told too, up to what shows again.
    node("c")->setActive(false);
    node("a")->setActive(true);
    for (int f = 0; f < 3; ++f) {
        engine.step();
        console.afterFrame();
    }
    node("a")->setActive(false);
    node("c")->setActive(true);
    EXPECT_EQ(take() + settle(), "changed:\n  shows: 塔が揺れる → 見張りが気を取られている\n");
}

TEST_F(ConsoleTest, AdsAreToldByNetworkAndSlotAndScenesNamedOnlyWhenVerbose) {
    load(kHouse);
    auto& network = plat::ads::Network::current();
    network.addOverlay({0, "nend", "banner320x50", "フッター", "nend banner320x50 フッター", 160, 1036, 320, 50, false});
    const int video = network.addOverlay(plat::ads::Overlay::covering("nend", "movie", "104", "nend movie spot 104"));
    console.afterFrame();
    const std::string plain = take();
    EXPECT_THAT(plain, HasSubstr("== screen ==\ntap:\n  1  広告\n"));
    for (const char* internal : {"nend", "movie", "104", "フッター", "ads", "house"})
        EXPECT_THAT(plain, Not(HasSubstr(internal))) << internal;

    console.setVerbose(true);
    console.command("");
    const std::string verbose = take();
    EXPECT_THAT(verbose, HasSubstr("== house ==\nads:\n  banner: nend banner320x50 フッター\n"
                                   "  full screen: nend movie spot 104\n"));
    // The video over, the room is there again, headed by its scene; 1 stays the ad's.
    network.removeOverlay(video);
    EXPECT_THAT(settle(), HasSubstr("== house ==\nads:\n  banner: nend banner320x50 フッター\ntap:\n  2  メニュー\n"));
}

TEST_F(ConsoleTest, ANewSceneUnderAFadingCoverIsToldOnceItCanBeTapped) {
    console.afterFrame();
    take();
    load(R"(scene title
node Canvas
  Canvas
  node name
    rect 0 300 400 80
    Text text=ポルメア
  node start
    rect 0 0 200 80
    Look caption=はじめる
    Image
    Button
  node fade
    rect stretch
    Image color=#00000040 raycast=true
)");
    // The cover lets the name through but takes every tap for longer than a scene's settling.
    std::string said = settle(static_cast<int>(1.2 * 24));
    node("fade")->setActive(false);
    said += settle(48);
    EXPECT_EQ(said, "== screen ==\ntexts:\n  ポルメア\ntap:\n  1  はじめる\n" + std::string(
                        "type a number to tap it, Enter to list everything, w to wait a second, n to show names, q to quit\n"));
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

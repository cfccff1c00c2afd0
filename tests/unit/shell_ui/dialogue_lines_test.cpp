/*
 * Plays short scripts through the dialogue box and checks its buttons, the touch cover, the sounds
 * and the gradual reveal of the text. Each test puts a script into 実行中脚本 and calls セリフ表示, which
 * takes the next line from the script's cursor. The cursor decides the button: next while lines
 * remain, close on the last. Text appears as frames run, so a test must advance the engine before
 * it reads the label.
 */
#include "shell/dialogue_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/scene_object.h"
#include "platform/core/audio.h"
#include "scene_fixture.h"

namespace {

using com::quorbel::adv::SceneObject;
using Script = kyakuhonManager::脚本内容;

const char* kDialogueScene = R"(scene Test/serifu
node Canvas
  Canvas
  node 閉じるボタン
    rect 250 450 80 80
    SceneObject
    Image
    Button
  node タッチ不可カバー
    rect stretch
    SceneObject
    Image raycast=true
  node セリフ
    rect 0 -300 600 300
    SceneObject
    Image
    node セリフテキスト
      rect 0 40 560 160
      TextArea
      Text
    node セリフ送りボタン
      rect 200 -100 100 60
      SceneObject
      Image
      Button
    node セリフ閉じるボタン
      rect -200 -100 100 60
      SceneObject
      Image
      Button
)";

// Stands for the owner of the dialogue; its lifetime is what the last test varies.
struct Shell : plat::Object {};

class DialogueTest : public SceneFixture {
protected:
    void SetUp() override {
        engine.setService<plat::Audio>(audio);
        load(kDialogueScene, "Test/serifu");
        // The box parts start switched off while the shell's 閉じるボタン stays on, so a test can see
        // the dialogue switch them over.
        for (const char* name : {"セリフ", "セリフ送りボタン", "セリフ閉じるボタン", "タッチ不可カバー"})
            SceneObject::Find(name)->setアクティブ(false);
        lines.setup_serifu();
    }
    std::shared_ptr<Script> script(std::vector<std::string> texts) {
        // The arguments are the script's key and its start row; no scenario document is read here.
        auto s = std::make_shared<Script>("st0op", 0);
        for (auto& t : texts) s->setセリフ(t);
        return s;
    }
    static bool on(const char* name) { return SceneObject::FindOrNull(name)->getアクティブ(); }
    static bool shown(const char* name) { return SceneObject::FindOrNull(name)->get表示可(); }
    // Gives the part of the line revealed so far, not the whole line.
    std::string label() { return TextArea::Find("セリフテキスト")->shownText(); }
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (auto& e : audio->events) out.push_back(e.item);
        return out;
    }

    std::shared_ptr<plat::RecordingAudio> audio = std::make_shared<plat::RecordingAudio>();
    // Declared before lines, which takes a reference to it: members are built in this order and
    // destroyed in reverse, so the shell outlives the dialogue.
    Shell shell;
    DialogueLines lines{shell};
};

TEST_F(DialogueTest, NextButtonAndCoverWhileLinesFollowCloseButtonOnTheLast) {
    lines.実行中脚本 = script({"一", "二"});
    lines.セリフ表示();
    EXPECT_TRUE(lines.セリフ表示中);
    EXPECT_TRUE(shown("セリフ"));
    EXPECT_TRUE(on("セリフ送りボタン"));
    EXPECT_TRUE(on("タッチ不可カバー"));
    EXPECT_FALSE(on("セリフ閉じるボタン"));
    EXPECT_FALSE(on("閉じるボタン"));
    EXPECT_TRUE(plat::Log::contains("sss"));

    engine.runFrames(3);
    EXPECT_EQ(label(), "一");
    EXPECT_TRUE(tap("セリフ送りボタン").clicked);
    EXPECT_EQ(played(), std::vector<std::string>{"ok"});
    EXPECT_FALSE(on("セリフ送りボタン"));
    EXPECT_FALSE(on("タッチ不可カバー"));
    EXPECT_TRUE(on("セリフ閉じるボタン"));
    engine.runFrames(3);
    EXPECT_EQ(label(), "二");

    // Shown again, the script starts over.
    lines.セリフ表示();
    engine.runFrames(3);
    EXPECT_EQ(label(), "一");
}

TEST_F(DialogueTest, RevealsOneCharacterAFrame) {
    lines.実行中脚本 = script({"あいう"});
    lines.セリフ表示();
    // The first entry is taken before any frame has run and is therefore empty. Three characters
    // need three steps; the fourth shows that the finished text stays as it is.
    std::vector<std::string> frames{label()};
    for (int i = 0; i < 4; ++i) {
        engine.step();
        frames.push_back(label());
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"", "あ", "あい", "あいう", "あいう"}));
}

TEST_F(DialogueTest, ANewLineStopsTheRevealOfTheLineBefore) {
    // The first line has 14 characters and only two are out when the second line starts. Twenty
    // more frames would be enough for a reveal still running to write the other twelve over the
    // new text.
    lines.実行中脚本 = script({"とても長い一行目のセリフです", "短い"});
    lines.セリフ表示();
    engine.runFrames(2);
    lines.セリフ表示();
    engine.runFrames(20);
    EXPECT_EQ(label(), "短い");
}

TEST_F(DialogueTest, CloseHidesTheBoxAndBringsBackTheShellsCloseButton) {
    lines.実行中脚本 = script({"一"});
    lines.セリフ表示();
    EXPECT_TRUE(tap("セリフ閉じるボタン").clicked);
    EXPECT_EQ(played(), std::vector<std::string>{"cancel"});
    EXPECT_FALSE(lines.セリフ表示中);
    EXPECT_FALSE(shown("セリフ"));
    EXPECT_FALSE(on("セリフ閉じるボタン"));
    EXPECT_TRUE(on("閉じるボタン"));

    // Nothing shown: closing changes nothing.
    SceneObject::Find("閉じるボタン")->setアクティブ(false);
    lines.セリフ閉じる();
    EXPECT_FALSE(on("閉じるボタン"));
}

TEST_F(DialogueTest, AnUnknownScriptOpensNoBox) {
    // The scene holds no kyakuhonManager, so the lookup has no script to return.
    lines.セリフセット("st9op");
    EXPECT_FALSE(lines.セリフ表示中);
    EXPECT_FALSE(shown("セリフ"));
    EXPECT_GE(errorsContaining("イベント名=st9op"), 1u);
}

TEST_F(DialogueTest, AScriptWithoutLinesCanStillBeClosed) {
    // With no lines the cursor stays at -1, which selects the close button, so the player is not
    // left under the cover.
    lines.実行中脚本 = script({});
    lines.セリフ表示();
    EXPECT_TRUE(on("セリフ閉じるボタン"));
    EXPECT_FALSE(on("タッチ不可カバー"));
    EXPECT_EQ(label(), "");
}

TEST_F(DialogueTest, ButtonsDoNothingOnceTheShellIsGone) {
    auto gone = std::make_unique<Shell>();
    auto orphan = std::make_unique<DialogueLines>(*gone);
    orphan->setup_serifu();
    orphan->実行中脚本 = script({"一"});
    // The shell goes first and the dialogue after it, while the handlers stay on the scene's
    // buttons.
    gone.reset();
    orphan.reset();
    // SetUp switched this button off; it must be on for the tap to reach the handler at all.
    SceneObject::Find("セリフ送りボタン")->setアクティブ(true);
    EXPECT_TRUE(tap("セリフ送りボタン").clicked);
    EXPECT_TRUE(played().empty());
}

}  // namespace

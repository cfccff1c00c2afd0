/*
 * Shows a script's lines in the dialogue box, character by character. セリフセット picks the script;
 * セリフ表示 opens the box, starts a reveal and sets the buttons, and the next button repeats it.
 * setup_serifu must run first, as it finds the label the reveal writes to.
 */
#include "shell/dialogue_lines.h"

#include <vector>

#include "env/game_env.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::SceneObject;

namespace {

// Byte offsets of the ends of the first 0, 1, 2, ... characters; a character is never split.
std::vector<size_t> characterEnds(const std::string& s) {
    // A byte of the form 10xxxxxx continues a UTF-8 character, so ends fall only before other
    // bytes or at the end of the text: "aあ" (1 + 3 bytes) gives 0, 1, 4.
    std::vector<size_t> ends{0};
    for (size_t i = 1; i <= s.size(); ++i)
        if (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ends.push_back(i);
    return ends;
}

}  // namespace

void DialogueLines::setup_serifu() {
    // The handlers capture a bare this, so they test the owner, which holds this object, before
    // using it.
    plat::Weak<plat::Object> owner = owner_;
    SceneObject::Find("セリフ送りボタン")->onClick([this, owner](SceneObject* me) {
        if (owner) onTapセリフ送りボタン(me);
    });
    SceneObject::Find("セリフ閉じるボタン")->onClick([this, owner](SceneObject* me) {
        if (owner) onTapセリフ閉じるボタン(me);
    });
    セリフテキスト = TextArea::Find("セリフテキスト");
}

void DialogueLines::セリフセット(const std::string& key) {
    実行中脚本 = kyakuhonManager::get脚本情報(key);
    セリフ表示();
}

void DialogueLines::セリフ表示() {
    if (!実行中脚本) {
        plat::Log::error("セリフ表示: 実行中の脚本がありません");
        return;
    }
    セリフ表示中 = true;
    plat::Log::info("sss");
    SceneObject::Find("セリフ")->set表示可(true);
    if (plat::Engine* e = plat::Engine::current(); e && owner_) e->startRoutine(owner_.get(), セリフ表示順次文字表示());
    const bool last = 実行中脚本->セリフ場所 == -1;
    SceneObject::Find("セリフ閉じるボタン")->setアクティブ(last);
    SceneObject::Find("セリフ送りボタン")->setアクティブ(!last);
    SceneObject::Find("タッチ不可カバー")->setアクティブ(!last);
    SceneObject::Find("閉じるボタン")->setアクティブ(false);
}

void DialogueLines::onTapセリフ送りボタン(SceneObject*) {
    GameEnv::se再生("ok");
    セリフ表示();
}

void DialogueLines::onTapセリフ閉じるボタン(SceneObject*) {
    GameEnv::se再生("cancel");
    セリフ閉じる();
}

void DialogueLines::セリフ閉じる() {
    // Without this test, closing would switch 閉じるボタン on even when no line is shown.
    if (!セリフ表示中) return;
    セリフ表示中 = false;
    SceneObject::Find("セリフ閉じるボタン")->setアクティブ(false);
    SceneObject::Find("セリフ")->set表示可(false);
    SceneObject::Find("閉じるボタン")->setアクティブ(true);
}

plat::Routine DialogueLines::セリフ表示順次文字表示() {
    // Each reveal takes a new number; an older one sees the mismatch after its wait and ends
    // before writing again.
    const unsigned mine = ++reveal_;
    std::shared_ptr<Script> script = 実行中脚本;
    const std::string line = script ? script->getセリフ() : std::string();
    const std::vector<size_t> ends = characterEnds(line);
    // Writes 0 to n-1 of n characters, one step a frame; the full line follows after the loop,
    // also when it is empty.
    for (size_t i = 0; i + 1 < ends.size(); ++i) {
        write(line.substr(0, ends[i]));
        co_await plat::wait_frames(1);
        if (mine != reveal_) co_return;
    }
    write(line);
    co_await plat::wait_frames(1);
}

void DialogueLines::write(const std::string& text) {
    if (TextArea* label = セリフテキスト.get()) label->settext(text);
    else plat::Log::error("セリフテキストがありません");
}

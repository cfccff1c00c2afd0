#pragma once
#include <memory>
#include <string>

#include "framework/scene_object.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "shell/kyakuhon_manager.h"
#include "shell/text_area.h"

// The dialogue lines of the shell base: a script's lines shown one character a frame in the
// box "セリフ", with a next button while more lines follow and a close button on the last.
// The shell base holds one and hands it its own object, which runs the reveals and guards
// the button bindings.
class DialogueLines {
public:
    using Script = kyakuhonManager::脚本内容;
    using SceneObject = com::quorbel::adv::SceneObject;

    explicit DialogueLines(plat::Object& owner) : owner_(&owner) {}

    plat::Weak<TextArea> セリフテキスト;
    bool セリフ表示中 = false;
    std::shared_ptr<Script> 実行中脚本;

    // Binds the next and close buttons of the box and finds the label "セリフテキスト".
    void setup_serifu();
    void セリフセット(const std::string& key);
    // Shows the next line of the running script.
    void セリフ表示();
    void onTapセリフ送りボタン(SceneObject* me);
    void onTapセリフ閉じるボタン(SceneObject* me);
    // Closes the shown line; nothing when none is shown.
    void セリフ閉じる();
    // Reveals the next line; a newer reveal stops it, so a line never overwrites the next.
    plat::Routine セリフ表示順次文字表示();

private:
    void write(const std::string& text);
    plat::Weak<plat::Object> owner_;
    unsigned reveal_ = 0;
};

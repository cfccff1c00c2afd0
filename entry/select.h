#pragma once
#include <string>
#include <string_view>

#include "framework/scene_object.h"
#include "platform/core/node.h"

namespace entry {

using com::quorbel::adv::SceneObject;

// The stage-select screen, added over the current scene: one button per stage, the cleared
// stages marked, every cleared stage and the next one open, the others dimmed.
class StageSelect : public plat::Component {
public:
    // What the buttons of stage i look like for a highest cleared stage n.
    struct ButtonState {
        bool cleared;   // the cleared mark is on
        bool open;      // the button takes taps
        float alpha;
    };
    static ButtonState buttonState(int i, int n);

    void awake() override;

    void onTapst(SceneObject* me, std::string stnum);
    void onTap戻る(SceneObject* me);

protected:
    StageSelect(int buttons, std::string_view key) : buttons_(buttons), key_(key) {}

private:
    // The highest stage cleared, as the key holds it.
    int clearedUpTo() const;

    int buttons_;
    std::string_view key_;
};

// 15 buttons, unlocked by the game-state key "最終クリア".
class select : public StageSelect {
public:
    static constexpr int kButtons = 15;
    static constexpr std::string_view kKey = "最終クリア";
    select() : StageSelect(kButtons, kKey) {}
};

// 10 buttons, unlocked by the game-state key "クリアステージ", which nothing writes.
class select2 : public StageSelect {
public:
    static constexpr int kButtons = 10;
    static constexpr std::string_view kKey = "クリアステージ";
    select2() : StageSelect(kButtons, kKey) {}
};

}  // namespace entry

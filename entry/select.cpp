#include "entry/select.h"

#include <algorithm>

#include "env/game_env.h"
#include "framework/game_stat.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "shell/number_text.h"

namespace entry {

using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;

StageSelect::ButtonState StageSelect::buttonState(int i, int n) {
    return {n >= i, i <= n + 1, i > n + 1 ? 0.5f : 1.0f};
}

int StageSelect::clearedUpTo() const {
    // The key is read outside any stage's scope, and the scope of a stage under this screen is
    // given back: the stage goes on when the screen is closed, and what it saves then must stay
    // its own.
    const std::string stage = GameStat::getステージ範囲();
    GameStat::setステージ範囲("");
    const std::string value = GameStat::get値(key_, "0");
    GameStat::setステージ範囲(stage);
    // A value below zero would close even the first stage; nothing writes one, so read it as none.
    return std::max(0, parseIntOr(key_, value, 0));
}

// Drawn as the screen is created, before its first frame is shown: a button or mark that
// changed a frame later would flash, and the console would list it twice.
void StageSelect::awake() {
    plat::Weak<StageSelect> self(this);
    const int n = clearedUpTo();
    for (int i = 1; i <= buttons_; ++i) {
        const std::string number = std::to_string(i);
        const std::string button = "st" + number;
        const ButtonState s = buttonState(i, n);
        SceneObject::Find(button + "clear")->setアクティブ(s.cleared);
        SceneObject* b = SceneObject::Find(button);
        if (!b) continue;
        b->setタップ可(s.open);
        b->setアルファ(s.alpha);
        b->onClick(
            [self](SceneObject* me, std::string stnum) {
                if (StageSelect* s = self.get()) s->onTapst(me, std::move(stnum));
            },
            number);
    }
    SceneObject::Find("戻る")->onClick([self](SceneObject* me) {
        if (StageSelect* s = self.get()) s->onTap戻る(me);
    });
}

void StageSelect::onTapst(SceneObject*, std::string stnum) {
    const std::string scene = "st" + stnum;
    // A stage not in this build: the button answers nothing and the select screen stays.
    plat::Engine* e = plat::Engine::current();
    if (e && !e->scenes().knows(scene)) {
        plat::Log::error("select: there is no scene " + scene + " in this build; the select screen stays");
        return;
    }
    GameEnv::se再生("ok");
    GameEnv::シーン移動(scene);
}

void StageSelect::onTap戻る(SceneObject*) {
    GameEnv::シーン削除("select");
    GameEnv::se再生("cancel");
}

}  // namespace entry

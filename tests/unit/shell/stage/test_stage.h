#pragma once
#include <string>

#include "framework/scene_object.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "shell/gamebase.h"

// A stage script reduced to what exercises the shell: a room with a box close-up holding a
// nested close-up, a key to pick up and use on a door, a trap that ends the game, and hints.
// The door clears the stage through the joint screen or the all-clear screen.
class teststage : public plat::Component {
public:
    using SceneObject = com::quorbel::adv::SceneObject;

    plat::Weak<gamebase> 基礎;
    std::string help_str;

    // Scene data: stage = the number written under "ステージ"; clear = joint or allclear.
    void configure(plat::Fields& f) override;
    void awake() override;

    void setup();
    void 画面描画();

    void onTapHELPTESTボタン(SceneObject* me);
    void onTap透明_box(SceneObject* me);
    void onTap透明_box_inner(SceneObject* me);
    void onTap透明_key(SceneObject* me);
    plat::Routine onTap透明_door(SceneObject* me);
    void onTap透明_trap(SceneObject* me);

private:
    void hintUpdate(const std::string& id);
    // The door's step key; the key item is shared by the test stages, each door is its own.
    std::string doorKey() const;
    std::string stage_ = "90";
    bool allClear_ = false;
};

// Registers the test stage for the test scenes; only test programs call it.
void registerShellTestStage();

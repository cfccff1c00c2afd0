#pragma once
#include <string>
#include <vector>

#include "framework/scene_object.h"
#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "stages/riddle/riddle_data.h"

class gamebase;

// The script of a riddle stage: one screen with a dial lock, a confirm button, the question
// close-up and, once answered, the choice of looking at the explanation before the clear zone.
// Everything the riddle knows lives in its scene objects' flags; nothing is saved but the
// stage number. Each stage class gives its row of the riddle table.
class RiddleStage : public plat::Component {
public:
    using SceneObject = com::quorbel::adv::SceneObject;

    explicit RiddleStage(const riddle::RiddleStageData& row) : row_(row) {}

    plat::Weak<gamebase> 基礎;
    std::vector<std::string> gameview順序1{"bg01"};

    // Adds the shell base, which calls setup once the shell is ready.
    void awake() override;
    void setup();
    void 画面描画();

    void onTap透明_q_1(SceneObject*) { turnDial(1); }
    void onTap透明_q_2(SceneObject*) { turnDial(2); }
    void onTap透明_q_3(SceneObject*) { turnDial(3); }
    void onTap透明_q_4(SceneObject*) { turnDial(4); }
    plat::Routine onTap透明_ok(SceneObject* me);
    void onTap透明_問題up(SceneObject* me);
    void onTap透明_見る(SceneObject* me);
    plat::Routine onTap透明_見ない(SceneObject* me);
    plat::Routine onTap透明_閉じる3(SceneObject* me);
    void onTap透明_オールクリア(SceneObject* me);

    const riddle::RiddleStageData& row() const { return row_; }
    std::string toString() const override;

private:
    using Plain = void (RiddleStage::*)(SceneObject*);
    using Steps = plat::Routine (RiddleStage::*)(SceneObject*);
    void bind(const std::string& zone, Plain handler);
    void bind(const std::string& zone, Steps handler);
    // The shell base, or null with an error line naming what was asked of it.
    gamebase* base(const char* operation) const;
    void turnDial(int dial);
    // 'Don't look' and 'close answer' share these steps. They run on for their wait without
    // the script, so a zone outliving it touches nothing dead.
    static plat::Routine goOnToClearZone(plat::Weak<gamebase> base);

    const riddle::RiddleStageData& row_;
};

namespace riddle {

// Turns the dial one face on from its first shown face in scan order; false when it shows none.
bool turnDial(const RiddleStageData& row, int dial);
// Whether every answer face is shown; a face that cannot be found counts as not shown.
bool answerShown(const RiddleStageData& row);

// Registers the classes st6 to st15 for scene data by their names. Safe to call more than once.
void registerStageComponents();

}  // namespace riddle

// clang-format off
class st6  final : public RiddleStage { public: st6();  };
class st7  final : public RiddleStage { public: st7();  };
class st8  final : public RiddleStage { public: st8();  };
class st9  final : public RiddleStage { public: st9();  };
class st10 final : public RiddleStage { public: st10(); };
class st11 final : public RiddleStage { public: st11(); };
class st12 final : public RiddleStage { public: st12(); };
class st13 final : public RiddleStage { public: st13(); };
class st14 final : public RiddleStage { public: st14(); };
class st15 final : public RiddleStage { public: st15(); };
// clang-format on

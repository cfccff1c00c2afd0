#pragma once
#include "stages/escape/stage.h"

// The script of stage 4, the cooking room: rooms behind doors opened by four dial locks, the
// valve lock on the pipe, the car taken at a yes/no prompt and driven through the gate, and the
// ending pages that lead into stage 5. Its contents are the tables of tables.h; the valve is its
// own.
class st4 : public escape::EscapeStage {
public:
    st4();

    int safe入力テキスト0 = 0;
    PressRecord safe配列{};
    int 選択中のST00入力1 = 1;

    // The valve lock: the opener starts it at its lowest position; each turn is counted.
    void onTap透明_lock_10(SceneObject* me);
    void onTap透明_lock_10_1(SceneObject* me);
    void onTap透明_lock_10_2(SceneObject* me);
    plat::Routine safe_入力成功();

    // The valve's position 1 to 5, 0 when no position picture is shown.
    int valvePosition() const;

private:
    void turn(int direction);
    void valveAt(int position);
    plat::Routine valveBack();
};

// Makes "st4" known to scene data.
void registerStage4Components();

#pragma once
#include <string>
#include <vector>

#include "stages/escape/stage.h"

// The script of stage 3, the art room: seven areas guarded by ninjas, a dog and a horse, two
// dial locks, lock k of the right chest and the arrow lock e that leads out. Its contents are
// the tables of tables.h; the arrow lock is its own.
class st3 : public escape::EscapeStage {
public:
    st3();

    int lock_e_入力テキスト0 = 0;
    PressRecord lock_e_配列{};
    int lock_k_入力テキスト0 = 0;
    PressRecord lock_k_配列{};

    // The gate of area ex06 into "ex42": the count of lock e starts again.
    void onTap透明_ex06_門_2(SceneObject* me);
    plat::Routine onTap透明_lock_e_1(SceneObject* me);
    plat::Routine onTap透明_lock_e_2(SceneObject* me);
    plat::Routine lock_e_入力成功();

private:
    plat::Routine pressE(int button);
};

// Makes "st3" known to scene data.
void registerStage3Components();

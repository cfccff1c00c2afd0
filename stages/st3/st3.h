#pragma once
#include "stages/escape/stage.h"

// The script of stage 3, the art room: seven areas guarded by ninjas, a dog and a horse, two
// dial locks, lock k of the right chest and the arrow lock e that leads out. Its contents are
// the tables of tables.h; its own fields are the press counters and records of locks k and e.
class st3 : public escape::EscapeStage {
public:
    st3();

    int lock_e_入力テキスト0 = 0;
    PressRecord lock_e_配列{};
    int lock_k_入力テキスト0 = 0;
    PressRecord lock_k_配列{};
};

// Makes "st3" known to scene data.
void registerStage3Components();

#pragma once

#include "stages/escape/stage.h"

// The script of stage 5, the last escape stage: guard markers that decide its guarded spots,
// dial locks l and o, the toggle lock c, the arrow lock e of "ex42" and the all-clear ending.
// Everything it does is in the tables of tables.h; its own fields are the arrow lock's.
class st5 : public escape::EscapeStage {
public:
    st5();

    int lock_e_入力テキスト0 = 0;
    PressRecord lock_e_配列{};
};

// Makes "st5" known to scene data.
void registerStage5Components();

#pragma once
#include "stages/escape/stage.h"
#include "stages/escape/tables.h"

// The script of stage 1, the PC-room escape: nine areas, four of them watched by armed guards,
// six locks, branching uses that end in a game over when the player is not ready for them, and
// the ending in area 9. Its contents are the tables of tables.h; the frame plays them.
class st1 : public escape::EscapeStage {
public:
    st1();

    int lock_16_入力テキスト0 = 0;
    PressRecord lock_16_配列{};
    int lock_17_入力テキスト0 = 0;
    PressRecord lock_17_配列{};
    int lock_18_入力テキスト0 = 0;
    PressRecord lock_18_配列{};
    int lock_20_入力テキスト0 = 0;
    PressRecord lock_20_配列{};

    static const escape::StageTables& tables();
};

// Makes "st1" known to scene data.
void registerStage1Components();

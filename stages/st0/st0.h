#pragma once
#include "stages/escape/stage.h"

// The script of stage 0, the first escape stage: an opening, five rooms, thirty items, twenty
// locks and an ending. Its contents are the tables of tables.h, which the escape-stage frame
// plays; its fields are the page counters of its opening and ending and its locks' presses.
class st0 : public escape::EscapeStage {
public:
    st0() : EscapeStage(stageTables()) {}

    int 選択中のST00入力1 = 1;
    int 選択中のST0入力1 = 1;
    int lock_10_入力テキスト0 = 0;
    PressRecord lock_10_配列{};
    int lock_13_入力テキスト0 = 0;
    PressRecord lock_13_配列{};
    int lock_17_入力テキスト0 = 0;
    PressRecord lock_17_配列{};
    int lock_18_入力テキスト0 = 0;
    PressRecord lock_18_配列{};

    static const escape::StageTables& stageTables();
};

// Makes "st0" known to scene data.
void registerStage0Components();

#pragma once
#include "stages/escape/stage.h"
#include "stages/escape/tables.h"

// The script of stage 2, the science room: eleven places along a corridor, five zombies, three
// spots they guard, four dial locks and two sequence locks. Its contents are the tables of
// stage2Tables(); the frame in stages/escape does the rest.
class st2 : public escape::EscapeStage {
public:
    st2();

    int lock_21_入力テキスト0 = 0;
    PressRecord lock_21_配列{};
    int lock_23_入力テキスト0 = 0;
    PressRecord lock_23_配列{};
};

namespace st2tables {

const escape::StageTables& tables();

// The parts of the tables, each in the order of the game.
std::span<const escape::ReplayRule> replayRules();
std::span<const escape::RestartRow> restarts();
std::span<const escape::Move> moves();
std::span<const escape::CloseUp> closeUps();
std::span<const escape::PickUp> pickUps();
std::span<const escape::ItemUse> itemUses();
std::span<const escape::StepRow> encounters();  // zombies, guarded spots, openings and the clear
std::span<const escape::Combination> combinations();
std::span<const escape::DialLock> dialLocks();
std::span<const escape::SequenceLock> sequenceLocks();

}  // namespace st2tables

// Makes "st2" known to scene data.
void registerStage2Components();

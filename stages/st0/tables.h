#pragma once
#include <span>

#include "stages/escape/tables.h"

// The contents of stage 0, as data: its moves, close-ups, pick-ups, item uses, step rows,
// combinations, locks, replay rules and hint rules. The escape-stage frame reads them.
namespace st0tables {

std::span<const escape::Move> moves();
std::span<const escape::CloseUp> closeUps();
std::span<const escape::PickUp> pickUps();
std::span<const escape::ItemUse> itemUses();
std::span<const escape::StepRow> stepRows();
std::span<const escape::Combination> combinations();
std::span<const escape::DialLock> dialLocks();
std::span<const escape::SequenceLock> sequenceLocks();
// In the order of the course of the game; the item box is rebuilt in this order too.
std::span<const escape::ReplayRule> replayRules();
// Tested in this order; the last rule that holds decides.
std::span<const escape::HintRule> hintRules();

}  // namespace st0tables

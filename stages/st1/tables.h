#pragma once
#include <span>
#include <string>
#include <vector>

#include "stages/escape/tables.h"

// The contents of stage 1, as data in the frame's row types.
namespace st1tables {

std::span<const escape::ReplayRule> replayRules();
std::span<const escape::RestartRow> restarts();
std::span<const escape::Move> moves();
std::span<const escape::CloseUp> closeUps();
std::span<const escape::PickUp> pickUps();
std::span<const escape::ItemUse> itemUses();
std::span<const escape::DialLock> dialLocks();
std::span<const escape::SequenceLock> sequenceLocks();
std::span<const char* const> gameOverZones();
std::span<const char* const> mainViews();
// Events, pick-ups and uses that are one text of steps, the guard traps and the branching uses.
std::span<const escape::StepRow> stepRows();
std::span<const escape::StepRow> oneTextRows();

// A guarded spot: safe while its area's guard marker is shown, fatal otherwise. A trap without
// a marker (the guard himself) is fatal every time.
struct GuardTrap {
    const char* zone;
    const char* area;  // "ex01"
    const char* marker;  // "" for a guard
    const char* spot;    // the spot's close-up; "" for a guard
    const char* error;   // the spot's error picture
    const char* guard;   // the guard's close-up
    const char* frames[3];
    const char* gameOver;
    bool lateShot = false;  // the shot sounds one frame wait after the third frame
};
std::span<const GuardTrap> guardTraps();

// What a game over in each area writes to the restart keys, in ascending order.
std::span<const escape::RestartArea> restartAreas();
// The game-over step of an area: its game-over zone on, then its restart keys.
std::string gameOverStep(const char* area, const char* zone);
// The steps of one trap row.
std::string trapSteps(const GuardTrap& t);

// A branching use: the first branch whose condition holds runs; none holding runs nothing.
struct Branch {
    const char* when;
    std::string steps;
};
std::string firstBranch(const std::vector<Branch>& branches);

}  // namespace st1tables

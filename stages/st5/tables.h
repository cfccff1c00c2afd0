#pragma once
#include <span>
#include <string>

#include "stages/escape/tables.h"

// The contents of stage 5 as data: moves, close-ups, lids, pick-ups, item uses, the guard traps,
// the four locks, the replay rules and the restart views. Step texts are in the escape frame's
// notation.
namespace st5tables {

// A guarded spot: its marker decides, at the tap, whether the spot opens or its trap runs.
struct Guard {
    const char* zone;
    const char* marker;
    bool safeWhenShown;     // the spot is safe while the marker is shown (else while it is hidden)
    bool spotFirst;         // the fatal close-up opens in both outcomes, before the marker decides
    const char* safe;       // the steps of the safe outcome ("" for none)
    const char* closeUp;    // where the fatal frames play
    const char* frames;     // "ex1_door_er_ani": frames 00 to 02
    const char* gameOver;
    const char* area;       // whose restart keys the trap writes
};
std::span<const Guard> guards();

// The steps that write an area's restart keys: the keys tested before its own false, its own true.
std::string restartSteps(std::string_view area);
// The whole behaviour of a guarded spot's zone in steps.
std::string guardSteps(const Guard& g);

const escape::StageTables& tables();

}  // namespace st5tables

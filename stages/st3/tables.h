#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stages/escape/tables.h"

// The contents of stage 3, the art room, as data: moves, close-ups, pick-ups, item uses, the
// ninja traps, the locks, the replay rules and the restart areas. Step texts are in the escape
// frame's notation; the arrow lock of "ex42" is a row too.
namespace st3tables {

// The areas whose restart keys a game over writes.
using RestartArea = escape::RestartArea;
std::span<const RestartArea> restartAreas();
// The steps that write an area's restart keys ("" for an unknown area).
std::string restartSteps(std::string_view area);

// A game-over trap. The guards are tested in this order: the right item (with a picture that
// must be shown) hands over to the zone's item use; a hidden guard marker or a true step key
// takes the safe branch. Otherwise the spot close-up (if any) with its intro frame, the attack
// close-up, its run, the game-over zone and the area's restart keys.
struct Trap {
    int row;
    const char* zone;
    bool closesLine = false;
    const char* rightItem = "";
    const char* rightShown = "";
    const char* safeHidden = "";
    const char* safeKey = "";
    const char* safe = "";
    const char* spot = "";
    const char* intro = "";
    double introWait = 0;
    const char* attack = "";
    double attackWait = 0;
    std::vector<const char*> alsoOff{};  // zones switched off with the tapped one
    const char* run = "";
    int gameOver = 0;
    const char* area = "";
    // Fatal with any item: this item only changes the attack.
    const char* variantItem = "";
    const char* variantAttack = "";
    const char* variantRun = "";
    int variantGameOver = 0;
};
std::span<const Trap> traps();
// The whole behaviour of a trap's zone in steps.
std::string trapSteps(const Trap& t);

// Lock e: two arrows in the main view "ex42"; seven presses, a wrong sequence is fatal.
const escape::ArrowLock& lockE();

// The tables of the stage; the press fields of locks k and e are st3's.
const escape::StageTables& tables();

inline constexpr const char* kMusic = "bgm_grandpa";

}  // namespace st3tables

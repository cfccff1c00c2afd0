#pragma once
#include <vector>

#include "stages/escape/tables.h"

// The contents of stage 4, the cooking room, as data: moves, close-ups, pick-ups, openings,
// item uses, the car, the gate and the ending, the dial locks, the valve lock and the replay
// rules. Step texts are in the escape frame's notation.
namespace st4tables {

// The valve on the pipe: five positions, one picture each; a turn down records 1, a turn up 2,
// and a turn against a stop does nothing. The fourteenth turn checks the directions.
struct Valve {
    const char* view;
    const char* opener;
    const char* down;  // zone
    const char* up;    // zone
    std::vector<const char*> positions;  // position 1 (lower stop) to 5 (upper stop)
    std::vector<int> answer;
    const char* right;       // after the right fourteenth turn
    double backWait;         // after a wrong one, until the valve is back at position 1
};
const Valve& valve();

const escape::StageTables& tables();

}  // namespace st4tables

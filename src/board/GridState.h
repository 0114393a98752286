#pragma once
// The state of a run-time board cell (GridInfo::Grid_State).
#include <cstdint>

enum class Grid_State : int32_t {
    Ready = 0,    // a die is planned: faces and rotation set, no die object yet
    Falling = 1,  // a die was spawned and drops into the cell
    Free = 2,     // no die and none planned
    Taken = 3,    // a die stands on the cell
};

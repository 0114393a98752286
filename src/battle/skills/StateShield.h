#pragma once
// Immunity of a battle character to receiving one state type, for a number of round ends
// or for good.
#include <cstdint>
#include <string>

#include "battle/skills/State.h"
#include "foundation/MemberTable.h"

class StateShield {
public:
    State::StateType stateType = State::StateType::Angry;
    int32_t remainTurn = 0;
    bool isInfinity = false;

    StateShield() = default;
    StateShield(State::StateType type, int32_t turns, bool infinity) : stateType(type), remainTurn(turns), isInfinity(infinity) {}

    // Whether it still blocks its state: round ends left, or endless.
    bool isActive() const { return remainTurn > 0 || isInfinity; }
    std::string getDebugStr() const;

    static const MemberTable<StateShield>& members();
};

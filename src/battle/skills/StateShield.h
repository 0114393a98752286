#pragma once
// An immunity of a battle participant to one state type. A stand-in with the members the
// participants and the run state's save need; the skill engine replaces it.
#include <cstdint>
#include <string>

#include "battle/skills/State.h"
#include "foundation/MemberTable.h"

class StateShield {
public:
    State::StateType stateType = State::StateType::Angry;
    int32_t remainTurn = 0;
    bool isInfinity = false;

    std::string getDebugStr() const {
        return "type:" + std::to_string(static_cast<int>(stateType)) + ", remain:" + std::to_string(remainTurn) +
               (isInfinity ? ", infinite" : "");
    }

    static const MemberTable<StateShield>& members() {
        static const MemberTable<StateShield> table = MemberTable<StateShield>("StateShield")
                                                          .field("stateType", &StateShield::stateType)
                                                          .field("remainTurn", &StateShield::remainTurn)
                                                          .field("isInfinity", &StateShield::isInfinity);
        return table;
    }
};

#pragma once
// The kinds of shield a character's shield icons show: the three damage shields, the
// four state shields and a plain state.
#include <cstdint>

#include "battle/skills/State.h"

class Shield {
public:
    enum class ShieldType : int32_t {
        DiceCountShield = 0,
        BlockCountShield = 1,
        CriticalShield = 2,
        StateShield_Angry = 3,
        StateShield_Poison = 4,
        StateShield_Exhaustion = 5,
        StateShield_Stun = 6,
        State = 7,
    };

    // The state shield kind of a state type; a value of no state logs and gives StateShield_Angry.
    static ShieldType stateToShieldType(State::StateType type);
};

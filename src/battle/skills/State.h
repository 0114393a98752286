#pragma once
// A lasting state on a battle character (Angry, Poison, Exhaustion, Stun), a stored
// skill entry with the base's lifetime rules. A character may hold several of one type.
#include <cstdint>
#include <string>

#include "battle/skills/SkillEffectBase.h"
#include "foundation/MemberTable.h"

class State : public SkillEffectBase {
public:
    // Also the state's integer code in skill arguments.
    enum class StateType : int32_t { Angry = 0, Poison = 1, Exhaustion = 2, Stun = 3 };

    StateType stateType = StateType::Angry;
    int32_t stateDamage = 0;  // damage per round end; Poison only

    State() = default;
    // From a state code 0 to 3; another code is logged as an error and leaves Angry.
    explicit State(int32_t intCode);

    // Code 0 to 3 gives that member; another code logs and gives Angry.
    static StateType intCodeToStateType(int32_t code);
    // The reverse; a value of no member logs and gives 0.
    static int32_t stateTypeToIntCode(StateType type);
    static std::string stateTypeName(StateType type);

    std::string getDebugStr() const;

    static const MemberTable<State>& members();
};

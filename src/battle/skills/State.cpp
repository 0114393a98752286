/*
 * Maps integer codes to state types and back, and supplies the names, debug text and member table
 * of a state. Only codes 0 to 3 are valid. A bad value is logged as an error and a fallback is
 * used, so callers get no exception.
 */
#include "battle/skills/State.h"

#include <array>

#include "battle/skills/SkillEnum.h"
#include "foundation/DebugHelper.h"

namespace {
// Indexed by the enum value, so the order has to follow StateType: 1 gives Poison.
constexpr std::array<const char*, 4> kNames = {"Angry", "Poison", "Exhaustion", "Stun"};
}

State::State(int32_t intCode) {
    if (intCode >= 0 && intCode <= 3)
        stateType = static_cast<StateType>(intCode);
    else
        DebugHelper::LogError("State: intCode Error:" + std::to_string(intCode));
}

State::StateType State::intCodeToStateType(int32_t code) {
    // Code 7, for example, is logged and comes back as Angry, which the caller cannot tell from a
    // real 0.
    if (code >= 0 && code <= 3) return static_cast<StateType>(code);
    DebugHelper::LogError("Inacceptable int code!!!!");
    return StateType::Angry;
}

int32_t State::stateTypeToIntCode(StateType type) {
    const auto v = static_cast<int32_t>(type);
    if (v >= 0 && v <= 3) return v;
    DebugHelper::LogError("Inacceptable state type!!!!");
    return 0;
}

std::string State::stateTypeName(StateType type) { return skill_enum::nameOf(kNames, static_cast<int>(type)); }

std::string State::getDebugStr() const {
    return "stateType:" + stateTypeName(stateType) + "|stateDamage:" + std::to_string(stateDamage);
}

const MemberTable<State>& State::members() {
    static const MemberTable<State> table = MemberTable<State>("State")
                                                .inherit(SkillEffectBase::members())
                                                .field("stateType", &State::stateType)
                                                .field("stateDamage", &State::stateDamage);
    return table;
}

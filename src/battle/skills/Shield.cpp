/*
 * Shifts a state code of 0 to 3 past the three damage shields: 1 becomes 4, StateShield_Poison.
 */
#include "battle/skills/Shield.h"

#include "foundation/DebugHelper.h"

Shield::ShieldType Shield::stateToShieldType(State::StateType type) {
    const auto v = static_cast<int32_t>(type);
    if (v >= 0 && v <= 3) return static_cast<ShieldType>(v + 3);
    DebugHelper::LogError("Inacceptable state !!!!");
    return ShieldType::StateShield_Angry;
}

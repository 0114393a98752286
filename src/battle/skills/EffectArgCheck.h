#pragma once
// The up-front test of an effect definition: an effect whose arguments lack a key it
// cannot do without logs one error naming the skill and applies nothing, so a malformed
// definition never leaves half its work in the battle.
#include <initializer_list>
#include <string>

#include "battle/skills/Effect.h"
#include "foundation/Value.h"

namespace Skill {

// True (after logging the first missing key) when `args` lacks one of `keys`.
bool lacksArgument(const Value* args, std::initializer_list<const char*> keys, const std::string& skillSignature,
                   Effect::EffectType type);

}  // namespace Skill

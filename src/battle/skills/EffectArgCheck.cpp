/*
 * Walks the keys in the order given and stops at the first one that skill_args::has does not find,
 * so one call logs at most one error even when several are missing.
 */
#include "battle/skills/EffectArgCheck.h"

#include "battle/skills/SkillArgs.h"
#include "foundation/DebugHelper.h"

namespace Skill {

bool lacksArgument(const Value* args, std::initializer_list<const char*> keys, const std::string& skillSignature,
                   Effect::EffectType type) {
    for (const char* key : keys) {
        if (skill_args::has(args, key)) continue;
        DebugHelper::LogError("Skill " + skillSignature + ": the " + Effect::typeName(type) +
                              " effect lacks the argument \"" + key + "\" and changes nothing.");
        return true;
    }
    return false;
}

}  // namespace Skill

/*
 * Applies two effects to the active skills of targeted heroes: a seal with a duration, and a shift
 * of the countdown. Each walks _targetList, skips targets that are not heroes, changes the hero at
 * once and collects display routines, which are filed as one group under the skill id even when
 * the group is empty. The seal looks at the side before its arguments, the countdown change after
 * them.
 */
#include "battle/skills/ActiveSkill_Effect.h"
#include "battle/RoundCounters.h"

#include <algorithm>
#include <cmath>

#include "battle/InGame_Hero.h"
#include "battle/skills/EffectArgCheck.h"
#include "battle/skills/InGameTalentData.h"
#include "battle/skills/SkillArgs.h"
#include "battle/skills/SkillBattleServices.h"
#include "battle/skills/SkillSeal.h"
#include "foundation/QB_Setting.h"

namespace Skill {

using namespace skill_args;

void ActiveSkillSeal_Effect::doSkillEffect(SkillEffectOutput& output) {
    if (_target != Target::HeroTeam) return;
    if (lacksArgument(args(), {"duration"}, _skillSignature, _effect.type)) return;
    const int32_t duration = toInt(args(), "duration");
    OneShotRoutine::List routines;
    for (const auto& target : _targetList) {
        auto hero = std::dynamic_pointer_cast<InGame_Hero>(target);
        if (!hero) continue;
        // The talent roll comes first, so an unavailable skill still draws.
        if (InGameTalentData::checkIf_SkillSeal_Immune(hero->talentDataList) || !hero->isActiveSkillAvailible) continue;
        // The flags seal the active skill and not the leader skill. The seal is appended before
        // the routine below is made, so the maximum turn passed to it already counts this one.
        hero->skillSealList.push_back(std::make_shared<SkillSeal>(false, true, duration));
        if (_services)
            routines.emplace_back(_services->updateHeroActiveSkillSealCD(hero, true, hero->maxSkillSealTurn_ActiveSkill()));
        if (QB_Setting::enabled_DebugConsole)
            logDebugStr("  Enemy EffectTriggered: " + Effect::typeName(_effect.type) +
                        " remainTurn:" + std::to_string(duration) + "\n");
    }
    output.addSkillEffectFunc(_skill_id, group(_behaviour, std::move(routines)));
}

void ActiveSkillCDChange_Effect::doSkillEffect(SkillEffectOutput& output) {
    if (lacksArgument(args(), {"fixPoint"}, _skillSignature, _effect.type)) return;
    // A positive step shortens the countdown. "fixPoint" 3 gives step 3 and a change of -3; with
    // "add" 1 the step is -3 and the change +3.
    const int32_t sign = (has(args(), "add") && toInt(args(), "add") == 1) ? -1 : 1;
    const int32_t fixPoint = toInt(args(), "fixPoint");
    if (_target != Target::HeroTeam) return;
    const auto subset = getEffectMultiplierTarget();
    OneShotRoutine::List routines;
    for (const auto& target : _targetList) {
        auto hero = std::dynamic_pointer_cast<InGame_Hero>(target);
        if (!hero) continue;
        // Content may hold any 32-bit fix point: the step stays within the range both ways.
        int32_t step = sign < 0 ? round_counters::negated(fixPoint) : fixPoint;
        if (subset && std::find(subset->begin(), subset->end(), target) != subset->end())
        {
            // Rounding goes up on the signed step, so it favours the hero both ways: 3 x 1.5
            // becomes 5 rounds off, while -3 x 1.5 becomes -4, four rounds on.
            const float scaled = std::ceil(static_cast<float>(step) * _effectMultiplier->multiplier);
            // The bound is the largest float below 2^31; the next one up would overflow the cast.
            // NaN passes through clamp unchanged, so it is caught first.
            step = std::isnan(scaled) ? 0 : static_cast<int32_t>(std::clamp(scaled, -2147483520.0f, 2147483520.0f));
        }
        hero->updateActiveSkillCD(round_counters::negated(step));
        if (_delegate) routines.emplace_back(_delegate->updateHeroActiveSkillCD(hero, hero->activeSkill_Current_CD));
        if (QB_Setting::enabled_DebugConsole)
            logDebugStr("  EffectTriggered: " + Effect::typeName(_effect.type) + " value:" + std::to_string(round_counters::negated(step)) +
                        "\n");
    }
    // The flash goes with every firing of a hero's passive skill, moved countdowns or not.
    addIconFlash(output, true);
    output.addSkillEffectFunc(_skill_id, group(_behaviour, std::move(routines)));
}

}  // namespace Skill

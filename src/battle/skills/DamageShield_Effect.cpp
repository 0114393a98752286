/*
 * Turns the arguments of a shield skill into shield records and hangs them on the targets. Each
 * effect first checks that its required arguments are there, then fills one local record and
 * passes it to addShields with a lambda naming the list to extend. addShields gives each target
 * its own copy, asks the delegate for the icon redraws and files these as one group under the
 * skill id. An effect that lacks an argument returns before touching a target or the output.
 */
#include "battle/skills/DamageShield_Effect.h"

#include "battle/InGame_Character.h"
#include "battle/skills/DamageShield.h"
#include "battle/skills/EffectArgCheck.h"
#include "battle/skills/SkillArgs.h"
#include "foundation/QB_Setting.h"

namespace Skill {

using namespace skill_args;

namespace {

// Adds a copy of the shield to each target's list of its kind and files the icon redraws.
template <typename ShieldT, typename ListOf>
void addShields(const SkillTriggeredEffectBase& effect, const CharacterList& targets, const ShieldT& made,
                ListOf listOf, SkillController_CallBack* d, engine::Component* host, int32_t skillId,
                SkillEffectOutput& output) {
    OneShotRoutine::List routines;
    for (const auto& target : targets) {
        if (!target) continue;
        // Each target owns a separate record, so a change to one target's shield does not show on
        // another's.
        auto shield = std::make_shared<ShieldT>(made);
        // The shield is in the list before the redraw is requested below, so the delegate already
        // sees it. listOf must return a reference, or the push would go to a temporary copy.
        listOf(*target).push_back(shield);
        // Without a delegate the shields are still added; only the redraws are left out.
        if (d) routines.emplace_back(d->updatEnemyeShieldDisplay(target));
        if (QB_Setting::enabled_DebugConsole)
            effect.logDebugStr("  EffectTriggered: " + target->getDebugName() + " " + shield->getDebugStr() + "\n");
    }
    output.addSkillEffectFunc(skillId, SkillTriggeredEffectBase::group(host, std::move(routines)));
}

// The percentage is optional. Left out, it is 1, which cuts a failing hit down to the minimum
// damage of 1.
float percentageOr1(const Value* args) { return has(args, "percentage") ? toFloat(args, "percentage") : 1.0f; }

}  // namespace

void DiceCountShield_Effect::doSkillEffect(SkillEffectOutput& output) {
    // percentage is not in this list because it has a default; every other argument read below
    // must be here.
    if (lacksArgument(args(), {"elementOrNumOfElement", "numOfElementType", "element", "baseOn", "dice_count", "duration"},
                      _skillSignature, _effect.type))
        return;
    DamageShield::DiceCountDamageShield s;
    // Flags arrive as integers, and only 1 counts as true.
    s.elementOrNumOfElement = toInt(args(), "elementOrNumOfElement") == 1;
    s.numOfElementType = toInt(args(), "numOfElementType");
    s.elementTypeIntCode = toInt(args(), "element");
    s.baseOn = toInt(args(), "baseOn");
    s.diceCount = toInt(args(), "dice_count");
    s.duration = toInt(args(), "duration");
    // A duration of -1 marks an endless shield. The -1 also stays in duration, so code that counts
    // turns down has to look at this flag.
    s.isInfinity = s.duration == -1;
    s.percentage = percentageOr1(args());
    addShields(*this, _targetList, s, [](InGame_Character& c) -> auto& { return c.diceCountDamageShieldList; },
               _delegate, _behaviour, _skill_id, output);
}

void BlockCountShield_Effect::doSkillEffect(SkillEffectOutput& output) {
    if (lacksArgument(args(),
                      {"element", "twoOfElementType", "threeOfElementType", "blockSize", "baseOn", "block_count", "duration"},
                      _skillSignature, _effect.type))
        return;
    DamageShield::BlockCountDamageShield s;
    s.elementTypeIntCode = toInt(args(), "element");
    // These two flags allow blocks holding two-element or three-element dice; with a flag off,
    // such blocks are not counted.
    s.twoOfElementType = toInt(args(), "twoOfElementType") == 1;
    s.threeOfElementType = toInt(args(), "threeOfElementType") == 1;
    s.blockSize = toInt(args(), "blockSize");
    s.baseOn = toInt(args(), "baseOn");
    s.blockCount = toInt(args(), "block_count");
    s.duration = toInt(args(), "duration");
    s.isInfinity = s.duration == -1;
    s.percentage = percentageOr1(args());
    addShields(*this, _targetList, s, [](InGame_Character& c) -> auto& { return c.blockCountDamageShieldList; },
               _delegate, _behaviour, _skill_id, output);
}

// Needs only a duration, since whether the hit was critical is known when the hit is judged.
void CriticalShield_Effect::doSkillEffect(SkillEffectOutput& output) {
    if (lacksArgument(args(), {"duration"}, _skillSignature, _effect.type)) return;
    DamageShield::CriticalDamageShield s;
    s.duration = toInt(args(), "duration");
    s.isInfinity = s.duration == -1;
    s.percentage = percentageOr1(args());
    addShields(*this, _targetList, s, [](InGame_Character& c) -> auto& { return c.criticalDamageShieldList; },
               _delegate, _behaviour, _skill_id, output);
}

}  // namespace Skill

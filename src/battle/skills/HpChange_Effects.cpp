/*
 * Carries out the skill effects that move hit points, change poison damage or deal skill damage.
 * Current-hit-point changes, heals, revivals and poison changes alter the characters at once and
 * then file routines in the output for the display. Skill damage works differently: it computes
 * one value per target, lets the battle services turn them into attack data and appends a record
 * to the output. A change aimed at the heroes' side also queues OnHeroTeamHpChanged as a follow-up
 * trigger. Amounts are computed as floats and saturate when they become 32-bit integers.
 */
#include "battle/skills/HpChange_Effects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/EnemyDeaths.h"
#include "battle/InGameData.h"
#include "battle/InGame_Character.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/skills/InGameSkillEffectData.h"
#include "battle/skills/SkillArgs.h"
#include "battle/skills/SkillBattleServices.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"

namespace Skill {

using namespace skill_args;

namespace {
// Casting a float outside the int range is undefined in C++, so NaN becomes 0 and values beyond
// the range stop at its ends.
int32_t saturate(float r) {
    if (std::isnan(r)) return 0;
    // As a float this constant is 2147483648, one above the int maximum. The next smaller float is
    // 2147483520, so whatever passes this test fits the cast.
    if (r >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}
// For sums done in 64 bits, which may leave the 32-bit range in either direction.
int32_t clampToInt(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

// Rounds towards positive infinity: 12.1 becomes 13, but -12.9 becomes -12.
int32_t ceilToInt(float value) { return saturate(std::ceil(value)); }
// Rounds towards negative infinity: 337.5 becomes 337 and -0.5 becomes -1.
int32_t floorToInt(float value) { return saturate(std::floor(value)); }

// An empty dictionary is treated like a null one: the field keeps its default, so readers need not
// tell the two apart. The attack data is stored as given, null included.
std::shared_ptr<MakeDamageData> makeDamageData(int32_t skillId, std::shared_ptr<InGameAttackData> attackData,
                                               std::shared_ptr<MakeDamageData::RoutineDict> beforeAtk,
                                               std::shared_ptr<MakeDamageData::RoutineDict> afterAtk) {
    auto d = std::make_shared<MakeDamageData>();
    d->skill_id = skillId;
    d->inGameAttackData = std::move(attackData);
    if (beforeAtk && !beforeAtk->empty()) d->beforeAtk_skillEffectDict = std::move(beforeAtk);
    if (afterAtk && !afterAtk->empty()) d->afterAtk_skillEffectDict = std::move(afterAtk);
    return d;
}

namespace {
// Who a hit-point change or heal reaches: on the heroes' side one representative of the
// shared pool, else every target in order.
CharacterList affectedOf(Target side, const std::shared_ptr<InGame_Character>& owner, const CharacterList& targets) {
    // Applying the change to each hero would hit the shared pool several times.
    if (side != Target::HeroTeam) return targets;
    if (owner && owner->isHero()) return {owner};
    // An enemy owner cannot stand for the heroes, so the first target does. It may be null; the
    // callers skip null entries.
    if (!targets.empty()) return {targets.front()};
    return {};
}
}  // namespace

// ---------------------------------------------------------------- current hit points

void CurrentHpChange_Effect::doSkillEffect(SkillEffectOutput& output) {
    if (!_skillOwningCharacter) return;
    // An owner without hit points does nothing, except at OnGameOver, when such an owner is
    // allowed to act.
    if (_skillOwningCharacter->currentHp() <= 0 && _triggerEvent != TriggerEvent::OnGameOver) return;
    const float sign = intOr(args(), "add", 1) == 1 ? 1.0f : -1.0f;
    const float percentage = toFloat(args(), "percentage");
    const int32_t baseOn = intOr(args(), "baseOn", 0);
    if (baseOn < 0 || baseOn > 2) {
        // No amount is defined for it; changing nothing beats leaving the side at 1 hit point.
        DebugHelper::LogError("Skill " + _skillSignature + ": CurrentHpChange with unknown baseOn " +
                              std::to_string(baseOn) + " changes nothing.");
        return;
    }
    for (const auto& c : affectedOf(_target, _skillOwningCharacter, _targetList)) {
        if (!c) continue;
        const int32_t current = c->currentHp();
        int32_t amount = 0;
        // "baseOn" 0 takes the percentage as a flat amount, 1 as a share of current and 2 of
        // maximum hit points, rounded up. With 0.25, 50 current and 200 maximum, 1 gives 12.5 and
        // so 13, while 2 gives 50.
        if (baseOn == 0) amount = ceilToInt(percentage);
        else if (baseOn == 1) amount = ceilToInt(percentage * static_cast<float>(current));
        else amount = ceilToInt(percentage * static_cast<float>(c->maxHp()));
        // 64 bits, because both the sum and the negation of the smallest int could overflow 32.
        const int64_t raw = static_cast<int64_t>(current) + (sign > 0 ? amount : -static_cast<int64_t>(amount));
        // Cut at the maximum first and lifted to 1 last, so the result is at least 1 and this
        // effect cannot kill. Lowering 10 by 25 gives raw -15, next 1 and change -9. From 0 at
        // OnGameOver, next is also 1, so the change is +1.
        const int64_t next = std::max<int64_t>(1, std::min<int64_t>(raw, c->maxHp()));
        const int32_t change = clampToInt(next - current);
        // The character and the bar get the change after the limits, while the console line shows
        // the raw result before them.
        c->updateCurrentHp(change);
        if (_delegate) output.addSkillEffectFunc(_skill_id, OneShotRoutine(_delegate->updateCharacterHpBarValue(c, change)));
        if (QB_Setting::enabled_DebugConsole)
            logDebugStr("  EffectTriggered: " + Effect::typeName(_effect.type) + " value:" +
                        std::to_string(clampToInt(raw)) + "\n");
    }
    addIconFlash(output, true);
    // Queued once after the loop and decided by the target side alone, so it follows even when the
    // change came out as 0.
    if (_target == Target::HeroTeam) output.derivativeTriggerData.emplace_back(TriggerEvent::OnHeroTeamHpChanged, nullptr);
}

// ---------------------------------------------------------------- healing

void Healing_Effect::doSkillEffect(SkillEffectOutput& output) {
    if (!_skillOwningCharacter) return;
    // Wider than the rule for current-hit-point changes: a hero may heal from 0, and so may an
    // enemy whose isAttackBeforeDeath is set. Other owners without hit points heal at OnGameOver
    // only.
    if (_skillOwningCharacter->currentHp() < 1 && _triggerEvent != TriggerEvent::OnGameOver &&
        !_skillOwningCharacter->isHero()) {
        const auto* enemy = dynamic_cast<const InGame_Enemy*>(_skillOwningCharacter.get());
        if (!enemy || !enemy->isAttackBeforeDeath) return;
    }
    const float percentage = toFloat(args(), "percentage");
    // These codes start at 1 and default to a share of maximum hit points; they do not match the
    // codes of CurrentHpChange.
    const int32_t baseOn = intOr(args(), "baseOn", 3);
    for (const auto& c : affectedOf(_target, _skillOwningCharacter, _targetList)) {
        if (!c) continue;
        int32_t base = 0;
        switch (baseOn) {
            case 1: base = ceilToInt(percentage); break;
            case 2: base = ceilToInt(percentage * static_cast<float>(c->currentHp())); break;
            case 3: base = ceilToInt(percentage * static_cast<float>(c->maxHp())); break;
            case 4: base = ceilToInt(percentage * c->realHp()); break;
            // An unknown code leaves base at 0, and the test for less than 1 below then skips the
            // character.
            default: break;
        }
        const float factor = c->skillEffectData ? c->skillEffectData->skill_healing_fix() : 1.0f;
        // Rounds up a second time, after the healing factor. A quarter of 50 is 12.5, so base is
        // 13; a factor of 1.5 makes 19.5 and heals 20. Rounding once at the end would give 19.
        const int32_t heal = ceilToInt(static_cast<float>(base) * factor);
        // Zero and negative results are dropped, so a heal cannot lower hit points.
        if (heal < 1) continue;
        c->updateCurrentHp(heal);
        if (_delegate) output.addSkillEffectFunc(_skill_id, OneShotRoutine(_delegate->updateCharacterHpBarValue(c, heal)));
        if (QB_Setting::enabled_DebugConsole)
            logDebugStr("  EffectTriggered: " + Effect::typeName(_effect.type) + " value:" + std::to_string(heal) + "\n");
    }
    addIconFlash(output, true);
    if (_target == Target::HeroTeam) output.derivativeTriggerData.emplace_back(TriggerEvent::OnHeroTeamHpChanged, nullptr);
}

// ---------------------------------------------------------------- revival

void Revival_Effect::doSkillEffect(SkillEffectOutput& output) {
    OneShotRoutine::List routines;
    for (const auto& t : _targetList) {
        auto enemy = std::dynamic_pointer_cast<InGame_Enemy>(t);
        // The cast drops null targets and heroes; living enemies and bosses are left alone.
        if (!enemy || enemy->currentHp() > 0 || enemy->isBoss) continue;
        // Has to run while the enemy still has no hit points, before the lines below bring it
        // back.
        if (_inGameData) EnemyDeaths::settle(*enemy, *_inGameData);  // the death it undoes counts first
        enemy->revived = true;
        // The argument is a change and not a new value, so an enemy at 0 returns with its maximum.
        enemy->updateCurrentHp(enemy->maxHp());
        // States, shields and skill entries from before the death must not act on the revived
        // enemy.
        enemy->stateList.clear();
        enemy->stateShieldList.clear();
        if (enemy->skillEffectData) enemy->skillEffectData->skillEffectDataList.clear();
        // Skill damage with "baseOn" 4 reads this value, so without the reset it would build on an
        // attack made before the death.
        enemy->lastNormalAttackValue = 0;
        if (_delegate) routines.emplace_back(_delegate->updateCharacterHpBarValue(enemy, enemy->maxHp()));
        if (_services) routines.emplace_back(_services->enemyRevival(enemy));
        if (QB_Setting::enabled_DebugConsole)
            logDebugStr("  EffectTriggered: " + enemy->getDebugName() + " " + Effect::typeName(_effect.type) + "\n");
    }
    // All revived enemies share one group, played as _behaviour says, instead of one filing per
    // enemy.
    output.addSkillEffectFunc(_skill_id, group(_behaviour, std::move(routines)));
}

// ---------------------------------------------------------------- poison damage

void PoisonDamageChange_Effect::doSkillEffect(SkillEffectOutput& output) {
    const int32_t baseOn = intOr(args(), "baseOn", 0);
    const float sign = intOr(args(), "add", 1) == 1 ? 1.0f : -1.0f;
    const float change = has(args(), "toxicDamageChange") ? toFloat(args(), "toxicDamageChange") : 0.0f;
    bool found = false;
    for (const auto& t : _targetList) {
        if (!t) continue;
        bool poisoned = false;
        for (const auto& s : t->stateList) {
            if (!s || s->stateType != State::StateType::Poison) continue;
            // Set before "baseOn" is looked at, so a poisoned target counts as found even if the
            // code matches neither branch.
            poisoned = true;
            // With stateDamage 100, "baseOn" 0 and a change of 30 give 130; "baseOn" 1 with "add"
            // 0 and 0.25 gives 100 - 25 = 75. Each poison state of a target is changed on its own,
            // and the sum is made in 64 bits and clamped.
            if (baseOn == 0)
                s->stateDamage = clampToInt(static_cast<int64_t>(s->stateDamage) +
                                            InGame_Character::roundToInt(sign * change));
            else if (baseOn == 1)
                s->stateDamage = clampToInt(static_cast<int64_t>(s->stateDamage) +
                                            InGame_Character::roundToInt(static_cast<float>(s->stateDamage) * sign * change));
        }
        if (!poisoned) continue;
        found = true;
        if (QB_Setting::enabled_DebugConsole)
            logDebugStr("  EffectTriggered: " + t->getDebugName() + " " + Effect::typeName(_effect.type) +
                        " state:Poison\n");
    }
    // Without a poisoned target nothing is filed and no icon flashes.
    if (!found) return;
    OneShotRoutine::List routines;
    // The flash joins this effect's group instead of going through addIconFlash. It needs a hero's
    // passive skill and an output that has not flashed yet.
    if (_isPassiveSkill && _skillOwningCharacter && _skillOwningCharacter->isHero() && !output.isIconFlashed &&
        _delegate)
        routines.emplace_back(_delegate->doIconFlash(_skillOwningCharacter));
    output.addSkillEffectFunc(_skill_id, group(_behaviour, std::move(routines)));
}

// ---------------------------------------------------------------- skill damage

void MakeDamage_Effect::doSkillEffect(SkillEffectOutput& output) {
    const int32_t fixPoint = toInt(args(), "fixPoint");
    int32_t baseOn = 0;
    float p = 0;
    // -1 asks for a computed amount; any other value is dealt as it stands. "baseOn" and
    // "percentage" are read just in the computed case, so a fixed-damage definition can omit them.
    if (fixPoint == -1) {
        baseOn = toInt(args(), "baseOn");
        p = toFloat(args(), "percentage");
    }
    const int32_t elementCode = toInt(args(), "element");
    const bool ignoreDef = toInt(args(), "ignoreDef") == 1;

    const auto& owner = _skillOwningCharacter;
    // Null when the targets are a team and the owner does not belong to the opposing one, as with
    // a hero's skill aimed at the heroes. For other targets it is the owner, whatever the side.
    std::shared_ptr<InGame_Character> attackingSide;
    if (_target == Target::HeroTeam) attackingSide = owner && !owner->isHero() ? owner : nullptr;
    else if (_target == Target::EnemyTeam) attackingSide = owner && owner->isHero() ? owner : nullptr;
    else attackingSide = owner;

    const auto subset = getEffectMultiplierTarget();
    // Runs parallel to _targetList: each pass adds exactly one value, even for a null target, so
    // that the indexes keep matching.
    std::vector<int32_t> values;
    values.reserve(_targetList.size());
    for (const auto& t : _targetList) {
        // A fixed amount skips the multiplier as well as the base.
        if (fixPoint != -1) {
            values.push_back(fixPoint);
            continue;
        }
        // The multiplier holds for targets in the subset; the rest, or all of them without a
        // subset, use 1.
        const float m = subset && std::find(subset->begin(), subset->end(), t) != subset->end()
                            ? _effectMultiplier->multiplier
                            : 1.0f;
        float base = 0;
        switch (baseOn) {
            case 0: base = owner ? owner->realAtk() * p : 0.0f; break;
            // Sums the attack of the whole hero team, not just the owner's.
            case 1:
                if (_inGameData)
                    for (const auto& h : _inGameData->inGameHeroList)
                        if (h) base += h->realAtk() * p;
                break;
            // The one base that depends on the target; the other codes give the same base for
            // each.
            case 2: base = t ? static_cast<float>(t->currentHp()) * p : 0.0f; break;
            case 3: base = owner ? owner->realCriticalChance() * p : 0.0f; break;
            case 4: base = owner ? static_cast<float>(owner->lastNormalAttackValue) * p : 0.0f; break;
            case 5: base = owner ? owner->realCritical() * p : 0.0f; break;
            default: break;
        }
        // Rounded down once, after the multiplier. An attack of 150 at 1.5 is 225, and a
        // multiplier of 1.5 makes 337.5, so 337.
        values.push_back(floorToInt(m * base));
    }
    std::optional<Element> element;
    // With -1 the optional stays empty, which tells the calculation that no element was given.
    if (elementCode != -1) element = Element(elementCode);

    std::shared_ptr<SkillBattleServices::RoutineDict> before, after;
    std::shared_ptr<InGameAttackData> attackData;
    // Fills the last three arguments. Without services they stay null, and the record below is
    // still appended.
    if (_services)
        _services->calculateActiveSkillDamage(owner, attackingSide, _targetList, values, element, ignoreDef, before,
                                              after, attackData);
    // No hit points change here; the record carries the hit on to whoever processes the output.
    output.makeDamageDataList.push_back(makeDamageData(_skill_id, attackData, before, after));
}

}  // namespace Skill
